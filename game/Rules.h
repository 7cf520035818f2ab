// The rules of a round, on the game state: what a take leaves, who moves, the end
// of a round and the level table. Nothing here knows a control; the main window
// shows what these leave.
#pragma once

#include <cstdint>

#include "game/State.h"

// Slot 27 is the last stick (the level's predator), slot 26 the goal before it.
constexpr int32_t kLastStick = kStickCount - 1;
constexpr int32_t kGoalStick = kStickCount - 2;
// A take is one, two or three sticks.
constexpr int32_t kMostTaken = 3;
// Levels 1 to 5 have pictures and a ladder panel of their own; every level above 5
// plays like level 5 and keeps its pictures.
constexpr int32_t kPictureLevels = 5;

// The index of the first stick of a round at this level: 21, 16, 10, 5, then 0.
int32_t LevelStartIndex(int32_t level);
bool LevelHasOwnPictures(int32_t level);

int32_t SticksLeft();
bool StickOnBoard(int32_t slot);
// Whether n sticks (1 to 3) can still be taken.
bool TakeFits(int32_t n);
// The last stick is gone: the player took it, or gave up the round.
bool LastStickGone();

// Takes n sticks from the front of the row, never past the last one.
void TakeFromFront(int32_t n);
// The player's take of PlayerChoice sticks (nothing unless it is 1 to 3). Leaves
// ComputerToMove 1 when the last stick is still there for the computer to answer.
void TakeChosenSticks();
// "Restart level": the last stick is removed, so the round counts as lost.
void GiveUpRound();
// A won round raises the level by one.
void RaiseLevel();
// The next round of the current level: its sticks back on the board.
void StartRound();
// Level 1 with its seven sticks; the player's last choice and whose move it was stay.
void StartNewGame();
