// The stick row: a stick's width walks 10 pixels a tick towards the width its
// Shown flag names, and a new picture puts it back at full width at once.
#include <algorithm>
#include <vector>

#include "tests/support/MainWindow.h"

namespace {

struct WidthCase {
  const char* name;
  int startWidth;
  int shown;
  // After this many ticks Shown becomes shownLater (-100: never).
  int switchAfter;
  int shownLater;
  std::vector<int> widths;  // after each tick
};

const WidthCase kWidthCases[] = {
    {"shrinks from 100", 100, 0, -100, 0, {90, 80, 70, 60, 50, 40, 30, 20, 10, 0, 0, 0}},
    {"grows from 0", 0, 1, -100, 0, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100}},
    {"rests on the board", 100, 1, -100, 0, std::vector<int>(12, 100)},
    {"rests off the board", 0, 0, -100, 0, std::vector<int>(12, 0)},
    {"put back at 40 grows from there", 100, 0, 6, 1, {90, 80, 70, 60, 50, 40, 50, 60, 70, 80, 90, 100}},
    {"taken at 60 shrinks from there", 0, 1, 6, 0, {10, 20, 30, 40, 50, 60, 50, 40, 30, 20, 10, 0}},
    {"a flag of 2 counts as off", 100, 2, -100, 0, {90, 80, 70, 60, 50, 40, 30, 20, 10, 0, 0, 0}},
    {"a flag of -1 counts as off", 100, -1, -100, 0, {90, 80, 70, 60, 50, 40, 30, 20, 10, 0, 0, 0}},
};

}  // namespace

class StickRowTest : public BoardTest {};

TEST_F(StickRowTest, WidthTimelines) {
  // Let the start-up shrink of the unused rows settle first.
  drive.Advance(600);
  // Entry 0 is not in play at level 1, so no game code touches it here.
  TStickSlot& slot = StickSlots[0];
  for (const WidthCase& c : kWidthCases) {
    SCOPED_TRACE(c.name);
    slot.Image->SetWidth(c.startWidth);
    slot.Shown = c.shown;
    std::vector<int> seen;
    for (size_t tick = 0; tick < c.widths.size(); ++tick) {
      if (static_cast<int>(tick) == c.switchAfter) slot.Shown = c.shownLater;
      drive.Advance(50);
      seen.push_back(slot.Image->Width());
      // Only the width ever changes.
      EXPECT_EQ(slot.Image->Left(), 8);
      EXPECT_EQ(slot.Image->Top(), 8);
      EXPECT_EQ(slot.Image->Height(), 100);
    }
    EXPECT_EQ(seen, c.widths);
  }
  slot.Shown = 0;
}

TEST_F(StickRowTest, StartUpLeavesTheFourthRowAlone) {
  // Every stick starts at the full width of its picture.
  EXPECT_EQ(Widths(0, 27), std::vector<int>(28, 100));
  drive.Advance(250);
  EXPECT_EQ(Widths(0, 20), std::vector<int>(21, 50));
  drive.Advance(250);
  EXPECT_EQ(Widths(0, 20), std::vector<int>(21, 0));
  EXPECT_EQ(Widths(21, 27), std::vector<int>(7, 100));
  for (int i = 0; i < 28; ++i) EXPECT_EQ(StickSlots[i].Image->Height(), 100) << i;
}

TEST_F(StickRowTest, LastStickTakenAndPutBackInOnePickNeverMoves) {
  drive.Advance(600);
  PickCard(3);  // 4 left; the computer takes 3
  WaitOutPause();
  drive.Advance(600);
  ASSERT_EQ(SticksLeft(), 1);
  ASSERT_EQ(Widths(21, 26), std::vector<int>(6, 0));

  PickCard(1);  // the player takes the last stick: the round starts again
  ASSERT_EQ(Level, 1);
  for (int tick = 1; tick <= 12; ++tick) {
    drive.Advance(50);
    EXPECT_EQ(StickSlots[27].Image->Width(), 100) << "tick " << tick;
    // The sticks that had shrunk away grow back together.
    const int expected = std::min(10 * tick, 100);
    EXPECT_EQ(Widths(21, 26), std::vector<int>(6, expected)) << "tick " << tick;
  }
}

TEST_F(StickRowTest, NewPicturesComeBackAtFullWidthAtOnce) {
  drive.Advance(600);
  PickCard(2);  // 5 left; the computer takes 1
  WaitOutPause();
  PickCard(3);  // 1 left: the computer must take it, and level 2 begins
  ASSERT_EQ(Level, 2);
  // Within the same pick every stick was given its picture again.
  EXPECT_EQ(Widths(0, 27), std::vector<int>(28, 100));

  // Level 2 plays on entries 16 to 27; the others shrink away again together.
  drive.Advance(50);
  EXPECT_EQ(Widths(0, 15), std::vector<int>(16, 90));
  drive.Advance(450);
  EXPECT_EQ(Widths(0, 15), std::vector<int>(16, 0));
  EXPECT_EQ(Widths(16, 27), std::vector<int>(12, 100));
}

TEST_F(StickRowTest, AStickJoinsTheStretchedRowBackgroundWithoutASeam) {
  // The row background is a taller sky picture stretched to the row's 100 rows;
  // a stick's edge column is the 100-row sky. Beside a stick that has shrunk
  // away, the two meet row for row.
  drive.Advance(600);
  PickCard(1);  // stick 21 goes at once; the computer's stick 22 stays for the pause
  drive.Advance(500);
  ASSERT_EQ(StickSlots[21].Image->Width(), 0);
  ASSERT_EQ(StickSlots[22].Image->Width(), 100);
  const TPoint edge = spot::Stick(22, 0, 0);
  ASSERT_EQ(Form().ControlAtWindowPos(edge.X - 1, edge.Y), Form().imgbak4);
  std::vector<int> seams;
  for (int y = 0; y < 100; ++y)
    if (drive.Frame().At(edge.X - 1, edge.Y + y) != drive.Frame().At(edge.X, edge.Y + y)) seams.push_back(y);
  EXPECT_EQ(seams, std::vector<int>{});
}
