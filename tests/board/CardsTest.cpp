// The card blink, a card held under the pointer, the put-out after five seconds,
// the picture buttons and the goal flag.
#include <vector>

#include "tests/board/BoardFixture.h"

class CardsTest : public BoardTest {
 protected:
  // Lit card 1, 2, 3 and the goal flag.
  std::vector<bool> Lit() {
    return {F().Imagekort11->Visible(), F().imagekort22->Visible(), F().Imagekort33->Visible(),
            F().Imagegoal->Visible()};
  }
  // Lit card 1, 2, 3.
  std::vector<bool> LitCards() {
    return {F().Imagekort11->Visible(), F().imagekort22->Visible(), F().Imagekort33->Visible()};
  }
  bool WaitLitPhase() {
    return AdvanceUntil([&] { return F().Imagekort11->Visible(); }, 600);
  }
  bool WaitDarkPhase() {
    return AdvanceUntil([&] { return !F().Imagekort11->Visible(); }, 600);
  }
  // Past the start-up run of the put-out timer, so that a pointer move starts it.
  void PastStartUpPutOut() {
    drive.Advance(6000 - (Now() - 1000));
    ASSERT_FALSE(F().Timerslackkort->Enabled());
  }
};

TEST_F(CardsTest, BlinkAlternatesEveryHalfSecond) {
  // The lit phase shows all legal lit cards and, at level 1, the goal flag.
  const std::vector<bool> lit{true, true, true, true}, dark{false, false, false, false};
  ASSERT_TRUE(WaitLitPhase());
  const int64_t t0 = Now();
  for (int half = 0; half < 6; ++half) {
    EXPECT_EQ(Lit(), half % 2 == 0 ? lit : dark) << "half " << half;
    drive.Advance(499);
    EXPECT_EQ(Lit(), half % 2 == 0 ? lit : dark) << "half " << half;
    drive.Advance(1);
  }
  EXPECT_EQ(Now(), t0 + 3000);
}

// Moving over a card, in whichever phase, holds that card alone.
class HoldCardTest : public CardsTest, public ::testing::WithParamInterface<int> {};

TEST_P(HoldCardTest, PointerHoldsTheCardForFiveSeconds) {
  const int k = GetParam();
  PastStartUpPutOut();
  ASSERT_TRUE(WaitDarkPhase());
  MoveTo(where::Card(k));
  const int64_t held = Now();
  std::vector<bool> only(3, false);
  only[k - 1] = true;
  EXPECT_EQ(LitCards(), only);
  EXPECT_FALSE(F().Timerstart->Enabled());
  EXPECT_TRUE(F().Timerslackkort->Enabled());

  // Another move on the card does not start the five seconds again.
  drive.Advance(3000);
  drive.MoveTo(where::Card(k).X + 1, where::Card(k).Y);
  drive.Advance(held + 4999 - Now());
  EXPECT_EQ(LitCards(), only);
  drive.Advance(1);
  EXPECT_EQ(LitCards(), std::vector<bool>(3, false));
  EXPECT_FALSE(F().Timerslackkort->Enabled());
  // Dark: nothing lights again by itself.
  drive.Advance(2000);
  EXPECT_EQ(LitCards(), std::vector<bool>(3, false));

  // The next move lights the card again for a new five seconds.
  MoveTo(where::Card(k));
  const int64_t again = Now();
  EXPECT_EQ(LitCards(), only);
  drive.Advance(again + 4999 - Now());
  EXPECT_EQ(LitCards(), only);
  drive.Advance(1);
  EXPECT_EQ(LitCards(), std::vector<bool>(3, false));
}

INSTANTIATE_TEST_SUITE_P(Cards, HoldCardTest, ::testing::Values(1, 2, 3));

// Lit cards 1 and 3 carry no pointer handler: the blink goes on under them.
class LitCardWithoutHandlerTest : public CardsTest, public ::testing::WithParamInterface<int> {};

