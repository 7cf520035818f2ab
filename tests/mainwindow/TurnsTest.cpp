// Rounds played the way a player plays them: clicks on the cards and buttons,
// keys on the push buttons, time passing on the virtual clock.
#include <functional>

#include "tests/support/MainWindow.h"

namespace {

struct Pick {
  int Card;
  std::vector<int> Random;  // the computer's random draws for its answer
};

}  // namespace

TEST_F(GameTest, CardsOfferedFollowTheSticksLeft) {
  struct Case {
    const char* What;
    std::vector<Pick> Picks;
    int Left;
    const char* Cards;
  };
  const Case cases[] = {
      {"four left", {{2, {0}}}, 4, "123"},
      {"three left", {{2, {1}}}, 3, "123"},
      {"two left", {{2, {2}}}, 2, "12"},
      {"one left", {{1, {}}, {1, {}}}, 1, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ClickNewGame();
    EndPause();
    for (const Pick& pick : c.Picks) {
      platform.ScriptRandom(pick.Random);
      const int32_t before = TakenCount;
      PickCard(pick.Card);
      // The computer has answered at once; the cards stay away for its pause.
      EXPECT_GT(TakenCount, before + pick.Card);
      EXPECT_EQ(OfferedCards(), "");
      EXPECT_EQ(OfferedButtons(), "");
      EXPECT_FALSE(Form().Imagekort11->Visible());
      EXPECT_TRUE(Form().Imagecomputer->Visible());
      // The player's sticks are marked taken, the computer's not yet.
      for (int i = 21; i < kStickCount; ++i) EXPECT_EQ(StickSlots[i].Shown, i >= before + pick.Card ? 1 : 0) << i;
      EndPause();
      EXPECT_FALSE(Form().Imagecomputer->Visible());
      for (int i = 0; i < kStickCount; ++i) EXPECT_EQ(StickSlots[i].Shown, Sticks[i] != 0 ? 1 : 0) << i;
    }
    EXPECT_EQ(SticksLeft(), c.Left);
    EXPECT_EQ(OfferedCards(), c.Cards);
    EXPECT_EQ(OfferedButtons(), c.Cards);
  }
}

TEST_F(GameTest, TakingTheLastStickLosesTheRound) {
  PickCard(1);  // 6 left, the computer takes 1
  EndPause();
  PickCard(1);  // 4 left, the computer takes 3
  EndPause();
  ASSERT_EQ(SticksLeft(), 1);
  drive.Advance(1000);  // the taken sticks have shrunk away

  PickCard(1);
  EXPECT_TRUE(Form().Imagelose->Visible());
  EXPECT_EQ(Level, 1);
  EXPECT_EQ(TakenCount, 21);
  for (int i = 21; i < kStickCount; ++i) EXPECT_EQ(Sticks[i], i + 1);
  EXPECT_EQ(OfferedCards(), "123");
  EXPECT_FALSE(Form().Timerrod->Enabled());
  EXPECT_FALSE(Form().Imagerod->Visible());
  EXPECT_EQ(Form().LabelFusk->Caption(), "");
  // The stick just taken never starts to move; those taken before grow back.
  drive.Advance(100);
  EXPECT_EQ(Form().Image28->Width(), 100);
  EXPECT_GT(Form().Image22->Width(), 0);
  EXPECT_LT(Form().Image22->Width(), 100);
  drive.Advance(500);
  EXPECT_EQ(Form().Image22->Width(), 100);

  drive.Advance(kComputerPause - 600);
  EXPECT_FALSE(Form().Imagelose->Visible());
  EXPECT_EQ(OfferedCards(), "123");
}

TEST_F(GameTest, WinningRaisesTheLevelWithItsPicturesAndPanel) {
  platform.ScriptRandom({0});
  PickCard(2);  // 5 left, the computer takes 1
  EndPause();
  PickCard(3);  // the computer is left with the last stick
  EXPECT_EQ(Level, 2);
  EXPECT_TRUE(Form().imagewin->Visible());
  EXPECT_TRUE(Form().Imagecomputer->Visible());
  EXPECT_EQ(Form().LabelFusk->Caption(), "... And Duzedodoza Said To You: Oh No! I Loose! Duzedodoza Takes 1");
  EXPECT_TRUE(SamePicture(Form().Image1, Form().level2a));
  EXPECT_TRUE(SamePicture(Form().Image26, Form().level2a));
  EXPECT_TRUE(SamePicture(Form().Image27, Form().level2b));
  EXPECT_TRUE(SamePicture(Form().Image28, Form().level2c));
  EXPECT_TRUE(SamePicture(Form().Imagerod, Form().level2d));
  EXPECT_TRUE(Form().Panellev2->Visible());
  EXPECT_FALSE(Form().Panellev3->Visible());
  EXPECT_EQ(TakenCount, 16);
  for (int i = 16; i < kStickCount; ++i) EXPECT_EQ(Sticks[i], i + 1);
  for (const TStickSlot& s : StickSlots) EXPECT_EQ(s.Image->Width(), 100) << s.Image->Name;
  EXPECT_EQ(OfferedCards(), "123");
  EXPECT_FALSE(Form().Timerrod->Enabled());
  EXPECT_FALSE(Form().Imagerod->Visible());

  EndPause();
  EXPECT_FALSE(Form().imagewin->Visible());
  EXPECT_FALSE(Form().Imagecomputer->Visible());
}

TEST_F(GameTest, WinningBeyondLevelFiveKeepsLevelFivesPicturesAndPanels) {
  for (int level = 1; level <= 4; ++level) {
    WinRound();
    EndPause();
  }
  ASSERT_EQ(Level, 5);
  EXPECT_TRUE(Form().Panellev5->Visible());
  EXPECT_TRUE(SamePicture(Form().Image28, Form().level5c));
  drive.Advance(4000);  // the top panel has come to rest
  const int panelTop = Form().Panellev5->Top();

  WinRound({2, 1, 0});
  EndPause();
  EXPECT_EQ(Level, 6);
  EXPECT_EQ(TakenCount, 0);
  EXPECT_TRUE(SamePicture(Form().Image1, Form().level5a));
  EXPECT_TRUE(SamePicture(Form().Image27, Form().level5b));
  EXPECT_TRUE(SamePicture(Form().Image28, Form().level5c));
  EXPECT_TRUE(SamePicture(Form().Imagerod, Form().level5d));
  for (TPanel* p : {Form().Panellev1, Form().Panellev2, Form().Panellev3, Form().Panellev4, Form().Panellev5})
    EXPECT_TRUE(p->Visible()) << p->Name;
  EXPECT_EQ(Form().Panellev5->Top(), panelTop);
  for (const TStickSlot& s : StickSlots) EXPECT_EQ(s.Image->Width(), 100) << s.Image->Name;

  WinRound();
  EndPause();
  EXPECT_EQ(Level, 7);
  EXPECT_EQ(TakenCount, 0);
}

TEST_F(GameTest, RestartBeforeTheFirstTakeShowsALossAndChangesNothing) {
  // Once with no choice made yet, once with the last round's choice still held.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    if (run == 1) {
      PickCard(1);
      EndPause();
      PickCard(1);
      EndPause();
      PickCard(1);  // the player takes the last stick; the choice of 1 stays
      EndPause();
      ASSERT_EQ(PlayerChoice, 1);
    }
    drive.Advance(1000);
    ClickRestart();
    EXPECT_TRUE(Form().Imagelose->Visible());
    EXPECT_FALSE(Form().Imagegoal->Visible());
    EXPECT_EQ(Level, 1);
    EXPECT_EQ(TakenCount, 21);
    for (int i = 0; i < kStickCount; ++i) EXPECT_EQ(StickSlots[i].Shown, i >= 21 ? 1 : 0) << i;
    EXPECT_EQ(OfferedCards(), "123");
    EXPECT_EQ(Form().LabelFusk->Caption(), "");
    drive.Advance(100);
    EXPECT_EQ(Form().Image22->Width(), 100);  // nothing moved
    drive.Advance(kComputerPause);
    EXPECT_FALSE(Form().Imagelose->Visible());
  }
}

