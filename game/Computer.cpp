// The computer opponent: a fixed table keyed by the first stick on the board from
// slot 8 on, and the hint line that tells what it did.
#include <string>

#include "app/MainForm.h"
#include "game/State.h"

namespace {

enum class Alarm {
  Blinks,       // the alarm over the last stick keeps blinking
  StopAndHide,  // the alarm stops and is hidden
  StopOnly,     // the alarm stops where its last blink left it
};

struct Row {
  int32_t Take;        // 0: a random take
  int32_t RandomFrom;  // a random take is RandomFrom .. 3
  const char* Remark;  // nullptr: no remark
  Alarm AlarmEffect;
};

constexpr const char* kNice = "... And Duzedodoza Said To You: I am Nice And Take Random Sticks...";

// Row k is for the first non-zero slot 8 + k. Every fixed take leaves one more than
// a multiple of four; where no take can do that, it takes at random and says so.
constexpr Row kTable[20] = {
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

void TMainForm::ComputerMove() {
  Imagecomputer->Show();
  PlayerChoice = 0;
  LabelFusk->SetCaption("");
  Timerrod->SetEnabled(true);

  int slot = 8;
  while (slot < kStickCount && Sticks[slot] == 0) ++slot;
  if (slot == kStickCount) return;  // never called without the last stick
  const Row& row = kTable[slot - 8];

  int32_t take = row.Take;
  if (take == 0) take = row.RandomFrom + Random(4 - row.RandomFrom);
  if (slot == 27) ComputerToMove = 0;
  if (row.Remark != nullptr) LabelFusk->SetCaption(row.Remark);
  if (row.AlarmEffect == Alarm::StopAndHide) Imagerod->Hide();
  if (row.AlarmEffect != Alarm::Blinks) Timerrod->SetEnabled(false);

  for (int32_t i = TakenCount; i < TakenCount + take; ++i) Sticks[i] = 0;
  TakenCount += take;

  LabelFusk->SetCaption(LabelFusk->Caption() + " Duzedodoza Takes " + std::to_string(take));
}

void TMainForm::Image32DblClick(TObject*) { LabelFusk->Show(); }
