// The computer's pause, the result pictures and the alarm blink.
#include <string>
#include <vector>

#include "tests/support/MainWindow.h"

namespace {

// True when the window shows img's own picture at a point where it differs from
// under's picture, i.e. img is seen and under is not.
bool SeenAbove(TMainForm& form, const TImage* img, const TImage* under) {
  const TBitmap* a = img->Picture().Bitmap();
  const TBitmap* b = under->Picture().Bitmap();
  if (a == nullptr || b == nullptr) return false;
  const Surface frame = form.RenderAll();
  const TPoint origin = img->WindowOrigin();
  for (int y = 0; y < a->Height(); y += 3) {
    for (int x = 0; x < a->Width(); x += 3) {
      if (a->At(x, y) != b->At(x, y)) return frame.At(origin.X + x, origin.Y + y) == a->At(x, y);
    }
  }
  return false;
}

}  // namespace

class PauseTest : public BoardTest {
 protected:
  std::vector<bool> CardPictures() {
    return {Form().Imagekort1->Visible(),  Form().Imagekort2->Visible(),  Form().Imagekort3->Visible(),
            Form().Imagekort11->Visible(), Form().imagekort22->Visible(), Form().Imagekort33->Visible()};
  }
};

TEST_F(PauseTest, PlayersSticksGoAtOnceAndTheComputersAfterTwoSeconds) {
  // Past the first panel's slide, which keeps the blink on by itself.
  drive.Advance(1000);
  platform.ScriptRandom({1});  // facing 5, the computer takes 2
  PickCard(2);
  const int64_t picked = Now();
  ASSERT_EQ(SticksLeft(), 3);
  EXPECT_TRUE(Form().Imagecomputer->Visible());
  EXPECT_EQ(CardPictures(), std::vector<bool>(6, false));

  drive.Advance(500);
  EXPECT_EQ(Widths(21, 22), (std::vector<int>{0, 0}));
  EXPECT_EQ(Widths(23, 27), std::vector<int>(5, 100));

  drive.Advance(picked + 1999 - Now());
  EXPECT_TRUE(Form().Timerdator->Enabled());
  EXPECT_TRUE(Form().Imagecomputer->Visible());
  EXPECT_EQ(Widths(23, 24), (std::vector<int>{100, 100}));

  drive.Advance(1);
  EXPECT_FALSE(Form().Timerdator->Enabled());
  EXPECT_FALSE(Form().Imagecomputer->Visible());
  EXPECT_TRUE(Form().Timerstart->Enabled());
  EXPECT_EQ(CardPictures(), (std::vector<bool>{true, true, true, false, false, false}));

  drive.Advance(500);
  EXPECT_EQ(Widths(21, 27), (std::vector<int>{0, 0, 0, 0, 100, 100, 100}));
}

TEST_F(PauseTest, SecondPickThroughTheBlinkDoesNotRestartThePause) {
  // Reach lit card 1 by a jump during a lit phase, so that no card stops the blink.
  ASSERT_TRUE(AdvanceUntil([&] { return Form().Imagekort11->Visible(); }));
  MoveTo(spot::Card(1));
  EXPECT_TRUE(Form().Timerstart->Enabled());
  Click(spot::Card(1));  // take 1: 6 left, the computer takes 1
  const int64_t firstPick = Now();
  ASSERT_EQ(SticksLeft(), 5);
  ASSERT_TRUE(Form().Timerstart->Enabled());

  // The blink goes on in the pause and lights the first lit card alone.
  ASSERT_TRUE(AdvanceUntil([&] { return Form().Imagekort11->Visible(); }, 600));
  EXPECT_FALSE(Form().imagekort22->Visible());
  EXPECT_FALSE(Form().Imagekort1->Visible());
  // Its next lit phase, later than a double click would be.
  ASSERT_TRUE(AdvanceUntil([&] { return !Form().Imagekort11->Visible(); }, 600));
  ASSERT_TRUE(AdvanceUntil([&] { return Form().Imagekort11->Visible(); }, 600));
  EXPECT_FALSE(Form().imagekort22->Visible());
  EXPECT_FALSE(Form().Imagekort33->Visible());
  ASSERT_LT(Now(), firstPick + 2000);

  Click(spot::Card(1));  // a pick of one in the pause: 4 left, the computer takes 3
  ASSERT_EQ(SticksLeft(), 1);
  // The first reply shows together with the second take; the second reply waits.
  EXPECT_EQ(StickSlots[22].Shown, 0);
  EXPECT_EQ(StickSlots[23].Shown, 0);
  EXPECT_EQ(StickSlots[24].Shown, 1);

  // The pause still ends two seconds after the first pick.
  drive.Advance(firstPick + 1999 - Now());
  EXPECT_TRUE(Form().Timerdator->Enabled());
  EXPECT_EQ(Widths(24, 27), std::vector<int>(4, 100));
  drive.Advance(1);
  EXPECT_FALSE(Form().Timerdator->Enabled());
  // One stick left: the first card alone. (The blink may light its twin in the
  // same instant: the first pick came on a blink tick.)
  EXPECT_TRUE(Form().Imagekort1->Visible());
  EXPECT_FALSE(Form().Imagekort2->Visible());
  EXPECT_FALSE(Form().Imagekort3->Visible());
  drive.Advance(500);
  EXPECT_EQ(Widths(24, 27), (std::vector<int>{0, 0, 0, 100}));
}

