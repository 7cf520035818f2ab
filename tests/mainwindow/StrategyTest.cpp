// Every level can be won by leaving the computer one more than a multiple of four.
#include "tests/support/MainWindow.h"

TEST_F(GameTest, LeavingOneMoreThanAMultipleOfFourWinsEveryLevel) {
  const int firstTakes[] = {2, 3, 1, 2, 3, 3};
  // Vary the computer's random answers from level to level.
  const std::vector<int> random[] = {{0}, {1, 2}, {2, 0, 1}, {1, 1, 2, 0}, {2, 2, 0, 1, 1}, {0, 1, 2, 0}};
  for (int level = 1; level <= 6; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_EQ(Level, level);
    platform.ScriptRandom(random[level - 1]);
    EXPECT_EQ(WinningTake(), firstTakes[level - 1]);
    // A round has at most a pick for every stick: a rule that never ends the level
    // fails here, not by running on.
    for (int pick = 0; Level == level; ++pick) {
      ASSERT_LT(pick, kStickCount) << "level " << level << " is not won after " << pick << " picks";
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