TEST_F(GameTest, RestartInMidRoundReplaysTheLevel) {
  WinRound();
  EndPause();
  ASSERT_EQ(Level, 2);
  EndPause();
  PickCard(1);  // 11 left, the computer takes 2
  const int64_t pauseEnds = Form().Timerdator->DueMs();
  drive.Advance(1500);
  ClickRestart();
  EXPECT_TRUE(Form().Imagelose->Visible());
  EXPECT_FALSE(Form().Imagegoal->Visible());
  EXPECT_EQ(Level, 2);
  EXPECT_EQ(TakenCount, 16);
  for (int i = 16; i < kStickCount; ++i) EXPECT_EQ(Sticks[i], i + 1);
  EXPECT_EQ(OfferedCards(), "123");
  EXPECT_FALSE(Form().Timerrod->Enabled());
  EXPECT_FALSE(Form().Imagerod->Visible());
  // The pause that was running ends as planned, and clears the loss sooner.
  EXPECT_EQ(Form().Timerdator->DueMs(), pauseEnds);
  drive.Advance(pauseEnds - platform.NowMs());
  EXPECT_FALSE(Form().Imagelose->Visible());
  EXPECT_FALSE(Form().Imagecomputer->Visible());
}

TEST_F(GameTest, NewGameStartsOverFromAnyState) {
  struct Case {
    const char* What;
    std::function<void(GameTest&)> Reach;
  };
  const Case cases[] = {
      {"at the start", [](GameTest&) {}},
      {"in the computer's pause", [](GameTest& t) { t.PickCard(2); }},
      {"just after a loss",
       [](GameTest& t) {
         t.PickCard(1);
         t.EndPause();
         t.PickCard(1);
         t.EndPause();
         t.PickCard(1);
       }},
      {"at level 3 mid-round",
       [](GameTest& t) {
         t.WinRound();
         t.EndPause();
         t.WinRound();
         t.EndPause();
         t.PickCard(3);
       }},
      {"after a restart", [](GameTest& t) { t.ClickRestart(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    c.Reach(*this);
    const std::string hint = Form().LabelFusk->Caption();
    ClickNewGame();
    EXPECT_EQ(Level, 1);
    EXPECT_EQ(TakenCount, 21);
    for (int i = 0; i < kStickCount; ++i) EXPECT_EQ(Sticks[i], i < 21 ? 0 : i + 1) << i;
    EXPECT_EQ(OfferedCards(), "123");
    EXPECT_FALSE(Form().imagewin->Visible());
    EXPECT_FALSE(Form().Imagelose->Visible());
    EXPECT_FALSE(Form().Imagecomputer->Visible());
    EXPECT_TRUE(Form().youwin->Visible());
    EXPECT_TRUE(Form().Imagepil->Visible());
    EXPECT_TRUE(Form().Imagegoal->Visible());
    EXPECT_FALSE(Form().Timerrod->Enabled());
    EXPECT_FALSE(Form().Imagerod->Visible());
    EXPECT_TRUE(Form().Panellev1->Visible());
    EXPECT_EQ(Form().Panellev1->Top(), 600);
    for (TPanel* p : {Form().Panellev2, Form().Panellev3, Form().Panellev4, Form().Panellev5})
      EXPECT_FALSE(p->Visible()) << p->Name;
    EXPECT_TRUE(SamePicture(Form().Image28, Form().level1c));
    EXPECT_EQ(Form().LabelFusk->Caption(), hint);
    // A pause still pending ends on the new game's legal cards.
    drive.Advance(kComputerPause);
    EXPECT_EQ(OfferedCards(), "123");
    EXPECT_FALSE(Form().Imagecomputer->Visible());
  }
}

TEST_F(GameTest, PushButtonsWorkFromTheKeyboardThoughOutOfView) {
  ASSERT_EQ(Form().ActiveControl(), Form().ButtonNew);
  EXPECT_EQ(Form().ButtonNew->Top(), -200);
  drive.Key(TKey::Tab);
  drive.Key(TKey::Tab);
  EXPECT_EQ(Form().ActiveControl(), Form().valtva);
  platform.ScriptRandom({0});
  drive.Key(TKey::Enter);  // takes 2, the computer 1
  EXPECT_EQ(TakenCount, 24);
  EndPause();
  EXPECT_EQ(OfferedButtons(), "123");

  // The pressed button was hidden in the pause and gave up the focus; it has it
  // back with the cards.
  EXPECT_EQ(Form().ActiveControl(), Form().valtva);
  drive.Key(TKey::Left);
  EXPECT_EQ(Form().ActiveControl(), Form().valett);
  drive.Key(TKey::Space);  // takes 1, the computer 2
  EXPECT_EQ(TakenCount, 27);
  EndPause();
  EXPECT_EQ(OfferedButtons(), "1");
  EXPECT_EQ(Form().ActiveControl(), Form().valett);

  // Backwards past the first stop, wrapping round to the last, "Restart level".
  drive.Key(TKey::Tab, ssShift);
  drive.Key(TKey::Tab, ssShift);
  EXPECT_EQ(Form().ActiveControl(), Form().ButtonRestartLevel);
  drive.Key(TKey::Space);
  EXPECT_TRUE(Form().Imagelose->Visible());
  EXPECT_EQ(TakenCount, 21);

  // Forward, wrapping round to the choices again.
  drive.Key(TKey::Tab);
  drive.Key(TKey::Tab);
  drive.Key(TKey::Tab);
  EXPECT_EQ(Form().ActiveControl(), Form().valtva);
  platform.ScriptRandom({0});
  drive.Key(TKey::Enter);
  ASSERT_EQ(TakenCount, 24);
  // In the computer's pause only the two game buttons are left to reach.
  drive.Key(TKey::Tab, ssShift);
  EXPECT_EQ(Form().ActiveControl(), Form().ButtonRestartLevel);
  drive.Key(TKey::Tab, ssShift);
  EXPECT_EQ(Form().ActiveControl(), Form().ButtonNew);
  drive.Key(TKey::Space);
  EXPECT_EQ(TakenCount, 21);
  EXPECT_TRUE(Form().Imagegoal->Visible());
  EXPECT_FALSE(Form().Imagecomputer->Visible());
}

TEST_F(GameTest, PickThroughTheLitFirstCardDuringThePause) {
  // A pick from the keyboard leaves the card blink running through the pause.
  drive.Key(TKey::Tab);
  ASSERT_EQ(Form().ActiveControl(), Form().valett);
  drive.Key(TKey::Space);  // 6 left, the computer takes 1
  ASSERT_EQ(TakenCount, 23);
  const int64_t pauseEnds = Form().Timerdator->DueMs();
  for (int i = 0; i < 20 && !Form().Imagekort11->Visible(); ++i) drive.Advance(50);
  ASSERT_TRUE(Form().Imagekort11->Visible());
  ASSERT_FALSE(Form().Imagekort1->Visible());
  ASSERT_LT(platform.NowMs(), pauseEnds);

  PickCard(1);  // 4 left, the computer takes 3
  EXPECT_EQ(TakenCount, 27);
  // The first answer and the second take show together; the second answer waits.
  for (int i = 21; i < kStickCount; ++i) EXPECT_EQ(StickSlots[i].Shown, i >= 24 ? 1 : 0) << i;
  EXPECT_EQ(Form().Timerdator->DueMs(), pauseEnds);
  drive.Advance(pauseEnds - platform.NowMs());
  EXPECT_FALSE(Form().Timerdator->Enabled());
  EXPECT_EQ(OfferedCards(), "1");
  for (int i = 21; i < kStickCount; ++i) EXPECT_EQ(StickSlots[i].Shown, i == 27 ? 1 : 0) << i;
}

TEST_F(GameTest, AskingForMoreSticksThanAreLeftTakesWhatIsLeft) {
  struct Case {
    int Taken, Choice, TakenAfter, ComputerToMoveAfter;
  };
  for (Case c : {Case{26, 3, 28, 0},
                 {27, 2, 28, 0},
                 {27, 3, 28, 0},
                 {25, 3, 28, 0},
                 {24, 3, 27, 1},
                 {21, 0, 21, 0},
                 {21, 4, 21, 0},
                 {21, -1, 21, 0}}) {
    SCOPED_TRACE(std::to_string(c.Taken) + " taken, asked for " + std::to_string(c.Choice));
    for (int i = 0; i < kStickCount; ++i) Sticks[i] = i < c.Taken ? 0 : i + 1;
    TakenCount = c.Taken;
    PlayerChoice = c.Choice;
    ComputerToMove = 1;
    Form().TakePlayerChoice();
    EXPECT_EQ(TakenCount, c.TakenAfter);
    EXPECT_EQ(ComputerToMove, c.ComputerToMoveAfter);
    for (int i = 0; i < kStickCount; ++i) EXPECT_EQ(Sticks[i], i < c.TakenAfter ? 0 : i + 1) << i;
  }
  // Through a turn it is a lost round, and the level starts again.
  for (int i = 0; i < kStickCount; ++i) Sticks[i] = i < 26 ? 0 : i + 1;
  TakenCount = 26;
  Form().valtreClick(nullptr);
  EXPECT_TRUE(Form().Imagelose->Visible());
  EXPECT_EQ(TakenCount, 21);
}

TEST_F(GameTest, FastDoubleClickOnACardIsOnePick) {
  PickCard(1);  // 6 left: the computer takes 1
  EndPause();
  PickCard(3);  // 2 left: the computer takes 1
  EndPause();
  ASSERT_EQ(SticksLeft(), 1);
  // Past the start-up put-out, come onto lit card 1 while the blink shows it.
  drive.Advance(5000);
  ASSERT_TRUE(AdvanceUntil([&] { return Form().Imagekort11->Visible(); }, 1000)) << "card 1 never lights";
  MoveTo(spot::Card(1));
  ASSERT_TRUE(Form().Imagekort11->Visible());
  ASSERT_GT(Form().Timerstart->DueMs() - platform.NowMs(), 100);
  // The first click takes the last stick; the new round shows card 1 unlit under the
  // pointer, and the second press lands on it. It is the double click's press, no pick.
  DoubleClick(spot::Card(1));
  ASSERT_FALSE(Form().Imagekort11->Visible());
  EXPECT_TRUE(Form().Imagelose->Visible());
  EXPECT_EQ(TakenCount, 21);
}