TEST_F(PauseTest, RestartInThePauseShowsTheLossUntilThePendingTick) {
  drive.Advance(600);
  PickCard(2);
  const int64_t picked = Now();
  drive.Advance(1000);
  MoveTo(spot::RestartButton());
  ASSERT_TRUE(Form().Imagerestart->Visible());
  Click(spot::RestartButton());
  EXPECT_EQ(TakenCount, 21);
  EXPECT_TRUE(Form().Imagelose->Visible());
  EXPECT_TRUE(SeenAbove(Form(), Form().Imagelose, Form().Imagecomputer));
  EXPECT_EQ(CardPictures(), (std::vector<bool>{true, true, true, false, false, false}));

  // Only one second later the pending tick clears it.
  drive.Advance(picked + 1999 - Now());
  EXPECT_TRUE(Form().Imagelose->Visible());
  drive.Advance(1);
  EXPECT_FALSE(Form().Imagelose->Visible());
  EXPECT_FALSE(Form().Imagecomputer->Visible());
}

TEST_F(PauseTest, NewGameInThePauseStillGetsThePendingTick) {
  drive.Advance(600);
  PickCard(2);
  const int64_t picked = Now();
  drive.Advance(1000);
  MoveTo(spot::NewGameButton());
  Click(spot::NewGameButton());
  EXPECT_FALSE(Form().Imagecomputer->Visible());
  EXPECT_FALSE(Form().imagewin->Visible());
  EXPECT_FALSE(Form().Imagelose->Visible());
  EXPECT_EQ(TakenCount, 21);

  drive.Advance(picked + 1999 - Now());
  EXPECT_TRUE(Form().Timerdator->Enabled());
  drive.Advance(1);
  EXPECT_FALSE(Form().Timerdator->Enabled());
  EXPECT_TRUE(Form().Timerstart->Enabled());
  EXPECT_EQ(CardPictures(), (std::vector<bool>{true, true, true, false, false, false}));
  EXPECT_EQ(Widths(21, 27), std::vector<int>(7, 100));
}

TEST_F(PauseTest, WinPictureLiesOverTheComputersTurn) {
  drive.Advance(600);
  PickCard(2);  // 5 left; the computer takes 1
  WaitOutPause();
  PickCard(3);  // 1 left: the computer takes it
  ASSERT_EQ(Level, 2);
  EXPECT_TRUE(Form().Imagecomputer->Visible());
  EXPECT_TRUE(Form().imagewin->Visible());
  EXPECT_TRUE(SeenAbove(Form(), Form().imagewin, Form().Imagecomputer));
  // The round is over: the alarm is off and hidden.
  EXPECT_FALSE(Form().Timerrod->Enabled());
  EXPECT_FALSE(Form().Imagerod->Visible());
  WaitOutPause();
  EXPECT_FALSE(Form().Imagecomputer->Visible());
  EXPECT_FALSE(Form().imagewin->Visible());
}

