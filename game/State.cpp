/*
 * Defines the storage that the rules and the computer opponent share.
 */
#include "game/State.h"

int32_t Sticks[kStickCount];
int32_t TakenCount;
int32_t ComputerToMove;
int32_t PlayerChoice;
int32_t Level;
