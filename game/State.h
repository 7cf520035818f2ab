// The game state: one game per process, all zero until the first new game.
#pragma once

#include <cstdint>

constexpr int kStickCount = 28;

// Slot i holds i+1 while stick i is on the board and 0 once it is taken.
extern int32_t Sticks[kStickCount];
// Sticks taken so far, which is also the index of the first stick on the board.
extern int32_t TakenCount;
// 1 while the computer is to answer the player's take.
extern int32_t ComputerToMove;
// The number of sticks the player asked for (1 to 3), 0 once the computer moved.
extern int32_t PlayerChoice;
extern int32_t Level;
