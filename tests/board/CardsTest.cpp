// The card blink, a card held under the pointer, the put-out after five seconds,
// the picture buttons and the goal flag.
#include <vector>

#include "tests/support/MainWindow.h"

class CardsTest : public BoardTest {
 protected:
  // Lit card 1, 2, 3 and the goal flag.
  std::vector<bool> Lit() {
    return {Form().Imagekort11->Visible(), Form().imagekort22->Visible(), Form().Imagekort33->Visible(),
            Form().Imagegoal->Visible()};
  }
  // Lit card 1, 2, 3.
  std::vector<bool> LitCards() {
    return {Form().Imagekort11->Visible(), Form().imagekort22->Visible(), Form().Imagekort33->Visible()};
  }
  bool WaitLitPhase() {
    return AdvanceUntil([&] { return Form().Imagekort11->Visible(); }, 600);
  }
  bool WaitDarkPhase() {
    return AdvanceUntil([&] { return !Form().Imagekort11->Visible(); }, 600);
  }
  // Past the start-up run of the put-out timer, so that a pointer move starts it.
  void PastStartUpPutOut() {
    drive.Advance(6000 - (Now() - 1000));
    ASSERT_FALSE(Form().Timerslackkort->Enabled());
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
  MoveTo(spot::Card(k));
  const int64_t held = Now();
  std::vector<bool> only(3, false);
  only[k - 1] = true;
  EXPECT_EQ(LitCards(), only);
  EXPECT_FALSE(Form().Timerstart->Enabled());
  EXPECT_TRUE(Form().Timerslackkort->Enabled());

  // Another move on the card does not start the five seconds again.
  drive.Advance(3000);
  MoveTo({spot::Card(k).X + 1, spot::Card(k).Y});
  drive.Advance(held + 4999 - Now());
  EXPECT_EQ(LitCards(), only);
  drive.Advance(1);
  EXPECT_EQ(LitCards(), std::vector<bool>(3, false));
  EXPECT_FALSE(Form().Timerslackkort->Enabled());
  // Dark: nothing lights again by itself.
  drive.Advance(2000);
  EXPECT_EQ(LitCards(), std::vector<bool>(3, false));

  // The next move lights the card again for a new five seconds.
  MoveTo(spot::Card(k));
  const int64_t again = Now();
  EXPECT_EQ(LitCards(), only);
  drive.Advance(again + 4999 - Now());
  EXPECT_EQ(LitCards(), only);
  drive.Advance(1);
  EXPECT_EQ(LitCards(), std::vector<bool>(3, false));
}

INSTANTIATE_TEST_SUITE_P(Cards, HoldCardTest, ::testing::Values(1, 2, 3), ::testing::PrintToStringParamName());

// Lit cards 1 and 3 carry no pointer handler: the blink goes on under them.
class LitCardWithoutHandlerTest : public CardsTest, public ::testing::WithParamInterface<int> {};

TEST_P(LitCardWithoutHandlerTest, DoesNotStopTheBlink) {
  const int k = GetParam();
  ASSERT_TRUE(WaitLitPhase());
  MoveTo(spot::BareWindow());
  MoveTo(spot::Card(k));
  EXPECT_TRUE(Form().Timerstart->Enabled());
  EXPECT_EQ(Lit(), (std::vector<bool>{true, true, true, true}));
  // Once the dark phase uncovers the card, the next move holds it.
  ASSERT_TRUE(WaitDarkPhase());
  EXPECT_TRUE(Form().Timerstart->Enabled());
  MoveTo({spot::Card(k).X + 1, spot::Card(k).Y});
  EXPECT_FALSE(Form().Timerstart->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Cards, LitCardWithoutHandlerTest, ::testing::Values(1, 3),
                         ::testing::PrintToStringParamName());

TEST_F(CardsTest, LitCardTwoStopsTheBlinkAndKeepsTheFlag) {
  // Past the first panel's slide, which would switch the blink on again.
  drive.Advance(1000);
  ASSERT_TRUE(WaitLitPhase());
  MoveTo(spot::Card(2));
  EXPECT_FALSE(Form().Timerstart->Enabled());
  EXPECT_EQ(Lit(), (std::vector<bool>{false, true, false, true}));
  // At level 1 the flag stays up for as long as the card holds the blink.
  drive.Advance(2000);
  EXPECT_EQ(Lit(), (std::vector<bool>{false, true, false, true}));
}

// The board's backdrop and the logo put the lit cards out.
class PutOutTest : public CardsTest, public ::testing::WithParamInterface<Place> {};

TEST_P(PutOutTest, BlinkingCardsRelightButHeldOnesStayOut) {
  const TPoint p = GetParam().Where();
  ASSERT_TRUE(WaitLitPhase());
  MoveTo(p);
  EXPECT_EQ(LitCards(), std::vector<bool>(3, false));
  EXPECT_TRUE(Form().Timerstart->Enabled());
  ASSERT_TRUE(WaitLitPhase());
  EXPECT_EQ(LitCards(), std::vector<bool>(3, true));

  // Held on card 2 (its lit card carries the handler), then put out for good.
  MoveTo(spot::Card(2));
  MoveTo(p);
  EXPECT_EQ(LitCards(), std::vector<bool>(3, false));
  EXPECT_TRUE(Form().Timerslackkort->Enabled());
  drive.Advance(1500);
  EXPECT_EQ(LitCards(), std::vector<bool>(3, false));
}

INSTANTIATE_TEST_SUITE_P(Places, PutOutTest,
                         ::testing::Values(Place{"BoardMargin", &spot::BoardMargin}, Place{"Logo", &spot::Logo}),
                         PlaceName);

TEST_F(CardsTest, PictureButtonsLightUnderThePointer) {
  PastStartUpPutOut();
  ASSERT_TRUE(WaitLitPhase());
  MoveTo(spot::RestartButton());
  EXPECT_TRUE(Form().Imagerestart->Visible());
  EXPECT_FALSE(Form().Imagenew->Visible());
  const int64_t lit = Now();
  // The button leaves the blink running; it only put the lit cards out.
  EXPECT_FALSE(Form().Imagekort11->Visible());
  EXPECT_TRUE(Form().Timerstart->Enabled());
  EXPECT_TRUE(Form().Timerslackkort->Enabled());

  MoveTo(spot::NewGameButton());
  EXPECT_FALSE(Form().Imagerestart->Visible());
  EXPECT_TRUE(Form().Imagenew->Visible());
  // A card move leaves a lit button lit.
  MoveTo(spot::Card(1));
  EXPECT_TRUE(Form().Imagenew->Visible());
  MoveTo(spot::Logo());
  EXPECT_FALSE(Form().Imagenew->Visible());
  EXPECT_FALSE(Form().Imagerestart->Visible());
  MoveTo(spot::RestartButton());
  MoveTo(spot::BoardMargin());
  EXPECT_FALSE(Form().Imagerestart->Visible());
  MoveTo(spot::RestartButton());
  MoveTo(spot::Logo());
  EXPECT_FALSE(Form().Imagerestart->Visible());
  MoveTo(spot::NewGameButton());
  MoveTo(spot::BoardMargin());
  EXPECT_FALSE(Form().Imagenew->Visible());

  // A jump over the bare window background leaves a button lit until the put-out.
  MoveTo(spot::RestartButton());
  MoveTo(spot::BareWindow());
  drive.Advance(lit + 4999 - Now());
  EXPECT_TRUE(Form().Imagerestart->Visible());
  drive.Advance(1);
  EXPECT_FALSE(Form().Imagerestart->Visible());
}

TEST_F(CardsTest, PictureButtonsClickOnlyWhileLit) {
  PastStartUpPutOut();
  PickCard(2);
  WaitOutPause();
  ASSERT_EQ(SticksLeft(), 4);

  // Lit, then put out with the pointer resting on it: a click there does nothing.
  MoveTo(spot::RestartButton());
  drive.Advance(5000);
  ASSERT_FALSE(Form().Imagerestart->Visible());
  Press(spot::RestartButton());
  Release(spot::RestartButton());
  EXPECT_EQ(SticksLeft(), 4);
  EXPECT_FALSE(Form().Imagelose->Visible());

  // Lit: the click restarts the level, and the picture stays lit. (A moment
  // passes first, or the two presses would make one double click.)
  MoveTo(spot::BareWindow());
  drive.Advance(600);
  Click(spot::RestartButton());
  EXPECT_EQ(SticksLeft(), 7);
  EXPECT_TRUE(Form().Imagelose->Visible());
  EXPECT_TRUE(Form().Imagerestart->Visible());

  // The same for the new game picture.
  WaitOutPause();
  PickCard(2);
  WaitOutPause();
  MoveTo(spot::NewGameButton());
  drive.Advance(5000);
  Press(spot::NewGameButton());
  Release(spot::NewGameButton());
  EXPECT_EQ(SticksLeft(), 4);
  MoveTo(spot::BareWindow());
  drive.Advance(600);
  Click(spot::NewGameButton());
  EXPECT_EQ(SticksLeft(), 7);
  EXPECT_TRUE(Form().Imagenew->Visible());
}

TEST_F(CardsTest, GoalFlagBlinksOnlyAtLevelOne) {
  PickCard(2);  // 5 left; the computer takes 1
  WaitOutPause();
  PickCard(3);  // level 2
  ASSERT_EQ(Level, 2);
  ASSERT_EQ(StickSlots[26].Shown, 1);
  // Goal flag is shown by the new game and only put out by a lit phase's end.
  ASSERT_TRUE(AdvanceUntil([&] { return !Form().Imagegoal->Visible(); }, 1100));
  for (int i = 0; i < 80; ++i) {
    drive.Advance(50);
    ASSERT_FALSE(Form().Imagegoal->Visible()) << i;
  }
  // The blink itself still runs.
  EXPECT_TRUE(Form().Timerstart->Enabled());
}

TEST_F(CardsTest, GoalFlagStopsBlinkingOnceTheGoalStickIsGone) {
  // Picks from the keyboard leave the blink running through the computer's pause.
  drive.Key(TKey::Digit1);  // 6 left; the computer takes 1
  WaitOutPause();
  drive.Key(TKey::Digit3);  // 2 left; the computer takes the goal stick, the 27th
  ASSERT_EQ(SticksLeft(), 1);
  ASSERT_TRUE(Form().Timerstart->Enabled());

  // Until the pause ends the board still has the goal stick, and the flag blinks on:
  // put out with a lit phase's end, shown again with the next.
  ASSERT_TRUE(WaitLitPhase());
  ASSERT_TRUE(WaitDarkPhase());
  EXPECT_FALSE(Form().Imagegoal->Visible());
  ASSERT_TRUE(WaitLitPhase());
  ASSERT_TRUE(Form().Timerdator->Enabled());
  EXPECT_TRUE(Form().Imagegoal->Visible());
  WaitOutPause();
  ASSERT_EQ(StickSlots[26].Shown, 0);

  // Then the end of a lit phase puts it out, and the cards go on blinking without it.
  ASSERT_TRUE(AdvanceUntil([&] { return !Form().Imagegoal->Visible(); }, 1100));
  int litPhases = 0;
  for (int i = 0; i < 60; ++i) {
    drive.Advance(50);
    litPhases += Form().Imagekort11->Visible();
    ASSERT_FALSE(Form().Imagegoal->Visible()) << i;
  }
  EXPECT_GE(litPhases, 20);
}
