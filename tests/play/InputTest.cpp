// A click or a key picks only what the board offers: the pointer capture, the
// popup menu, input that waits while timers fall due, held keys, and playing
// from the keyboard, all through the real window at window coordinates.
#include <functional>
#include <string>
#include <vector>

#include "tests/support/CaseName.h"
#include "tests/support/MainWindow.h"
#include "toolkit/Keypad.h"
#include "ui/UrlLabel.h"

class InputTest : public BoardTest {
 public:
  // For the steps of the tables below.
  using BoardTest::Click;
  using BoardTest::drive;
  using BoardTest::PickCard;
  using BoardTest::platform;
  using BoardTest::WaitOutPause;

  InputTest() {
    // Every pick, as the number of sticks asked for, whichever control made it.
    const std::pair<TControl*, int> choices[] = {
        {Form().valett, 1}, {Form().Imagekort1, 1}, {Form().Imagekort11, 1},
        {Form().valtva, 2}, {Form().Imagekort2, 2}, {Form().imagekort22, 2},
        {Form().valtre, 3}, {Form().Imagekort3, 3}, {Form().Imagekort33, 3},
    };
    // Not a structured binding: Clang 14 cannot capture one in a lambda.
    for (const auto& choice : choices) {
      TControl* control = choice.first;
      const int take = choice.second;
      control->OnClick = [this, pick = control->OnClick, take](TObject* sender) {
        Picks.push_back(take);
        pick(sender);
      };
    }
    drive.Advance(1000);  // past the first panel's slide, which keeps the cards blinking
  }

  // Level 1 with five sticks left and the cards back: the player took one, the
  // computer one.
  void ToFiveLeft() {
    PickCard(1);
    WaitOutPause();
    ASSERT_EQ(SticksLeft(), 5);
  }

  // Tab n times from the start-up focus ("New Game"): 1 to 3 reach the card buttons.
  void FocusCardButton(int n) {
    ASSERT_EQ(Form().ActiveControl(), Form().ButtonNew);
    for (int i = 0; i < n; ++i) drive.Key(TKey::Tab);
  }

  std::vector<int> Picks;
};

using Step = std::function<void(InputTest&)>;

// --- the pointer capture ---

struct HeldCase {
  const char* what;
  int card;  // where the button is held
  bool lit;  // the pointer moved there first, so the lit card took the press
  Step pick;
};

class HeldCardTest : public InputTest, public ::testing::WithParamInterface<HeldCase> {};

// Fault: a press held on a card outlived the card. A take from the keyboard hid it
// and started the computer's pause with one stick left; the release then clicked
// the hidden card, asked for more sticks than were left and lost the round.
TEST_P(HeldCardTest, AHiddenCardGivesUpThePressHeldOnIt) {
  const HeldCase& c = GetParam();
  SCOPED_TRACE(c.what);
  ToFiveLeft();
  const TPoint place = spot::Card(c.card);
  if (c.lit) MoveTo(place);
  Press(place);
  Picks.clear();
  c.pick(*this);
  // The pick leaves one stick, and the computer's pause hides every card.
  ASSERT_EQ(Picks.size(), 1u);
  ASSERT_EQ(SticksLeft(), 1);
  ASSERT_TRUE(Form().Timerdator->Enabled());
  EXPECT_EQ(Form().CaptureControl(), nullptr);
  // Moves go to the dimmed place under the pointer: no lit card of a take that
  // does not fit comes up.
  const TPoint off{place.X + 5, place.Y};
  MoveTo(off);
  EXPECT_FALSE(Form().imagekort22->Visible());
  EXPECT_FALSE(Form().Imagekort33->Visible());
  Release(off);
  EXPECT_EQ(Picks.size(), 1u);
  EXPECT_EQ(SticksLeft(), 1);
  EXPECT_FALSE(Form().Imagelose->Visible());
  WaitOutPause();
  EXPECT_EQ(Level, 1);
  EXPECT_EQ(SticksLeft(), 1);
  EXPECT_TRUE(Form().Imagekort1->Visible());
  EXPECT_FALSE(Form().Imagekort2->Visible());
}

INSTANTIATE_TEST_SUITE_P(Picks, HeldCardTest,
                         ::testing::Values(HeldCase{"lit card 3, Tab x3 and Space", 3, true,
                                                    [](InputTest& t) {
                                                      t.FocusCardButton(3);
                                                      t.drive.Key(TKey::Space);
                                                    }},
                                           HeldCase{"lit card 2, the key 2", 2, true,
                                                    [](InputTest& t) { t.drive.Key(TKey::Digit2); }},
                                           HeldCase{"card 3, Tab and Enter", 3, false,
                                                    [](InputTest& t) {
                                                      t.FocusCardButton(1);
                                                      t.drive.Key(TKey::Enter);
                                                    }}),
                         NamedByWhat{});

