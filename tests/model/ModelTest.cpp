// The game model on its own, without a window or the toolkit: the rules of a round,
// the level table and the computer's table. A small solver checks what the
// computer's table and the level starts promise.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/Computer.h"
#include "game/Rules.h"
#include "tests/support/ComputerTable.h"

namespace {

// Hands out scripted draws and notes the ranges asked for.
class ScriptedDraw : public RandomDraw {
 public:
  explicit ScriptedDraw(std::deque<int32_t> values = {}) : values_(std::move(values)) {}
  int32_t Below(int32_t n) override {
    asked.push_back(n);
    const int32_t v = values_.empty() ? 0 : values_.front();
    if (!values_.empty()) values_.pop_front();
    return v;
  }
  std::vector<int32_t> asked;

 private:
  std::deque<int32_t> values_;
};

// `taken` sticks gone, the computer to answer a choice of 2.
void SetPosition(int taken) {
  for (int i = 0; i < kStickCount; ++i) Sticks[i] = i < taken ? 0 : i + 1;
  TakenCount = taken;
  ComputerToMove = 1;
  PlayerChoice = 2;
}

// Won[n]: the side to move with n sticks left wins against any defence.
std::vector<bool> SolveTakeAway(int most) {
  std::vector<bool> won(most + 1, false);
  for (int n = 1; n <= most; ++n)
    for (int take = 1; take <= 3 && take < n; ++take)  // taking all n means taking the last
      if (!won[n - take]) won[n] = true;
  return won;
}

}  // namespace

TEST(ComputerModel, AnswersEveryPositionFromItsTable) {
  for (const ExpectedRow& row : kExpectedTable) {
    for (int taken : TakenCountsFor(row)) {
      for (int outcome = 0; outcome < OutcomesOf(row); ++outcome) {
        const int expected = TakeOf(row, outcome);
        SCOPED_TRACE("slot " + std::to_string(row.Slot) + ", taken " + std::to_string(taken) + ", take " +
                     std::to_string(expected));
        SetPosition(taken);
        ScriptedDraw draw({outcome});

        const ComputerAnswer answer = AnswerPlayer(draw);

        EXPECT_EQ(answer.Take, expected);
        EXPECT_EQ(draw.asked, row.Take != 0 ? std::vector<int32_t>{} : std::vector<int32_t>{OutcomesOf(row)});
        EXPECT_EQ(answer.AlarmEffect, row.Effect);
        EXPECT_EQ(answer.Remark != nullptr ? std::string(answer.Remark) : "", row.Remark ? kSaid + row.Remark : "");
        EXPECT_EQ(HintLine(answer), HintOf(row, expected));
        EXPECT_EQ(TakenCount, taken + expected);
        for (int i = 0; i < kStickCount; ++i) EXPECT_EQ(Sticks[i], i < taken + expected ? 0 : i + 1) << i;
        EXPECT_EQ(PlayerChoice, 0);
        EXPECT_EQ(ComputerToMove, row.Slot == 27 ? 0 : 1);
      }
    }
  }
}

TEST(ComputerModel, WithTwelveLeftNeverTakesOne) {
  for (int32_t value : {0, 1}) {
    SetPosition(16);
    ScriptedDraw draw({value});
    EXPECT_EQ(AnswerPlayer(draw).Take, 2 + value);
  }
}

TEST(RulesModel, LevelsStartWithTheirSticksAndEveryLevelAboveFivePlaysLikeFive) {
  const int left[] = {7, 12, 18, 23, 28, 28, 28, 28};
  for (int level = 1; level <= 8; ++level) {
    SCOPED_TRACE(level);
    SetPosition(27);
    Level = level;
    StartRound();
    EXPECT_EQ(SticksLeft(), left[level - 1]);
    for (int i = 0; i < kStickCount; ++i) EXPECT_EQ(Sticks[i], i < TakenCount ? 0 : i + 1) << i;
    EXPECT_EQ(LevelHasOwnPictures(level), level <= 5);
  }
}

TEST(RulesModel, TakesFitTheSticksLeft) {
  const char* fits[] = {"", "1", "12", "123", "123"};
  for (int left = 1; left <= 4; ++left) {
    SetPosition(kStickCount - left);
    std::string offered;
    for (int n = 1; n <= 3; ++n)
      if (TakeFits(n)) offered += std::to_string(n);
    EXPECT_EQ(offered, fits[left]) << left << " left";
  }
}

TEST(RulesModel, NewGameAndRestartKeepTheLastChoice) {
  SetPosition(10);
  Level = 4;
  PlayerChoice = 3;
  ComputerToMove = 1;
  StartNewGame();
  EXPECT_EQ(Level, 1);
  EXPECT_EQ(TakenCount, 21);
  for (int i = 0; i < kStickCount; ++i) EXPECT_EQ(Sticks[i], i < 21 ? 0 : i + 1) << i;
  EXPECT_EQ(PlayerChoice, 3);
  EXPECT_EQ(ComputerToMove, 1);

  // "Restart level" before a take: the held choice is taken, the round is lost.
  GiveUpRound();
  TakeChosenSticks();
  EXPECT_TRUE(LastStickGone());
  EXPECT_EQ(ComputerToMove, 0);
  StartRound();
  EXPECT_EQ(TakenCount, 21);
  EXPECT_FALSE(LastStickGone());
}

TEST(Strategy, LosingPositionsAreOneMoreThanAMultipleOfFour) {
  const std::vector<bool> won = SolveTakeAway(28);
  for (int n = 1; n <= 28; ++n) EXPECT_EQ(won[n], n % 4 != 1) << n;
  // Every fixed take of the computer's table leaves the player a lost position;
  // it takes at random only where no take wins or where it says it is nice. With
  // the last stick alone it has no choice.
  for (int slot = kFirstTableSlot; slot < kLastStick; ++slot) {
    const int left = kStickCount - slot;
    const ComputerRow& row = ComputerRowAt(slot);
    if (row.Take != 0) {
      EXPECT_FALSE(won[left - row.Take]) << left << " left, takes " << row.Take;
      EXPECT_EQ((left - row.Take) % 4, 1) << left;
    } else {
      const bool nice = std::string(row.Remark).find("Nice") != std::string::npos;
      EXPECT_TRUE(!won[left] || nice) << left << " left";
    }
  }
  // The player can win every level with these first takes.
  const int firstTakes[] = {2, 3, 1, 2, 3};
  for (int level = 1; level <= kPictureLevels; ++level) {
    const int left = kStickCount - LevelStartIndex(level);
    const int take = firstTakes[level - 1];
    EXPECT_TRUE(won[left]) << left;
    EXPECT_FALSE(won[left - take]) << left << " take " << take;
  }
}
