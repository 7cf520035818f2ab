// The game itself: whoever takes the last stick loses. A small solver checks what
// the computer's table and the level starts promise.
#include "GameFixture.h"

namespace {

// Won[n]: the side to move with n sticks left wins against any defence.
std::vector<bool> SolveTakeAway(int most) {
  std::vector<bool> won(most + 1, false);
  for (int n = 1; n <= most; ++n)
    for (int take = 1; take <= 3 && take < n; ++take)  // taking all n means taking the last
      if (!won[n - take]) won[n] = true;
  return won;
}

// The computer's fixed takes, by sticks left.
const std::pair<int, int> kFixedTakes[] = {{19, 2}, {18, 1}, {15, 2}, {14, 1}, {11, 2}, {10, 1},
                                           {8, 3},  {7, 2},  {6, 1},  {4, 3},  {3, 2},  {2, 1}};

}  // namespace

TEST(Strategy, LosingPositionsAreOneMoreThanAMultipleOfFour) {
  const std::vector<bool> won = SolveTakeAway(28);
  for (int n = 1; n <= 28; ++n) EXPECT_EQ(won[n], n % 4 != 1) << n;
  for (auto [left, take] : kFixedTakes) {
    EXPECT_FALSE(won[left - take]) << left << " left, takes " << take;
    EXPECT_EQ((left - take) % 4, 1) << left;
  }
  // The player can win every level with these first takes.
  const std::pair<int, int> starts[] = {{7, 2}, {12, 3}, {18, 1}, {23, 2}, {28, 3}};
  for (auto [left, take] : starts) {
    EXPECT_TRUE(won[left]) << left;
    EXPECT_FALSE(won[left - take]) << left << " take " << take;
  }
}

TEST_F(GameTest, LeavingOneMoreThanAMultipleOfFourWinsEveryLevel) {
  const int firstTakes[] = {2, 3, 1, 2, 3, 3};
  // Vary the computer's random answers from level to level.
  const std::vector<int> random[] = {{0}, {1, 2}, {2, 0, 1}, {1, 1, 2, 0}, {2, 2, 0, 1, 1}, {0, 1, 2, 0}};
  for (int level = 1; level <= 6; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_EQ(Level, level);
    platform.ScriptRandom(random[level - 1]);
    EXPECT_EQ(WinningTake(), firstTakes[level - 1]);
    while (Level == level) {
      const int take = WinningTake();
      ASSERT_GE(take, 1) << SticksLeft() << " left";
      PickCard(take);
      if (Level == level) {
        // The player left 4k+1; the computer could not restore it.
        EXPECT_NE(SticksLeft() % 4, 1) << SticksLeft();
      }
      EndPause();
    }
  }
  EXPECT_EQ(Level, 7);
}
