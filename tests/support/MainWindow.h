// The main window's test support: the game's main window of a fresh process on the
// toolkit's harness (tests/support/Harness.h), the steps a player takes in it, and
// the points a player aims at (tests/support/MainWindowSpots.h). No test keeps a
// table of coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/MainWindowSpots.h"
#include "ui/UrlLabel.h"

// A named point of the main window, for tables of cases written before the window exists.
struct Place {
  const char* Name;
  TPoint (*Where)();
};
inline void PrintTo(const Place& place, std::ostream* os) { *os << place.Name; }
// Names the instances of a suite of places after them.
inline std::string PlaceName(const ::testing::TestParamInfo<Place>& info) { return info.param.Name; }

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

// The suites of the rule tests (tests/mainwindow) and the board tests (tests/board).
using GameTest = MainWindowTest;
using BoardTest = MainWindowTest;
