// The game state: one game per process, all zero until the first new game.
#pragma once

#include <cstdint>

class TImage;

constexpr int kStickCount = 28;

// One stick on the board: the picture control that draws it, and whether it is
// on the board (1) or taken (0). The row animation reads this table.
struct TStickSlot {
  TImage* Image;
  int32_t Shown;
};

// Slot i holds i+1 while stick i is on the board and 0 once it is taken.
extern int32_t Sticks[kStickCount];
// Sticks taken so far, which is also the index of the first stick on the board.
extern int32_t TakenCount;
// 1 while the computer is to answer the player's take.
extern int32_t ComputerToMove;
// The number of sticks the player asked for (1 to 3), 0 once the computer moved.
extern int32_t PlayerChoice;
extern int32_t Level;
extern TStickSlot StickSlots[kStickCount];

// Levels 1 to 5 start with 7, 12, 18, 23 and 28 sticks: the index of the first
// stick of a round. Every level above 5 plays like level 5.
constexpr int32_t kLevelStartIndex[5] = {21, 16, 10, 5, 0};
constexpr int32_t kPictureLevels = 5;

constexpr int32_t LevelStartIndex(int32_t level) {
  return level >= 1 && level <= kPictureLevels ? kLevelStartIndex[level - 1] : 0;
}
