/*
 * Plays a round on the shared state as a row emptied from the front, TakenCount marking where the
 * remaining sticks begin.
 */
#include "game/Rules.h"

#include <algorithm>

namespace {

// Levels 1 to 5 start with 7, 12, 18, 23 and 28 sticks.
constexpr int32_t kLevelStartIndex[kPictureLevels] = {21, 16, 10, 5, 0};

// Puts every stick from the slot on back on the board.
void FillFrom(int32_t first) {
  for (int32_t i = first; i < kStickCount; ++i) Sticks[i] = i + 1;
}

}  // namespace

int32_t LevelStartIndex(int32_t level) { return LevelHasOwnPictures(level) ? kLevelStartIndex[level - 1] : 0; }

bool LevelHasOwnPictures(int32_t level) { return level >= 1 && level <= kPictureLevels; }

int32_t SticksLeft() { return kStickCount - TakenCount; }

bool StickOnBoard(int32_t slot) { return Sticks[slot] != 0; }

// Takes go front to back, so a filled slot 28 - n means n sticks remain: for 3, slot 25.
bool TakeFits(int32_t n) { return StickOnBoard(kStickCount - n); }

bool LastStickGone() { return !StickOnBoard(kLastStick); }

void TakeFromFront(int32_t n) {
  n = std::clamp(n, 0, SticksLeft());
  for (int32_t i = TakenCount; i < TakenCount + n; ++i) Sticks[i] = 0;
  TakenCount += n;
}

void TakeChosenSticks() {
  const int32_t n = PlayerChoice >= 1 && PlayerChoice <= kMostTaken ? PlayerChoice : 0;
  if (n == 0) {
    ComputerToMove = 0;
    return;
  }
  TakeFromFront(n);
  ComputerToMove = LastStickGone() ? 0 : 1;
}

// TakenCount is unchanged, so SticksLeft still counts this stick.
void GiveUpRound() { Sticks[kLastStick] = 0; }

void RaiseLevel() { ++Level; }

// From level 1 up the start index never grows, so slots before it are already 0 and need no
// clearing: 21, then 16.
void StartRound() {
  TakenCount = LevelStartIndex(Level);
  FillFrom(TakenCount);
}

void StartNewGame() {
  FillFrom(0);
  TakenCount = LevelStartIndex(1);
  Level = 1;
  std::fill(Sticks, Sticks + TakenCount, 0);
}
