// The computer's table, and the hidden hint line.
#include "tests/support/ComputerTable.h"
#include "tests/support/MainWindow.h"

// Sets up a position with `taken` sticks gone and the computer to answer.
static void SetUpPosition(TMainForm& form, int taken) {
  for (int i = 0; i < kStickCount; ++i) Sticks[i] = i < taken ? 0 : i + 1;
  TakenCount = taken;
  ComputerToMove = 1;
  PlayerChoice = 2;
  form.Timerrod->SetEnabled(false);
  form.Imagerod->Show();
  form.Imagecomputer->Hide();
  form.LabelFusk->SetCaption("left over");
}

TEST_F(GameTest, ComputerPlaysItsTableAtEveryPosition) {
  for (const ExpectedRow& row : kExpectedTable) {
    for (int taken : TakenCountsFor(row)) {
      for (int outcome = 0; outcome < OutcomesOf(row); ++outcome) {
        const int expected = TakeOf(row, outcome);
        SCOPED_TRACE("slot " + std::to_string(row.Slot) + ", taken " + std::to_string(taken) + ", take " +
                     std::to_string(expected));
        SetUpPosition(Form(), taken);
        platform.ScriptRandom({outcome});

        Form().ComputerMove();

        EXPECT_EQ(TakenCount, taken + expected);
        for (int i = 0; i < kStickCount; ++i) EXPECT_EQ(Sticks[i], i < taken + expected ? 0 : i + 1) << i;
        EXPECT_EQ(PlayerChoice, 0);
        EXPECT_EQ(ComputerToMove, row.Slot == 27 ? 0 : 1);
        EXPECT_TRUE(Form().Imagecomputer->Visible());
        EXPECT_EQ(Form().Timerrod->Enabled(), row.Effect == Alarm::Blinks);
        EXPECT_EQ(Form().Imagerod->Visible(), row.Effect != Alarm::StopAndHide);
        EXPECT_EQ(Form().LabelFusk->Caption(), HintOf(row, expected));
        // The computer does not refresh the board: its sticks stay marked until the pause ends.
        EXPECT_EQ(StickSlots[27].Shown, 1);
      }
    }
  }
}

TEST_F(GameTest, WithTwelveLeftTheComputerNeverTakesOne) {
  for (int value = 0; value < 10; ++value) {
    SetUpPosition(Form(), 16);
    platform.ScriptRandom({value});
    Form().ComputerMove();
    EXPECT_TRUE(TakenCount == 18 || TakenCount == 19) << "random value " << value;
  }
}

TEST_F(GameTest, ComputerAnswersAPlayersTakeAtOnce) {
  // Level 1, the player takes 1 of 7: the computer faces 6 and takes 1, the alarm blinks.
  PickCard(1);
  EXPECT_EQ(TakenCount, 23);
  EXPECT_TRUE(Form().Timerrod->Enabled());
  EXPECT_EQ(Form().LabelFusk->Caption(), " Duzedodoza Takes 1");
  drive.Advance(500);
  EXPECT_TRUE(Form().Imagerod->Visible());
}

TEST_F(GameTest, HintLineShowsOnADoubleClickOnTheHiddenSpotOnly) {
  drive.Advance(1000);  // the first ladder panel has come to rest
  ASSERT_EQ(Form().Panellev1->Top(), 456);
  const TImage& hidden = *Form().Image32;
  // Around the spot on the same ladder panel, nothing happens.
  for (TPoint p : {PointIn(hidden, -3, 5), PointIn(hidden, 20, 5), PointIn(hidden, 5, -3), PointIn(hidden, 5, 23),
                   PointIn(*Form().Panellev1, 50, 36)}) {
    DoubleClick(p);
    EXPECT_FALSE(Form().LabelFusk->Visible()) << p.X << "," << p.Y;
  }
  DoubleClick(PointIn(hidden, 9, 10));
  EXPECT_TRUE(Form().LabelFusk->Visible());
  EXPECT_EQ(Form().LabelFusk->Caption(), "Hints...");
  EXPECT_EQ(Form().LabelFusk->Left(), 14);

  // It stays, and a new game keeps its text until the next take.
  drive.GetPlatform().ScriptRandom({1});
  PickCard(2);
  const std::string hint = Form().LabelFusk->Caption();
  EXPECT_EQ(hint, "... And Duzedodoza Said To You: Awesome Play! Applause! Duzedodoza Takes 2");
  ClickNewGame();
  EXPECT_TRUE(Form().LabelFusk->Visible());
  EXPECT_EQ(Form().LabelFusk->Caption(), hint);
}
