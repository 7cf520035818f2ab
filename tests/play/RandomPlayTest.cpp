// Long random play through the real window: pointer moves, presses and releases
// (held across keys, popup menus and time), double clicks, keys tapped and held,
// a stopped program, and the clock, from fixed seeds. After every step the board
// must still tell the truth about the game, and the status line a screen reader
// hears must have told every take that led to the count it tells.
//
// QUILLOCK_FUZZ_EVENTS (steps per seed), QUILLOCK_FUZZ_SEEDS (how many seeds) and
// QUILLOCK_FUZZ_SEED (the first seed) make it run longer or replay one seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/MainWindow.h"
#include "toolkit/AccessibleTree.h"

namespace {

// The sanitizers make every step several times slower: fewer steps keep the run
// as short.
#if defined(__SANITIZE_ADDRESS__)
constexpr int64_t kDefaultSteps = 800;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int64_t kDefaultSteps = 800;
#else
constexpr int64_t kDefaultSteps = 1500;
#endif
#else
constexpr int64_t kDefaultSteps = 1500;
#endif

int64_t Setting(const char* name, int64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoll(text, nullptr, 10) : fallback;
}

// A small generator of our own, so that a seed replays the same play everywhere.
class Rng {
 public:
  // Neighbouring seeds start far apart, not one step along the same stream.
  explicit Rng(uint64_t seed) : state_(Mix(seed)) {}
  uint64_t Next() { return Mix(state_ += 0x9E3779B97F4A7C15ULL); }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  static uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  uint64_t state_;
};

// What the status line tells a screen reader, each text in turn as it is told.
class StatusHeard : public AccessibleListener {
 public:
  void Changed(const AccessibleNode& before, const AccessibleNode& after) override {
    if (after.Role == AccessibleRole::Status && before.Id >= 0 && before.Text != after.Text) Told.push_back(after.Text);
  }
  std::vector<std::string> Told;
};

// The count a status text tells ("7 sticks left"), or -1.
int CountTold(const std::string& text) {
  const size_t at = text.find(" left.");
  if (at == std::string::npos) return -1;
  const size_t word = text.rfind(' ', text.rfind(' ', at - 1) - 1);
  return std::atoi(text.c_str() + (word == std::string::npos ? 0 : word + 1));
}

// The sticks a status text says were taken: "You take 2.", "The computer takes 1."
int TakesTold(const std::string& text) {
  int sum = 0;
  for (const char* who : {"You take ", "The computer takes "}) {
    for (size_t at = text.find(who); at != std::string::npos; at = text.find(who, at + 1)) {
      const char* n = text.c_str() + at + std::string(who).size();
      if (*n >= '1' && *n <= '3') sum += *n - '0';
    }
  }
  return sum;
}

// Only reached while a button is held: the pointer left the window.
const TPoint kOutside[] = {{-20, 300}, {1100, 280}, {500, -15}, {400, 800}};

const TKey kKeys[] = {TKey::Tab, TKey::Tab,  TKey::Space,  TKey::Enter,  TKey::Escape, TKey::Left,   TKey::Right,
                      TKey::Up,  TKey::Down, TKey::Digit1, TKey::Digit2, TKey::Digit3, TKey::Digit1, TKey::Other};

const char* KeyName(TKey k) {
  switch (k) {
    case TKey::Tab: return "Tab";
    case TKey::Enter: return "Enter";
    case TKey::Space: return "Space";
    case TKey::Escape: return "Escape";
    case TKey::Left: return "Left";
    case TKey::Right: return "Right";
    case TKey::Up: return "Up";
    case TKey::Down: return "Down";
    case TKey::Digit1: return "1";
    case TKey::Digit2: return "2";
    case TKey::Digit3: return "3";
    case TKey::Other: return "another key";
  }
  return "?";
}

// One window and one player, playing at random from a seed.
class RandomPlayer {
 public:
  explicit RandomPlayer(uint64_t seed) : rng_(seed) {
    ResetGameState();
    run_.app.CreateForm(MainForm);
    spots_ = Spots();
    std::vector<int> draws(100000);
    for (int& d : draws) d = rng_.Below(6);
    run_.platform.ScriptRandom(draws);
    WatchClicks();
    drive_->Start();
    run_.app.Accessibility()->Listen(&heard_);
    toldCount_ = CountTold(F().StatusText());
  }
  ~RandomPlayer() { run_.app.Accessibility()->Listen(nullptr); }
  RandomPlayer(const RandomPlayer&) = delete;
  RandomPlayer& operator=(const RandomPlayer&) = delete;

