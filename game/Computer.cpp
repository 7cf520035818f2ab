#include "game/Computer.h"

#include "game/Rules.h"

namespace {

constexpr const char* kNice = "... And Duzedodoza Said To You: I am Nice And Take Random Sticks...";

// Row k is for the first non-zero slot 8 + k. Every fixed take leaves one more than
// a multiple of four; where no take can do that, it takes at random and says so.
constexpr ComputerRow kTable[kStickCount - kFirstTableSlot] = {
    {0, 1, kNice, Alarm::StopAndHide},                                                              // 8: 20 to 27 left
    {2, 0, nullptr, Alarm::Blinks},                                                                 // 9: 19 left
    {1, 0, nullptr, Alarm::Blinks},                                                                 // 10: 18 left
    {0, 1, "... And Duzedodoza Said To You: Good Play So Far!", Alarm::StopAndHide},                // 11: 17 left
    {0, 1, kNice, Alarm::StopAndHide},                                                              // 12: 16 left
    {2, 0, nullptr, Alarm::Blinks},                                                                 // 13: 15 left
    {1, 0, nullptr, Alarm::Blinks},                                                                 // 14: 14 left
    {0, 1, "... And Duzedodoza Said To You: Very Good Play!", Alarm::StopOnly},                     // 15: 13 left
    {0, 2, "... And Duzedodoza Said To You: I am Nice And Take Random Sticks", Alarm::StopOnly},    // 16: 12 left
    {2, 0, nullptr, Alarm::Blinks},                                                                 // 17: 11 left
    {1, 0, nullptr, Alarm::Blinks},                                                                 // 18: 10 left
    {0, 1, "... And Duzedodoza Said To You: Are You An Expert On This Game?", Alarm::StopAndHide},  // 19: 9 left
    {3, 0, nullptr, Alarm::Blinks},                                                                 // 20: 8 left
    {2, 0, nullptr, Alarm::Blinks},                                                                 // 21: 7 left
    {1, 0, nullptr, Alarm::Blinks},                                                                 // 22: 6 left
    {0, 1, "... And Duzedodoza Said To You: Awesome Play! Applause!", Alarm::StopAndHide},          // 23: 5 left
    {3, 0, nullptr, Alarm::Blinks},                                                                 // 24: 4 left
    {2, 0, nullptr, Alarm::Blinks},                                                                 // 25: 3 left
    {1, 0, nullptr, Alarm::Blinks},                                                                 // 26: 2 left
    {1, 0, "... And Duzedodoza Said To You: Oh No! I Loose!", Alarm::StopAndHide},                  // 27: the last one
};

}  // namespace

const ComputerRow& ComputerRowAt(int32_t slot) { return kTable[slot - kFirstTableSlot]; }

ComputerAnswer AnswerPlayer(RandomDraw& random) {
  PlayerChoice = 0;
  int32_t slot = kFirstTableSlot;
  while (slot < kStickCount && !StickOnBoard(slot)) ++slot;
  if (slot == kStickCount) return {};  // never asked without the last stick
  const ComputerRow& row = ComputerRowAt(slot);

  ComputerAnswer answer;
  answer.Take = row.Take != 0 ? row.Take : row.RandomFrom + random.Below(kMostTaken + 1 - row.RandomFrom);
  answer.Remark = row.Remark;
  answer.AlarmEffect = row.AlarmEffect;
  if (slot == kLastStick) ComputerToMove = 0;
  TakeFromFront(answer.Take);
  return answer;
}

std::string HintLine(const ComputerAnswer& answer) {
  return std::string(answer.Remark != nullptr ? answer.Remark : "") + " Duzedodoza Takes " +
         std::to_string(answer.Take);
}
