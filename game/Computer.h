// The computer opponent: a fixed table keyed by the first stick on the board from
// slot 8 on, with a remark at the positions where it takes at random.
#pragma once

#include <cstdint>
#include <string>

// What the alarm over the last stick does after the computer's answer.
enum class Alarm {
  Blinks,       // keeps blinking
  StopAndHide,  // stops and is hidden
  StopOnly,     // stops where its last blink left it
};

struct ComputerRow {
  int32_t Take;  // 0: a random take of RandomFrom .. 3
  int32_t RandomFrom;
  const char* Remark;  // nullptr: no remark
  Alarm AlarmEffect;
};

// The table reads from this slot on: every position with 8 or fewer sticks taken
// plays the row of slot 8.
constexpr int32_t kFirstTableSlot = 8;

// The row for the first stick on the board (kFirstTableSlot to 27).
const ComputerRow& ComputerRowAt(int32_t slot);

// The random draw: a uniformly distributed number from 0 to n-1.
class RandomDraw {
 public:
  virtual ~RandomDraw() = default;
  virtual int32_t Below(int32_t n) = 0;
};

struct ComputerAnswer {
  int32_t Take = 0;  // 0: there was nothing to take
  const char* Remark = nullptr;
  Alarm AlarmEffect = Alarm::Blinks;
};

// The computer's answer to the player's take: PlayerChoice becomes 0, the computer's
// sticks are taken, and ComputerToMove becomes 0 when it took the last one.
ComputerAnswer AnswerPlayer(RandomDraw& random);

// The hint line after an answer: the remark, if any, then " Duzedodoza Takes " and the take.
std::string HintLine(const ComputerAnswer& answer);
