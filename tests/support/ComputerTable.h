// The computer's table as the rules give it, for the tests of the model and of the
// main window that shows its answers.
#pragma once

#include <string>
#include <vector>

#include "game/Computer.h"

struct ExpectedRow {
  int Slot;        // the first non-zero slot from 8 on
  int Take;        // 0: random
  int RandomFrom;  // a random take is RandomFrom .. 3
  const char* Remark;
  Alarm Effect;
};

inline const std::string kSaid = "... And Duzedodoza Said To You: ";

inline const ExpectedRow kExpectedTable[] = {
    {8, 0, 1, "I am Nice And Take Random Sticks...", Alarm::StopAndHide},
    {9, 2, 0, nullptr, Alarm::Blinks},
    {10, 1, 0, nullptr, Alarm::Blinks},
    {11, 0, 1, "Good Play So Far!", Alarm::StopAndHide},
    {12, 0, 1, "I am Nice And Take Random Sticks...", Alarm::StopAndHide},
    {13, 2, 0, nullptr, Alarm::Blinks},
    {14, 1, 0, nullptr, Alarm::Blinks},
    {15, 0, 1, "Very Good Play!", Alarm::StopOnly},
    {16, 0, 2, "I am Nice And Take Random Sticks", Alarm::StopOnly},
    {17, 2, 0, nullptr, Alarm::Blinks},
    {18, 1, 0, nullptr, Alarm::Blinks},
    {19, 0, 1, "Are You An Expert On This Game?", Alarm::StopAndHide},
    {20, 3, 0, nullptr, Alarm::Blinks},
    {21, 2, 0, nullptr, Alarm::Blinks},
    {22, 1, 0, nullptr, Alarm::Blinks},
    {23, 0, 1, "Awesome Play! Applause!", Alarm::StopAndHide},
    {24, 3, 0, nullptr, Alarm::Blinks},
    {25, 2, 0, nullptr, Alarm::Blinks},
    {26, 1, 0, nullptr, Alarm::Blinks},
    {27, 1, 0, "Oh No! I Loose!", Alarm::StopAndHide},
};

// The positions a row answers: row 8 serves every position with 8 or fewer taken.
inline std::vector<int> TakenCountsFor(const ExpectedRow& row) {
  return row.Slot == 8 ? std::vector<int>{1, 5, 8} : std::vector<int>{row.Slot};
}
// How many takes a row can make, and the take of outcome k.
inline int OutcomesOf(const ExpectedRow& row) { return row.Take != 0 ? 1 : 4 - row.RandomFrom; }
inline int TakeOf(const ExpectedRow& row, int outcome) { return row.Take != 0 ? row.Take : row.RandomFrom + outcome; }
// The hint line after the row's answer.
inline std::string HintOf(const ExpectedRow& row, int take) {
  return (row.Remark != nullptr ? kSaid + row.Remark : "") + " Duzedodoza Takes " + std::to_string(take);
}