  // Plays steps, checking after each; returns the first broken rule, or "".
  std::string Play(int64_t steps) {
    Observe();
    for (step_ = 0; step_ < steps; ++step_) {
      RandomStep();
      std::string broken = fault_.empty() ? Check() : fault_;
      if (!broken.empty()) return broken;
    }
    return "";
  }

  // The last steps, for a report.
  std::string Recent() const {
    std::string s;
    for (const std::string& line : recent_) s += "    " + line + "\n";
    return s;
  }
  int64_t Step() const { return step_; }
  int32_t HighestLevel() const { return highest_; }

 private:
  TMainForm& F() { return *MainForm; }
  int Left() const { return SticksLeft(); }

  // Places a player aims at, from the controls that lie there, wherever they are.
  static TPoint Aim(const TControl* c, int dx, int dy) { return PointIn(*c, dx, dy); }
  std::vector<std::function<TPoint()>> Spots() {
    TMainForm& f = F();
    return {
        // the three card places, their corners and edges
        [] { return spot::Card(1); },
        [] { return spot::Card(2); },
        [] { return spot::Card(3); },
        [&f] { return Aim(f.Imagekort1, 5, 15); },
        [&f] { return Aim(f.Imagekort2, 94, 5); },
        [&f] { return Aim(f.Imagekort3, 213, 105); },
        // "Restart level", "New Game"
        &spot::RestartButton,
        &spot::NewGameButton,
        [&f] { return Aim(f.imagestart2, 20, 6); },
        // the logo, the board's margin, bare window
        &spot::Logo,
        &spot::BoardMargin,
        &spot::BareWindow,
        // sticks of the fourth row
        [] { return spot::Stick(26, 55, 50); },
        [] { return spot::Stick(27, 55, 50); },
        [] { return spot::Stick(21, 50, 50); },
        // sticks of other rows, the banner
        [] { return spot::Stick(16, 86, 48); },
        [] { return spot::Stick(12, 89, 0); },
        [] { return spot::Stick(0, 34, 44); },
        // the link label
        [&f] { return Aim(f.UrlLabel1, 7, 9); },
        [&f] { return Aim(f.UrlLabel1, 27, 13); },
        // the hint spot on the first ladder panel, the panel
        [&f] { return Aim(f.Image32, 9, 10); },
        [&f] { return Aim(f.Image32, 18, 25); },
        [&f] { return Aim(f.Panellev1, 100, 36); },
        // the ladder, the window's corners
        [&f] { return Aim(f.Panellevel, 122, 92); },
        [&f] { return Aim(&f, f.ClientWidth() - 1, f.ClientHeight() - 1); },
        [&f] { return Aim(&f, 0, 0); },
    };
  }

  void Note(const std::string& what) {
    recent_.push_back(std::to_string(step_) + ": " + what);
    if (recent_.size() > 25) recent_.pop_front();
  }

  // A click reaches only a control that can be seen and used; a pick asks for no
  // more than is left, and in the computer's pause (every card hidden) it comes
  // only through the blinking lit first card.
  void WatchClicks() {
    for (TComponent* c : F().Components()) {
      auto* control = dynamic_cast<TControl*>(c);
      if (control == nullptr || !control->OnClick) continue;
      int take = 0;
      for (auto [choice, k] : {std::pair<TControl*, int>{F().valett, 1},
                               {F().Imagekort1, 1},
                               {F().Imagekort11, 1},
                               {F().valtva, 2},
                               {F().Imagekort2, 2},
                               {F().imagekort22, 2},
                               {F().valtre, 3},
                               {F().Imagekort3, 3},
                               {F().Imagekort33, 3}})
        if (choice == control) take = k;
      control->OnClick = [this, control, take, click = control->OnClick](TObject* sender) {
        if (take == Left() || control == F().ButtonRestartLevel || control == F().Imagerestart) roundLost_ = true;
        if (fault_.empty()) {
          if (!control->Showing() || !control->Enabled())
            fault_ = "a click reached " + control->Name + ", which cannot be seen or used";
          else if (take > Left())
            fault_ = control->Name + " asked for " + std::to_string(take) + " with " + std::to_string(Left()) + " left";
          else if (take > 0 && !F().Imagekort1->Visible() && control != F().Imagekort11)
            fault_ = control->Name + " picked in the computer's pause";
        }
        click(sender);
      };
    }
  }

  // --- the player ---

