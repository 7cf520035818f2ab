// A running game on the headless backend, driven like a player would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "game/State.h"
#include "toolkit/Application.h"
#include "toolkit/Headless.h"

// Window coordinates of the things a player clicks.
namespace spot {
// The card strip lies at (16, 225): the board at (8, 8), the strip at (8, 217) in it.
constexpr int kCardY = 225 + 60;
constexpr int kCardX[4] = {0, 16 + 115, 16 + 345, 16 + 576};  // cards 1, 2, 3
// The painted buttons over the logo strip.
constexpr int kRestartX = 610, kRestartY = 600;
constexpr int kNewX = 610, kNewY = 637;
}  // namespace spot

constexpr int64_t kComputerPause = 2000;

class GameTest : public ::testing::Test {
 public:
  GameTest() {
    // A fresh process starts with every game global at zero.
    for (int32_t& s : Sticks) s = 0;
    for (TStickSlot& s : StickSlots) s = {nullptr, 0};
    TakenCount = ComputerToMove = PlayerChoice = Level = 0;
    app.Initialize(platform);
    app.CreateForm(MainForm);
    drive.Start();
  }

  TMainForm& Form() { return *MainForm; }
  int SticksLeft() const { return kStickCount - TakenCount; }

  // A click on choice card k (1, 2 or 3) where the player sees it.
  void PickCard(int k) { drive.Click(spot::kCardX[k], spot::kCardY); }
  void EndPause() { drive.Advance(kComputerPause); }
  void ClickRestart() { drive.Click(spot::kRestartX, spot::kRestartY); }
  void ClickNewGame() { drive.Click(spot::kNewX, spot::kNewY); }

  // Which of the cards 1 to 3 are offered, as "1", "12", "123" or "".
  std::string OfferedCards() {
    std::string s;
    if (Form().Imagekort1->Visible()) s += '1';
    if (Form().Imagekort2->Visible()) s += '2';
    if (Form().Imagekort3->Visible()) s += '3';
    return s;
  }
  std::string OfferedButtons() {
    std::string s;
    if (Form().valett->Visible()) s += '1';
    if (Form().valtva->Visible()) s += '2';
    if (Form().valtre->Visible()) s += '3';
    return s;
  }

  // The take that leaves the computer one more than a multiple of four.
  int WinningTake() const { return (SticksLeft() + 3) % 4; }

  // Plays a round of the current level to a win, always leaving 4k+1; the
  // computer's random takes come from `random`.
  void WinRound(std::vector<int> random = {}) {
    drive.GetPlatform().ScriptRandom(std::move(random));
    const int32_t level = Level;
    while (Level == level) {
      const int take = WinningTake();
      ASSERT_GE(take, 1) << "no winning take with " << SticksLeft() << " left";
      PickCard(take);
      EndPause();
    }
  }

  HeadlessPlatform platform;
  TApplication app;
  HeadlessDriver drive{platform, app};
};

inline bool SamePicture(const TImage* a, const TImage* b) {
  return a->Picture().HasGraphic() && b->Picture().HasGraphic() && *a->Picture().Bitmap() == *b->Picture().Bitmap();
}