// --- the Copy menu ---

class CopyMenuTest : public InputTest, public ::testing::WithParamInterface<Place> {};

// Fault: the Copy menu left a press stuck on what it was held on; every move went
// there and the next click anywhere was lost.
TEST_P(CopyMenuTest, TheCopyMenuEndsAPressHeldOnTheWindow) {
  const TPoint held = GetParam().Where();
  MoveTo(spot::Card(2));  // holds lit card 2
  ASSERT_TRUE(Form().imagekort22->Visible());
  const TColor normal = Form().UrlLabel1->Font().Color;
  MoveTo(held);
  Press(held);
  MoveTo(spot::Link());
  RightClick(spot::Link());
  ASSERT_NE(Form().OpenPopup(), nullptr);
  Release(spot::Link());  // at the menu's corner, off its item: the menu takes it
  drive.Key(TKey::Escape);
  ASSERT_EQ(Form().OpenPopup(), nullptr);
  EXPECT_EQ(Form().UrlLabel1->Font().Color, normal);

  // The board's backdrop gets the move and puts the lit card out...
  MoveTo(spot::BoardMargin());
  EXPECT_FALSE(Form().imagekort22->Visible());
  // ...and a click on a card picks it.
  PickCard(1);
  EXPECT_EQ(Picks, std::vector<int>{1});
}

INSTANTIATE_TEST_SUITE_P(HeldOn, CopyMenuTest,
                         ::testing::Values(Place{"Card2", [] { return spot::Card(2); }}, Place{"Link", &spot::Link}),
                         PlaceName);

// --- input that waits ---

struct StoppedCase {
  const char* what;
  Step input;
};

class StoppedTest : public InputTest, public ::testing::WithParamInterface<StoppedCase> {};

// Fault: a click made while the program was stopped in the computer's pause ran as
// a pick of 3 on the cards that the pause's end brought back.
TEST_P(StoppedTest, InputMadeWhileStoppedMeetsTheBoardItWasAimedAt) {
  PickCard(1);  // 6 left; the computer takes 1 and pauses
  ASSERT_EQ(SticksLeft(), 5);
  drive.Advance(300);
  const int64_t phase = Form().TimerSynlig->DueMs() % Form().TimerSynlig->Interval();
  drive.Stop();
  drive.Advance(10000);
  GetParam().input(*this);
  Picks.clear();
  drive.Continue();
  EXPECT_EQ(Picks, std::vector<int>{});
  EXPECT_EQ(SticksLeft(), 5);
  // The pause ended in the same pass, after the input.
  EXPECT_FALSE(Form().Timerdator->Enabled());
  EXPECT_TRUE(Form().Imagekort3->Visible());
  // A late timer ticked once and keeps its phase.
  EXPECT_GT(Form().TimerSynlig->DueMs(), Now());
  EXPECT_EQ(Form().TimerSynlig->DueMs() % Form().TimerSynlig->Interval(), phase);
}

INSTANTIATE_TEST_SUITE_P(ClickOrKey, StoppedTest,
                         ::testing::Values(StoppedCase{"a click on card 3",
                                                       [](InputTest& t) { t.Click(spot::Card(3)); }},
                                           StoppedCase{"the key 3", [](InputTest& t) { t.drive.Key(TKey::Digit3); }}),
                         NamedByWhat{});

// --- held keys ---

class HeldKeyTest : public InputTest, public ::testing::WithParamInterface<TKey> {};

// Fault: a held key pressed the focused button on every repeat. With the focus
// back on "1" when the lost round starts again, the repeats would pick in it.
TEST_P(HeldKeyTest, AHeldKeyPressesTheFocusedCardButtonOnce) {
  const TKey key = GetParam();
  ToFiveLeft();
  PickCard(1);  // 4 left; the computer takes 3
  WaitOutPause();
  ASSERT_EQ(SticksLeft(), 1);
  FocusCardButton(1);
  Picks.clear();
  drive.KeyDown(key);
  for (int i = 0; i < 10; ++i) drive.KeyDown(key, 0, true);
  // Enter takes the last stick at once, Space only when it comes up.
  EXPECT_EQ(Picks.size(), key == TKey::Enter ? 1u : 0u);
  EXPECT_TRUE(Form().valett->Pressed() == (key == TKey::Space));
  drive.KeyUp(key);
  EXPECT_EQ(Picks, std::vector<int>{1});
  EXPECT_EQ(SticksLeft(), 7);
  EXPECT_TRUE(Form().Imagelose->Visible());
  // The lost round starts again with the focus where it was.
  EXPECT_EQ(Form().ActiveControl(), Form().valett);
}

