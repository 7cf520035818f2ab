// The card blink falling due at the same moment as the end of the computer's pause
// or the put-out of the highlights: every such moment the game can bring about,
// at both scales. Whatever the phase the blink was in, the player sees the lit
// cards out at that moment and lit again by the blink's next tick, half a second
// later; a lit phase never lasts longer than half a second.
#include <functional>
#include <string>
#include <tuple>

#include "tests/support/MainWindow.h"

namespace {

class BlinkTie : public MainWindow {
 public:
  explicit BlinkTie(int scale) : MainWindow(scale), t0_(Now()) {}
  // Lets time run to ms after start-up.
  void At(int64_t ms) { drive.Advance(t0_ + ms - Now()); }
  int64_t Start() const { return t0_; }

  void HoverCard(int k) { MoveTo(spot::Card(k)); }
  // The pointer reaches the button (which puts out the lit cards) 100 ms before
  // the click, so that a blink lit in between stays lit.
  void Restart() {
    MoveTo(spot::RestartButton());
    drive.Advance(100);
    Click(spot::RestartButton());
  }
  void NewGameClick() {
    MoveTo(spot::NewGameButton());
    Click(spot::NewGameButton());
  }

 private:
  int64_t t0_;
};

struct Tie {
  const char* Name;
  // Brings the tie about and returns its moment, in ms after start-up.
  std::function<int64_t(BlinkTie&)> Arrange;
  // Whether the blink's tick at that moment ends a lit phase (else a dark one).
  bool EndsLitPhase;
};

void PrintTo(const Tie& tie, std::ostream* os) { *os << tie.Name; }

// Moments are chosen past the start-up put-out (5 s) and so that no other tick of
// the pause or the put-out falls in the half second after the tie.
const Tie kTies[] = {
    {"StartUpPutOut", [](BlinkTie&) { return int64_t{5000}; }, true},
    {"RestartWithTheBlinkHeld",
     [](BlinkTie& w) {
       w.At(6000);
       w.HoverCard(2);
       w.Restart();  // the blink starts again with the pause
       return int64_t{8100};
     },
     true},
    {"RoundWon",
     [](BlinkTie& w) {
       w.At(6000);
       w.WinRound();
       return w.Now() - w.Start() + kComputerPause;
     },
     true},
    // A restart, like a pick, puts out the lit cards: with the blink running on, the
    // pause that follows always ends with a lit phase.
    {"RestartOnTheBlinksGrid",
     [](BlinkTie& w) {
       w.At(6900);
       w.Restart();
       return int64_t{9000};
     },
     true},
    {"KeyPickOnTheBlinksGrid",
     [](BlinkTie& w) {
       w.At(7000);
       w.drive.Key(TKey::Digit2);
       return int64_t{9000};
     },
     true},
    {"NewGameOneSecondBeforeThePauseEnds",
     [](BlinkTie& w) {
       w.At(6000);
       w.PickCard(2);
       w.At(7000);
       w.NewGameClick();
       return int64_t{8000};
     },
     true},
    {"NewGameHalfASecondBeforeThePauseEnds",
     [](BlinkTie& w) {
       w.At(6000);
       w.PickCard(2);
       w.At(7500);
       w.NewGameClick();
       return int64_t{8000};
     },
     false},
    {"RestartOneSecondBeforeThePauseEnds",
     [](BlinkTie& w) {
       w.At(6000);
       w.PickCard(2);
       w.At(6900);
       w.Restart();
       return int64_t{8000};
     },
     true},
    {"RestartHalfASecondBeforeThePauseEnds",
     [](BlinkTie& w) {
       w.At(6000);
       w.PickCard(2);
       w.At(7400);
       w.Restart();
       return int64_t{8000};
     },
     false},
    {"NewGameOneSecondBeforeThePutOut",
     [](BlinkTie& w) {
       w.At(6000);
       w.HoverCard(2);
       w.At(10000);
       w.NewGameClick();
       return int64_t{11000};
     },
     true},
    {"NewGameHalfASecondBeforeThePutOut",
     [](BlinkTie& w) {
       w.At(6000);
       w.HoverCard(2);
       w.At(10500);
       w.NewGameClick();
       return int64_t{11000};
     },
     false},
    {"RestartOneSecondBeforeThePutOut",
     [](BlinkTie& w) {
       w.At(6000);
       w.HoverCard(2);
       w.At(9900);
       w.Restart();
       return int64_t{11000};
     },
     true},
    {"RestartHalfASecondBeforeThePutOut",
     [](BlinkTie& w) {
       w.At(6000);
       w.HoverCard(2);
       w.At(10400);
       w.Restart();
       return int64_t{11000};
     },
     false},
};

class BlinkTieTest : public ::testing::TestWithParam<std::tuple<Tie, int>> {};

TEST_P(BlinkTieTest, TheLitCardsAreSeenOutThenLitByTheNextTick) {
  const auto& [tie, scale] = GetParam();
  BlinkTie w(scale);
  TMainForm& form = *MainForm;
  const int64_t tie_at = tie.Arrange(w);
  const int64_t due = w.Start() + tie_at;

  // The row brings about what it says: the blink and a slower timer due together.
  ASSERT_TRUE(form.Timerstart->Enabled());
  ASSERT_LE(form.Timerstart->DueMs(), due);
  ASSERT_EQ((due - form.Timerstart->DueMs()) % form.Timerstart->Interval(), 0) << "the blink is off the tie's grid";
  const bool pauseEnds = form.Timerdator->Enabled() && form.Timerdator->DueMs() == due;
  const bool putOut = form.Timerslackkort->Enabled() && form.Timerslackkort->DueMs() == due;
  ASSERT_TRUE(pauseEnds || putOut) << "nothing but the blink is due at " << tie_at;
  for (const TTimer* other : {form.Timerdator, form.Timerslackkort}) {
    if (other->Enabled() && other->DueMs() != due) {
      ASSERT_GT(other->DueMs(), due + 500) << other->Name;
    }
  }

  w.At(tie_at - 250);
  ASSERT_EQ(form.Imagekort11->Visible(), tie.EndsLitPhase) << "the blink is not in the phase the row names";
  w.At(tie_at);
  EXPECT_FALSE(form.Imagekort11->Visible()) << "the lit cards are not put out at the tie";
  EXPECT_FALSE(form.imagekort22->Visible());
  EXPECT_FALSE(form.Imagekort33->Visible());
  w.At(tie_at + 499);
  EXPECT_FALSE(form.Imagekort11->Visible()) << "the put-out is not seen for the half second";
  w.At(tie_at + 500);
  EXPECT_TRUE(form.Imagekort11->Visible()) << "the blink's next tick does not light the cards";
  EXPECT_TRUE(form.Timerstart->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Ties, BlinkTieTest, ::testing::Combine(::testing::ValuesIn(kTies), ::testing::Values(1, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<Tie, int>>& info) {
                           return std::string(std::get<0>(info.param).Name) + "AtScale" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