  TPoint Spot() {
    TPoint p = spots_[rng_.Below(static_cast<int>(spots_.size()))]();
    if (rng_.Chance(50)) p = {p.X + rng_.Below(11) - 5, p.Y + rng_.Below(11) - 5};
    if (rng_.Chance(10)) p = {rng_.Below(F().ClientWidth()), rng_.Below(F().ClientHeight())};
    if (leftHeld_ && rng_.Chance(5)) p = kOutside[rng_.Below(static_cast<int>(std::size(kOutside)))];
    return p;
  }

  std::string At(TPoint p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

  void MoveTo(TPoint p) {
    drive_->MoveTo(p.X, p.Y, leftHeld_ ? TShiftState{ssLeft} : 0u);
    pointer_ = p;
  }

  void ReleaseLeft() {
    Note("release at " + At(pointer_));
    drive_->Release(pointer_.X, pointer_.Y);
    leftHeld_ = false;
  }

  void Click(TPoint p) {
    MoveTo(p);
    drive_->Press(p.X, p.Y);
    drive_->Release(p.X, p.Y);
  }

  void Advance(int64_t ms) {
    Note("wait " + std::to_string(ms) + " ms");
    drive_->Advance(ms);
  }

  void TapKey(TKey k, TShiftState shift) {
    Note(std::string(shift != 0 ? "Shift+" : "") + KeyName(k));
    drive_->Key(k, shift);
  }

  // The card that leaves the computer one more than a multiple of four, or card 1.
  void GoodPick() {
    int take = (Left() - 1) % 4;
    if (take == 0) take = 1;
    const TPoint card = spot::Card(take);
    Note("click card " + std::to_string(take));
    Click(card);
  }

  void RandomStep() {
    const int roll = rng_.Below(100);
    if (roll < 25) {
      const TPoint p = Spot();
      Note("move to " + At(p));
      MoveTo(p);
    } else if (roll < 33) {
      if (leftHeld_) {
        ReleaseLeft();
      } else {
        Note("press at " + At(pointer_));
        drive_->Press(pointer_.X, pointer_.Y);
        leftHeld_ = true;
      }
    } else if (roll < 43) {
      if (leftHeld_) {
        ReleaseLeft();
        return;
      }
      const TPoint p = Spot();
      Note("click at " + At(p));
      Click(p);
    } else if (roll < 46) {
      if (leftHeld_) {
        ReleaseLeft();
        return;
      }
      const TPoint p = rng_.Chance(50) ? Aim(F().Image32, 9, 10) : Spot();
      Note("double click at " + At(p));
      MoveTo(p);
      drive_->DoubleClick(p.X, p.Y);
    } else if (roll < 50) {
      const TPoint p = rng_.Chance(60) ? Aim(F().UrlLabel1, 7 + rng_.Below(30), 7 + rng_.Below(6)) : Spot();
      Note("right click at " + At(p));
      MoveTo(p);
      drive_->Press(p.X, p.Y, TMouseButton::mbRight);
      drive_->Release(p.X, p.Y, TMouseButton::mbRight);
    } else if (roll < 53) {
      if (F().OpenPopup() == nullptr || leftHeld_) return;
      const TRect item = F().PopupItemRect(0);
      Note("click the menu's Copy");
      Click({item.Left + 10, item.Top + 5});
    } else if (roll < 66) {
      const TKey k = kKeys[rng_.Below(static_cast<int>(std::size(kKeys)))];
      TapKey(k, k == TKey::Tab && rng_.Chance(30) ? TShiftState{ssShift} : 0u);
    } else if (roll < 72) {
      // A key held down: it goes down, repeats, and later comes up.
      if (heldKey_ == TKey::Other) {
        heldKey_ = kKeys[rng_.Below(static_cast<int>(std::size(kKeys)))];
        Note(std::string("hold ") + KeyName(heldKey_));
        drive_->KeyDown(heldKey_);
      } else if (rng_.Chance(60)) {
        Note(std::string("repeat ") + KeyName(heldKey_));
        drive_->KeyDown(heldKey_, 0, true);
      } else {
        Note(std::string("let go of ") + KeyName(heldKey_));
        drive_->KeyUp(heldKey_);
        heldKey_ = TKey::Other;
      }
    } else if (roll < 86) {
      static const int64_t kWaits[] = {1, 17, 50, 120, 300, 499, 500, 700, 1000, 1999, 2000, 2600, 5000};
      Advance(kWaits[rng_.Below(static_cast<int>(std::size(kWaits)))]);
    } else if (roll < 97) {
      if (leftHeld_) {
        ReleaseLeft();
        return;
      }
      GoodPick();
    } else if (!stopped_) {
      // The program is stopped a while; what the player does meanwhile waits.
      const int64_t ms = 100 + rng_.Below(4000);
      Note("stopped for " + std::to_string(ms) + " ms");
      drive_->Stop();
      stopped_ = true;
      drive_->Advance(ms);
      for (int n = rng_.Below(4); n > 0; --n) RandomStep();
      Note("continued");
      stopped_ = false;
      drive_->Continue();
    }
  }

  // --- the rules the board must keep ---

  // What the last check saw, to judge what a step changed.
  void Observe() {
    seenLevel_ = Level;
    seenWin_ = F().imagewin->Visible();
    seenLose_ = F().Imagelose->Visible();
    seenPause_ = F().Timerdator->Enabled();
    roundLost_ = false;
    if (Level > highest_) highest_ = Level;
  }

  std::string Check() {
    std::string broken = CheckRules();
    Observe();
    return broken;
  }

  std::string CheckRules() {
    TMainForm& f = F();
    std::ostringstream why;
    // The game state.
    if (Level < 1) return "level " + std::to_string(Level);
    if (TakenCount < LevelStartIndex(Level) || TakenCount > kStickCount - 1)
      return "taken " + std::to_string(TakenCount) + " at level " + std::to_string(Level);
    for (int i = 0; i < kStickCount; ++i) {
      const int32_t want = i < TakenCount ? 0 : i + 1;
      if (Sticks[i] != want) return "stick slot " + std::to_string(i) + " holds " + std::to_string(Sticks[i]);
    }
    // The sticks shown: a row that ends at the last stick. Outside the computer's
    // pause it is the row on the board; in it, the computer's take (1 to 3) may
    // still be shown.
    int firstShown = kStickCount;
    for (int i = kStickCount - 1; i >= 0 && StickSlots[i].Shown == 1; --i) firstShown = i;
    for (int i = 0; i < firstShown; ++i)
      if (StickSlots[i].Shown != 0) return "stick " + std::to_string(i) + " shown before the row";
    const int unshownTake = TakenCount - firstShown;
    if (f.Timerdator->Enabled() ? unshownTake < 0 || unshownTake > 3 : unshownTake != 0)
      return "the row shown starts at " + std::to_string(firstShown) + " with " + std::to_string(TakenCount) + " taken";
    for (int i = 0; i < kStickCount; ++i) {
      const int w = StickSlots[i].Image->Width();
      if (w < 0 || w > 100 || w % 10 != 0) return "stick " + std::to_string(i) + " is " + std::to_string(w) + " wide";
    }
    // The level's pictures on the sticks.
    const int pictures = Level < 5 ? Level : 5;
    TImage* const ordinary[] = {f.level1a, f.level2a, f.level3a, f.level4a, f.level5a};
    TImage* const goal[] = {f.level1b, f.level2b, f.level3b, f.level4b, f.level5b};
    TImage* const predator[] = {f.level1c, f.level2c, f.level3c, f.level4c, f.level5c};
    for (int i = 0; i < 26; ++i)
      if (StickSlots[i].Image->Picture().Shared() != ordinary[pictures - 1]->Picture().Shared())
        return "stick " + std::to_string(i) + " shows another level's picture";
    if (f.Image27->Picture().Shared() != goal[pictures - 1]->Picture().Shared() ||
        f.Image28->Picture().Shared() != predator[pictures - 1]->Picture().Shared())
      return "the last sticks show another level's pictures";

    // The cards and lit cards that can be seen or clicked.
    TImage* const cards[] = {f.Imagekort1, f.Imagekort2, f.Imagekort3};
    TImage* const lit[] = {f.Imagekort11, f.imagekort22, f.Imagekort33};
    TButton* const buttons[] = {f.valett, f.valtva, f.valtre};
    const bool offered = f.Imagekort1->Visible();
    for (int k = 1; k <= 3; ++k) {
      const bool fits = k <= Left();
      const std::string n = std::to_string(k);
      if (offered && cards[k - 1]->Visible() != fits) return "card " + n + " shown: " + (fits ? "no" : "yes");
      if (offered && buttons[k - 1]->Visible() != fits) return "button " + n + " shown: " + (fits ? "no" : "yes");
      if (!offered && (cards[k - 1]->Visible() || buttons[k - 1]->Visible()))
        return "card or button " + n + " shown in the computer's pause";
      // In the pause only the blink's lit first card may show, as it always did.
      if (lit[k - 1]->Visible() && (!fits || (!offered && k > 1)))
        return "lit card " + n + " shown with " + std::to_string(Left()) + " left" + (offered ? "" : " in the pause");
    }

    // The turn and result pictures.
    const bool computer = f.Imagecomputer->Visible();
    const bool win = f.imagewin->Visible();
    const bool lose = f.Imagelose->Visible();
    if (!offered && (!computer || !f.Timerdator->Enabled())) return "the cards are hidden, but not for the computer";
    if ((computer || win || lose) && !f.Timerdator->Enabled()) return "a result picture outlived the pause";
    if (win && lose) return "the win and the lose pictures both show";
    if (win && (!computer || Level < 2)) return "the win picture without the computer's last take";
    if (Level != seenLevel_ && Level != seenLevel_ + 1 && Level != 1)
      return "the level went from " + std::to_string(seenLevel_) + " to " + std::to_string(Level);
    // A round won in a pause already running keeps that pause's tick, which hides the
    // win picture; the tick may come in the same step (a click that waited while the
    // program was stopped goes before the overdue tick).
    const bool pauseEnded = seenPause_ && !f.Timerdator->Enabled();
    if (Level == seenLevel_ + 1 && !win && !lose && !pauseEnded) return "a level was won without the win picture";
    if (win && !seenWin_ && Level != seenLevel_ + 1) return "the win picture came without a won round";
    if (lose && !seenLose_ && !roundLost_) return "the lose picture came without a lost round";
    return CheckTold();
  }

  // Within a round, each text of the status tells the takes since the last one:
  // the count it told before, less the takes it tells now, is the count it tells.
  std::string CheckTold() {
    std::vector<std::string> told = std::exchange(heard_.Told, {});
    for (const std::string& text : told) {
      const int count = CountTold(text);
      const std::string head = text.substr(0, text.find(" left.") + 1);
      if (text.find("Level ") != std::string::npos) {
        toldCount_ = count;  // a new round
      } else if (head == toldHead_) {
        // The same board told again (with the hint line's remark, or without it).
      } else if (toldCount_ - TakesTold(text) != count) {
        return "the status told \"" + text + "\" after telling " + std::to_string(toldCount_) + " left";
      } else {
        toldCount_ = count;
      }
      toldHead_ = head;
    }
    if (!told.empty() && toldCount_ != Left() && !F().Timerdator->Enabled())
      return "the status tells " + std::to_string(toldCount_) + " left with " + std::to_string(Left()) + " left";
    return "";
  }

  Rng rng_;
  HeadlessRun<> run_;
  HeadlessDriver* const drive_ = &run_.drive;
  std::vector<std::function<TPoint()>> spots_;
  TPoint pointer_{0, 0};
  bool leftHeld_ = false;
  TKey heldKey_ = TKey::Other;
  bool stopped_ = false;
  // A pick of the last stick or a restart of the level since the last check.
  bool roundLost_ = false;
  int64_t step_ = 0;
  std::string fault_;
  std::deque<std::string> recent_;
  int32_t seenLevel_ = 0;
  bool seenWin_ = false;
  bool seenLose_ = false;
  bool seenPause_ = false;
  int32_t highest_ = 0;
  StatusHeard heard_;
  int toldCount_ = -1;    // the count the status last told
  std::string toldHead_;  // and its text up to the count
};

TEST(RandomPlay, TheBoardKeepsTheRulesWhateverThePlayerDoes) {
  const int64_t steps = Setting("QUILLOCK_FUZZ_EVENTS", kDefaultSteps);
  const int64_t seeds = Setting("QUILLOCK_FUZZ_SEEDS", 4);
  const int64_t first = Setting("QUILLOCK_FUZZ_SEED", 1);
  int32_t highest = 0;
  for (int64_t seed = first; seed < first + seeds; ++seed) {
    RandomPlayer player(static_cast<uint64_t>(seed));
    const std::string broken = player.Play(steps);
    ASSERT_EQ(broken, "") << "seed " << seed << ", step " << player.Step()
                          << "; replay with QUILLOCK_FUZZ_SEED=" << seed
                          << " QUILLOCK_FUZZ_SEEDS=1 QUILLOCK_FUZZ_EVENTS=" << player.Step() + 1
                          << "\n  the last steps:\n"
                          << player.Recent();
    highest = std::max(highest, player.HighestLevel());
  }
  // The play reaches beyond the first level, or it tests little.
  EXPECT_GE(highest, 2);
}

}  // namespace