INSTANTIATE_TEST_SUITE_P(EnterAndSpace, HeldKeyTest, ::testing::Values(TKey::Enter, TKey::Space),
                         [](const ::testing::TestParamInfo<TKey>& info) {
                           return std::string(info.param == TKey::Enter ? "Enter" : "Space");
                         });

// --- the focus ---

struct FocusCase {
  int tabs;    // 1 to 3: the card button pressed
  int random;  // the computer's draw, facing 5
  int left;    // after the pause
  TButton* TMainForm::*focus;
  TButton* TMainForm::*afterTab;
};

class FocusReturnTest : public InputTest, public ::testing::WithParamInterface<FocusCase> {};

// A round played from the keyboard: the card button that had the focus has it
// again when the cards come back, or the nearest one offered, and Tab moves on
// from there instead of from "New Game".
TEST_P(FocusReturnTest, TheFocusComesBackWithTheCards) {
  const FocusCase& c = GetParam();
  platform.ScriptRandom({c.random});
  FocusCardButton(c.tabs);
  drive.Key(TKey::Space);
  EXPECT_EQ(Form().ActiveControl(), nullptr);  // hidden through the pause
  WaitOutPause();
  ASSERT_EQ(SticksLeft(), c.left);
  EXPECT_EQ(Form().ActiveControl(), Form().*c.focus);
  drive.Key(TKey::Tab);
  EXPECT_EQ(Form().ActiveControl(), Form().*c.afterTab);
}

INSTANTIATE_TEST_SUITE_P(Cards, FocusReturnTest,
                         ::testing::Values(FocusCase{1, 0, 5, &TMainForm::valett, &TMainForm::valtva},
                                           FocusCase{2, 2, 2, &TMainForm::valtva, &TMainForm::ButtonRestartLevel},
                                           FocusCase{2, 0, 4, &TMainForm::valtva, &TMainForm::valtre},
                                           FocusCase{3, 0, 1, &TMainForm::valett, &TMainForm::ButtonRestartLevel}),
                         [](const ::testing::TestParamInfo<FocusCase>& info) {
                           return "Card" + std::to_string(info.param.tabs) + "_" + std::to_string(info.param.left) +
                                  "Left";
                         });

TEST_F(InputTest, TheFocusComesBackWhenARoundEnds) {
  // Won: the computer must take the last stick, and the next level's cards come
  // back at once.
  platform.ScriptRandom({0});
  FocusCardButton(2);
  drive.Key(TKey::Space);  // 5 left; the computer takes 1
  WaitOutPause();
  ASSERT_EQ(SticksLeft(), 4);
  drive.Key(TKey::Right);  // to "3"
  drive.Key(TKey::Space);  // 1 left: the computer takes it
  ASSERT_EQ(Level, 2);
  EXPECT_EQ(Form().ActiveControl(), Form().valtre);
  // Lost: "1" with one stick left.
  Form().SetActiveControl(Form().ButtonNew);
  drive.Key(TKey::Space);  // a new game
  ToFiveLeft();
  PickCard(1);
  WaitOutPause();
  ASSERT_EQ(SticksLeft(), 1);
  drive.Key(TKey::Tab);
  drive.Key(TKey::Space);
  ASSERT_EQ(SticksLeft(), 7);
  EXPECT_EQ(Form().ActiveControl(), Form().valett);
}

// --- the keys 1, 2 and 3 ---

struct DigitCase {
  const char* what;
  Step before;
  TKey key;
  TShiftState shift;
  std::vector<int> picks;
};

class DigitKeyTest : public InputTest, public ::testing::WithParamInterface<DigitCase> {};

// The keys 1, 2 and 3 press "1", "2" and "3" while those buttons are offered with
// their cards, whatever lies over the card; otherwise they do nothing.
TEST_P(DigitKeyTest, TheDigitKeysPickWhatIsOffered) {
  const DigitCase& c = GetParam();
  SCOPED_TRACE(c.what);
  if (c.before) c.before(*this);
  Picks.clear();
  const bool paused = Form().Timerdator->Enabled();
  const int left = SticksLeft();
  drive.Key(c.key, c.shift);
  EXPECT_EQ(Picks, c.picks);
  if (c.picks.empty()) {
    EXPECT_EQ(SticksLeft(), left);
    EXPECT_EQ(Form().Timerdator->Enabled(), paused);
  }
}

