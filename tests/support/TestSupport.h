// What every test folder shares: an application on the headless backend, driven
// the way a player drives it (the pointer at window coordinates, time on the
// virtual clock), and the points a player aims at, worked out from the controls'
// own places in the layout that is loaded. No test keeps a table of coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/MainForm.h"
#include "game/Rules.h"
#include "toolkit/Application.h"
#include "toolkit/Headless.h"
#include "ui/UrlLabel.h"

// --- points in a control, in window coordinates ---

// The point (dx, dy) from the control's top-left corner.
inline TPoint PointIn(const TControl& c, int dx, int dy) {
  const TPoint o = c.WindowOrigin();
  return {o.X + dx, o.Y + dy};
}
// The middle of the control.
inline TPoint MiddleOf(const TControl& c) { return PointIn(c, c.Width() / 2, c.Height() / 2); }
// The middle of item i of the window's open popup menu.
inline TPoint MiddleOfMenuItem(const TForm& form, size_t i) {
  const TRect r = form.PopupItemRect(i);
  return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
}

// --- an application on the headless backend ---

// At scale 2 the player aims at the window's device pixels: a point in layout
// units becomes the lower right of the four pixels that show it.
template <class PlatformT = HeadlessPlatform>
struct HeadlessRun {
  explicit HeadlessRun(int scale = 1) {
    platform.SetScale(scale);
    app.Initialize(platform);
  }

  TPoint Device(TPoint p) const {
    const int k = platform.Scale();
    return {p.X * k + k / 2, p.Y * k + k / 2};
  }
  void MoveTo(TPoint p) { drive.MoveTo(Device(p).X, Device(p).Y); }
  void Press(TPoint p) { drive.Press(Device(p).X, Device(p).Y); }
  void Release(TPoint p) { drive.Release(Device(p).X, Device(p).Y); }
  void Click(TPoint p) { drive.Click(Device(p).X, Device(p).Y); }
  void DoubleClick(TPoint p) { drive.DoubleClick(Device(p).X, Device(p).Y); }
  void RightClick(TPoint p) { drive.RightClick(Device(p).X, Device(p).Y); }
  int64_t Now() { return platform.NowMs(); }

  // Lets time pass in steps until the condition holds; false if it never does
  // within the limit.
  template <class Cond>
  bool AdvanceUntil(Cond cond, int64_t limitMs = 5000, int64_t stepMs = 50) {
    for (int64_t t = 0; t <= limitMs; t += stepMs) {
      if (cond()) return true;
      drive.Advance(stepMs);
    }
    return cond();
  }

  PlatformT platform;
  TApplication app;
  HeadlessDriver drive{platform, app};
};

// --- the main window ---

// Where the player points in the main window, from its controls.
namespace spot {
// Card place k (1, 2 or 3): the card, its lit card and its dimmed face lie there.
inline TPoint Card(int k) {
  const TImage* cards[] = {MainForm->Imagekort1, MainForm->Imagekort2, MainForm->Imagekort3};
  return MiddleOf(*cards[k - 1]);
}
// The picture buttons over the logo; their lit pictures lie over them.
inline TPoint RestartButton() { return MiddleOf(*MainForm->imagestart2); }
inline TPoint NewGameButton() { return MiddleOf(*MainForm->Imagenew2); }
// The logo, left of the picture buttons.
inline TPoint Logo() { return PointIn(*MainForm->Imagelogo, 92, 36); }
// A margin of the board, where only the board's backdrop lies.
inline TPoint BoardMargin() { return PointIn(*MainForm->PanelSpel, 3, 3); }
// Bare window background between the board and the ladder, which has no handler.
inline TPoint BareWindow() { return PointIn(*MainForm->PanelSpel, MainForm->PanelSpel->Width() + 4, 292); }
// The middle of the link label's text.
inline TPoint Link() { return MiddleOf(*MainForm->UrlLabel1); }
// A point of stick i (0-based), measured from its top-left corner.
inline TPoint Stick(int i, int dx = 50, int dy = 50) { return PointIn(*StickSlots[i].Image, dx, dy); }
}  // namespace spot

// A named point of the main window, for tables of cases written before the window exists.
struct Place {
  const char* Name;
  TPoint (*Where)();
};
inline void PrintTo(const Place& place, std::ostream* os) { *os << place.Name; }
// Names the instances of a suite of places after them.
inline std::string PlaceName(const ::testing::TestParamInfo<Place>& info) { return info.param.Name; }

constexpr int64_t kComputerPause = 2000;

// Every game global at zero, as a fresh process starts.
inline void ResetGameState() {
  for (int32_t& s : Sticks) s = 0;
  for (TStickSlot& s : StickSlots) s = {nullptr, 0};
  TakenCount = ComputerToMove = PlayerChoice = Level = 0;
}

// The main window of a fresh process, shown, on the headless backend.
class MainWindow : public HeadlessRun<> {
 public:
  explicit MainWindow(int scale = 1) : HeadlessRun<>(scale) {
    ResetGameState();
    app.CreateForm(MainForm);
    drive.Start();
  }

  TMainForm& Form() { return *MainForm; }

  // A click on choice card k (1, 2 or 3) where the player sees it.
  void PickCard(int k) { Click(spot::Card(k)); }
  void ClickRestart() { Click(spot::RestartButton()); }
  void ClickNewGame() { Click(spot::NewGameButton()); }
  // The computer's pause, in full.
  void EndPause() { drive.Advance(kComputerPause); }
  // Waits out a pending computer's pause.
  void WaitOutPause() {
    ASSERT_TRUE(AdvanceUntil([&] { return !Form().Timerdator->Enabled(); }, kComputerPause + 100));
  }

  // Which of the cards 1 to 3, and of the push buttons, are offered: "1", "12", "123" or "".
  std::string OfferedCards() { return Offered({Form().Imagekort1, Form().Imagekort2, Form().Imagekort3}); }
  std::string OfferedButtons() { return Offered({Form().valett, Form().valtva, Form().valtre}); }

  // The take that leaves the computer one more than a multiple of four.
  int WinningTake() const { return (SticksLeft() + 3) % 4; }

  // Plays the current round to a win, always leaving 4k+1, whatever the computer
  // takes; its random takes come from `random`. Ends right after the winning pick.
  void WinRound(std::vector<int> random = {}) {
    platform.ScriptRandom(std::move(random));
    const int32_t level = Level;
    for (int move = 0; move < 20 && Level == level; ++move) {
      WaitOutPause();
      const int take = WinningTake();
      ASSERT_GE(take, 1) << "no winning take with " << SticksLeft() << " left";
      PickCard(take);
    }
    ASSERT_EQ(Level, level + 1);
  }

  // Stick widths of the entries from .. to.
  std::vector<int> Widths(int from, int to) {
    std::vector<int> w;
    for (int i = from; i <= to; ++i) w.push_back(StickSlots[i].Image->Width());
    return w;
  }

 private:
  static std::string Offered(std::initializer_list<const TControl*> choices) {
    std::string s;
    int n = 1;
    for (const TControl* c : choices) {
      if (c->Visible()) s += std::to_string(n);
      ++n;
    }
    return s;
  }
};

class MainWindowTest : public ::testing::Test, public MainWindow {};

inline bool SamePicture(const TImage* a, const TImage* b) {
  return a->Picture().HasGraphic() && b->Picture().HasGraphic() && *a->Picture().Bitmap() == *b->Picture().Bitmap();
}

// The suites of the rule tests (tests/game) and the board tests (tests/board).
using GameTest = MainWindowTest;
using BoardTest = MainWindowTest;