TEST_P(LitCardWithoutHandlerTest, DoesNotStopTheBlink) {
  const int k = GetParam();
  ASSERT_TRUE(WaitLitPhase());
  MoveTo(where::kBareWindow);
  MoveTo(where::Card(k));
  EXPECT_TRUE(F().Timerstart->Enabled());
  EXPECT_EQ(Lit(), (std::vector<bool>{true, true, true, true}));
  // Once the dark phase uncovers the card, the next move holds it.
  ASSERT_TRUE(WaitDarkPhase());
  EXPECT_TRUE(F().Timerstart->Enabled());
  drive.MoveTo(where::Card(k).X + 1, where::Card(k).Y);
  EXPECT_FALSE(F().Timerstart->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Cards, LitCardWithoutHandlerTest, ::testing::Values(1, 3));

TEST_F(CardsTest, LitCardTwoStopsTheBlinkAndKeepsTheFlag) {
  // Past the first panel's slide, which would switch the blink on again.
  drive.Advance(1000);
  ASSERT_TRUE(WaitLitPhase());
  MoveTo(where::Card(2));
  EXPECT_FALSE(F().Timerstart->Enabled());
  EXPECT_EQ(Lit(), (std::vector<bool>{false, true, false, true}));
  // At level 1 the flag stays up for as long as the card holds the blink.
  drive.Advance(2000);
  EXPECT_EQ(Lit(), (std::vector<bool>{false, true, false, true}));
}

// The board's backdrop and the logo put the lit cards out.
class PutOutTest : public CardsTest, public ::testing::WithParamInterface<TPoint> {};

TEST_P(PutOutTest, BlinkingCardsRelightButHeldOnesStayOut) {
  const TPoint p = GetParam();
  ASSERT_TRUE(WaitLitPhase());
  MoveTo(p);
  EXPECT_EQ(LitCards(), std::vector<bool>(3, false));
  EXPECT_TRUE(F().Timerstart->Enabled());
  ASSERT_TRUE(WaitLitPhase());
  EXPECT_EQ(LitCards(), std::vector<bool>(3, true));

  // Held on card 2 (its lit card carries the handler), then put out for good.
  MoveTo(where::Card(2));
  MoveTo(p);
  EXPECT_EQ(LitCards(), std::vector<bool>(3, false));
  EXPECT_TRUE(F().Timerslackkort->Enabled());
  drive.Advance(1500);
  EXPECT_EQ(LitCards(), std::vector<bool>(3, false));
}

INSTANTIATE_TEST_SUITE_P(Places, PutOutTest, ::testing::Values(where::kBoardMargin, where::kLogo));

TEST_F(CardsTest, PictureButtonsLightUnderThePointer) {
  PastStartUpPutOut();
  ASSERT_TRUE(WaitLitPhase());
  MoveTo(where::kRestartButton);
  EXPECT_TRUE(F().Imagerestart->Visible());
  EXPECT_FALSE(F().Imagenew->Visible());
  const int64_t lit = Now();
  // The button leaves the blink running; it only put the lit cards out.
  EXPECT_FALSE(F().Imagekort11->Visible());
  EXPECT_TRUE(F().Timerstart->Enabled());
  EXPECT_TRUE(F().Timerslackkort->Enabled());

  MoveTo(where::kNewButton);
  EXPECT_FALSE(F().Imagerestart->Visible());
  EXPECT_TRUE(F().Imagenew->Visible());
  // A card move leaves a lit button lit.
  MoveTo(where::Card(1));
  EXPECT_TRUE(F().Imagenew->Visible());
  MoveTo(where::kLogo);
  EXPECT_FALSE(F().Imagenew->Visible());
  EXPECT_FALSE(F().Imagerestart->Visible());
  MoveTo(where::kRestartButton);
  MoveTo(where::kBoardMargin);
  EXPECT_FALSE(F().Imagerestart->Visible());
  MoveTo(where::kRestartButton);
  MoveTo(where::kLogo);
  EXPECT_FALSE(F().Imagerestart->Visible());
  MoveTo(where::kNewButton);
  MoveTo(where::kBoardMargin);
  EXPECT_FALSE(F().Imagenew->Visible());

  // A jump over the bare window background leaves a button lit until the put-out.
  MoveTo(where::kRestartButton);
  MoveTo(where::kBareWindow);
  drive.Advance(lit + 4999 - Now());
  EXPECT_TRUE(F().Imagerestart->Visible());
  drive.Advance(1);
  EXPECT_FALSE(F().Imagerestart->Visible());
}

TEST_F(CardsTest, PictureButtonsClickOnlyWhileLit) {
  PastStartUpPutOut();
  PickCard(2);
  WaitOutPause();
  ASSERT_EQ(Left(), 4);

  // Lit, then put out with the pointer resting on it: a click there does nothing.
  MoveTo(where::kRestartButton);
  drive.Advance(5000);
  ASSERT_FALSE(F().Imagerestart->Visible());
  drive.Press(where::kRestartButton.X, where::kRestartButton.Y);
  drive.Release(where::kRestartButton.X, where::kRestartButton.Y);
  EXPECT_EQ(Left(), 4);
  EXPECT_FALSE(F().Imagelose->Visible());

  // Lit: the click restarts the level, and the picture stays lit. (A moment
  // passes first, or the two presses would make one double click.)
  MoveTo(where::kBareWindow);
  drive.Advance(600);
  Click(where::kRestartButton);
  EXPECT_EQ(Left(), 7);
  EXPECT_TRUE(F().Imagelose->Visible());
  EXPECT_TRUE(F().Imagerestart->Visible());

  // The same for the new game picture.
  WaitOutPause();
  PickCard(2);
  WaitOutPause();
  MoveTo(where::kNewButton);
  drive.Advance(5000);
  drive.Press(where::kNewButton.X, where::kNewButton.Y);
  drive.Release(where::kNewButton.X, where::kNewButton.Y);
  EXPECT_EQ(Left(), 4);
  MoveTo(where::kBareWindow);
  drive.Advance(600);
  Click(where::kNewButton);
  EXPECT_EQ(Left(), 7);
  EXPECT_TRUE(F().Imagenew->Visible());
}

TEST_F(CardsTest, GoalFlagBlinksOnlyAtLevelOne) {
  PickCard(2);  // 5 left; the computer takes 1
  WaitOutPause();
  PickCard(3);  // level 2
  ASSERT_EQ(Level, 2);
  ASSERT_EQ(StickSlots[26].Shown, 1);
  // Goal flag is shown by the new game and only put out by a lit phase's end.
  ASSERT_TRUE(AdvanceUntil([&] { return !F().Imagegoal->Visible(); }, 1100));
  for (int i = 0; i < 80; ++i) {
    drive.Advance(50);
    ASSERT_FALSE(F().Imagegoal->Visible()) << i;
  }
  // The blink itself still runs.
  EXPECT_TRUE(F().Timerstart->Enabled());
}