const auto twoLeft = [](InputTest& t) {
  t.platform.ScriptRandom({2});
  t.PickCard(2);  // 5 left, the computer takes 3
  t.WaitOutPause();
};

INSTANTIATE_TEST_SUITE_P(
    Keys, DigitKeyTest,
    ::testing::Values(
        DigitCase{"1", nullptr, TKey::Digit1, 0, {1}}, DigitCase{"2", nullptr, TKey::Digit2, 0, {2}},
        DigitCase{"3", nullptr, TKey::Digit3, 0, {3}},
        DigitCase{"3 with Shift, as some layouts need", nullptr, TKey::Digit3, ssShift, {3}},
        DigitCase{"1 with Ctrl", nullptr, TKey::Digit1, ssCtrl, {}},
        DigitCase{"1 in the computer's pause", [](InputTest& t) { t.PickCard(1); }, TKey::Digit1, 0, {}},
        DigitCase{"2 with the lose picture over card 2",
                  [](InputTest& t) {
                    t.ClickRestart();
                    ASSERT_TRUE(t.Form().Imagelose->Visible());
                  },
                  TKey::Digit2,
                  0,
                  {2}},
        DigitCase{"3 with two left", twoLeft, TKey::Digit3, 0, {}},
        DigitCase{"2 with two left", twoLeft, TKey::Digit2, 0, {2}},
        DigitCase{"1 with the Copy menu open", [](InputTest& t) { t.RightClick(spot::Link()); }, TKey::Digit1, 0, {}}),
    NamedByWhat{});

TEST_F(InputTest, AHeldDigitKeyPicksOnce) {
  drive.KeyDown(TKey::Digit1);
  for (int i = 0; i < 5; ++i) drive.KeyDown(TKey::Digit1, 0, true);
  WaitOutPause();
  for (int i = 0; i < 5; ++i) drive.KeyDown(TKey::Digit1, 0, true);
  drive.KeyUp(TKey::Digit1);
  EXPECT_EQ(Picks, std::vector<int>{1});
}

// --- the keypad ---

struct KeypadCase {
  int digit;
  bool numLock;
  std::vector<int> picks;
  // The card button that has the focus afterwards ("1", "2" or "3"), when nothing is picked.
  const char* focus;
};
void PrintTo(const KeypadCase& c, std::ostream* os) {
  *os << "keypad " << c.digit << (c.numLock ? " with NumLock" : " without NumLock");
}

class KeypadTest : public InputTest, public ::testing::WithParamInterface<KeypadCase> {};

// With NumLock on the keypad's 1, 2 and 3 pick as the main row's do; with it off its
// arrows move the focus among the card buttons and its other keys do nothing.
TEST_P(KeypadTest, NumLockDecidesBetweenDigitsAndArrows) {
  const KeypadCase& c = GetParam();
  FocusCardButton(2);  // on "2", between "1" and "3"
  drive.Key(KeypadKey(c.digit, c.numLock));
  EXPECT_EQ(Picks, c.picks);
  if (c.picks.empty()) {
    ASSERT_NE(Form().ActiveControl(), nullptr);
    EXPECT_EQ(static_cast<TButton*>(Form().ActiveControl())->Caption(), c.focus);
  }
}

// Without NumLock the keypad's keys are, from 0 to 9: Insert, End, Down, PgDn,
// Left, nothing, Right, Home, Up and PgUp.
const KeypadCase kKeypadCases[] = {
    {0, true, {}, "2"},  {1, true, {1}, ""},  {2, true, {2}, ""},  {3, true, {3}, ""},  {4, true, {}, "2"},
    {5, true, {}, "2"},  {6, true, {}, "2"},  {7, true, {}, "2"},  {8, true, {}, "2"},  {9, true, {}, "2"},
    {0, false, {}, "2"}, {1, false, {}, "2"}, {2, false, {}, "3"}, {3, false, {}, "2"}, {4, false, {}, "1"},
    {5, false, {}, "2"}, {6, false, {}, "3"}, {7, false, {}, "2"}, {8, false, {}, "1"}, {9, false, {}, "2"},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeypadTest, ::testing::ValuesIn(kKeypadCases),
                         [](const ::testing::TestParamInfo<KeypadCase>& info) {
                           return "Keypad" + std::to_string(info.param.digit) +
                                  (info.param.numLock ? "_NumLock" : "_NoNumLock");
                         });
