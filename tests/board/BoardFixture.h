// The main window on the headless backend, driven the way a player drives it:
// the pointer at window coordinates and time on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app/MainForm.h"
#include "game/State.h"
#include "toolkit/Application.h"
#include "toolkit/Headless.h"

// Where things are, in window coordinates.
namespace where {
// The board panel's corner, and the card strip's.
constexpr TPoint kBoard{8, 8};
constexpr TPoint kStrip{16, 225};
constexpr int kRowTops[4] = {8, 112, 344, 448};

// The middle of stick i (0-based), or any point of it.
inline TPoint Stick(int i, int dx = 50, int dy = 50) {
  return {kBoard.X + 8 + 99 * (i % 7) + dx, kBoard.Y + kRowTops[i / 7] + dy};
}
// The middle of card place k (1, 2 or 3).
inline TPoint Card(int k) {
  constexpr int lefts[3] = {-1, 230, 461};
  return {kStrip.X + lefts[k - 1] + 116, kStrip.Y + 60};
}
constexpr TPoint kRestartButton{520 + 93, 584 + 18};
constexpr TPoint kNewButton{520 + 94, 621 + 16};
constexpr TPoint kLogo{100, 620};
// A board margin, where only the board's backdrop lies.
constexpr TPoint kBoardMargin{kBoard.X + 3, kBoard.Y + 3};
// Bare window background, which has no handler.
constexpr TPoint kBareWindow{722, 300};
}  // namespace where

class BoardTest : public ::testing::Test {
 protected:
  BoardTest() {
    app.Initialize(platform);
    app.CreateForm(MainForm);
    drive.Start();
  }

  TMainForm& F() { return *MainForm; }
  int64_t Now() { return platform.NowMs(); }

  void MoveTo(TPoint p) { drive.MoveTo(p.X, p.Y); }
  void Click(TPoint p) { drive.Click(p.X, p.Y); }
  void PickCard(int k) { Click(where::Card(k)); }

  int Left() const { return kStickCount - TakenCount; }

  // Lets time pass in steps until the condition holds; fails after the limit.
  template <class Cond>
  bool AdvanceUntil(Cond cond, int64_t limitMs = 5000, int64_t stepMs = 50) {
    for (int64_t t = 0; t <= limitMs; t += stepMs) {
      if (cond()) return true;
      drive.Advance(stepMs);
    }
    return cond();
  }

  // Waits out a pending computer's pause.
  void WaitOutPause() {
    ASSERT_TRUE(AdvanceUntil([&] { return !F().Timerdator->Enabled(); }, 2100));
  }

  // Plays the current round to a win: leave the computer one more than a multiple
  // of four, whatever it takes. Ends right after the winning pick.
  void WinRound() {
    const int level = Level;
    for (int move = 0; move < 20 && Level == level; ++move) {
      WaitOutPause();
      int take = (Left() - 1) % 4;
      ASSERT_NE(take, 0) << "the computer left a losing count";
      PickCard(take);
    }
    ASSERT_EQ(Level, level + 1);
  }

  // Stick widths of the given entries.
  std::vector<int> Widths(int from, int to) {
    std::vector<int> w;
    for (int i = from; i <= to; ++i) w.push_back(StickSlots[i].Image->Width());
    return w;
  }

  HeadlessPlatform platform;
  TApplication app;
  HeadlessDriver drive{platform, app};
};