TEST_F(PauseTest, AlarmBlinksUntilTheHighlightTimerRunsOut) {
  // Let the start-up run of the highlight timer end.
  drive.Advance(6000);
  ASSERT_FALSE(Form().Timerslackkort->Enabled());
  // Over the card itself, not its lit twin, which has no pointer handler.
  ASSERT_TRUE(AdvanceUntil([&] { return !Form().Imagekort11->Visible(); }, 600));
  MoveTo(spot::Card(1));
  ASSERT_TRUE(Form().Timerslackkort->Enabled());
  const int64_t lit = Now();
  drive.Advance(1250);
  PickCard(1);  // 6 left: the computer takes 1 and the alarm blinks
  ASSERT_TRUE(Form().Timerrod->Enabled());
  ASSERT_FALSE(Form().Imagerod->Visible());
  std::vector<bool> seen;
  for (int i = 0; i < 7; ++i) {
    drive.Advance(500);
    seen.push_back(Form().Imagerod->Visible());
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, true, false, true}));

  // Five seconds after the pointer first lit the card the alarm stops, hidden.
  drive.Advance(lit + 4999 - Now());
  EXPECT_TRUE(Form().Imagerod->Visible());
  drive.Advance(1);
  EXPECT_FALSE(Form().Imagerod->Visible());
  EXPECT_FALSE(Form().Timerrod->Enabled());
  drive.Advance(1500);
  EXPECT_FALSE(Form().Imagerod->Visible());
}

// The cards that come back when the pause ends follow the sticks left.
struct ComeBackCase {
  int playerTake;
  int random;  // what the computer draws, facing 5
  int left;
  bool card2;
  bool card3;
};

class CardsComeBackTest : public BoardTest, public ::testing::WithParamInterface<ComeBackCase> {};

TEST_P(CardsComeBackTest, OnlyTheLegalCardsReturnAndBlink) {
  const ComeBackCase& c = GetParam();
  drive.Advance(1000);
  platform.ScriptRandom({c.random});
  PickCard(c.playerTake);
  ASSERT_FALSE(Form().Timerstart->Enabled());
  WaitOutPause();
  ASSERT_EQ(SticksLeft(), c.left);
  EXPECT_TRUE(Form().Imagekort1->Visible());
  EXPECT_EQ(Form().Imagekort2->Visible(), c.card2);
  EXPECT_EQ(Form().Imagekort3->Visible(), c.card3);
  EXPECT_EQ(Form().valtva->Visible(), c.card2);
  EXPECT_EQ(Form().valtre->Visible(), c.card3);

  // The first tick of the blink lights the legal cards only.
  ASSERT_TRUE(AdvanceUntil([&] { return Form().Imagekort11->Visible(); }, 500));
  EXPECT_EQ(Form().imagekort22->Visible(), c.card2);
  EXPECT_EQ(Form().Imagekort33->Visible(), c.card3);
}

INSTANTIATE_TEST_SUITE_P(SticksLeft, CardsComeBackTest,
                         ::testing::Values(ComeBackCase{2, 1, 3, true, true}, ComeBackCase{2, 2, 2, true, false},
                                           ComeBackCase{3, 0, 1, false, false}),
                         [](const ::testing::TestParamInfo<ComeBackCase>& info) {
                           return std::to_string(info.param.left) + "Left";
                         });

// Only the newest result shows: a round won in the pause that a lost round began
// is not shown as lost, and a restart right after a win shows the loss alone.
TEST_F(PauseTest, TheNewestResultPictureHidesTheOther) {
  drive.Advance(1000);
  // Lost (a restart), then won within the same pause.
  MoveTo(spot::RestartButton());
  Click(spot::RestartButton());
  ASSERT_TRUE(Form().Imagelose->Visible());
  const int64_t lost = Now();
  platform.ScriptRandom({2});
  drive.Key(TKey::Digit2);  // 5 left; the computer takes 3; the blink goes on
  ASSERT_EQ(SticksLeft(), 2);
  ASSERT_TRUE(AdvanceUntil([&] { return Form().Imagekort11->Visible(); }, 1000));
  Click(spot::Card(1));  // through the lit first card: the computer must take the last
  ASSERT_EQ(Level, 2);
  ASSERT_LT(Now(), lost + 2000);
  EXPECT_TRUE(Form().imagewin->Visible());
  EXPECT_FALSE(Form().Imagelose->Visible());
  WaitOutPause();

  // Won, then restarted within the pause.
  MoveTo(spot::NewGameButton());
  Click(spot::NewGameButton());
  WaitOutPause();
  platform.ScriptRandom({0});
  PickCard(2);  // 5 left; the computer takes 1
  WaitOutPause();
  PickCard(3);  // 1 left: the computer takes it
  ASSERT_TRUE(Form().imagewin->Visible());
  MoveTo(spot::RestartButton());
  Click(spot::RestartButton());
  EXPECT_TRUE(Form().Imagelose->Visible());
  EXPECT_FALSE(Form().imagewin->Visible());
}
