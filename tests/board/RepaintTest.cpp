// Repainting stays with what changes: a quiet tick dirties nothing, a shrinking
// stick dirties only the strip it gives up.
#include <vector>

#include "tests/support/MainWindow.h"

class RepaintTest : public BoardTest {
 protected:
  // Runs the timers due at the given time and leaves what they dirtied unpainted.
  const std::vector<TRect>& DirtyAfterTimersAt(int64_t t) {
    app.PaintPending();
    EXPECT_TRUE(Form().DirtyRegion().empty());
    platform.SetNow(t);
    app.RunDueTimers();
    return Form().DirtyRegion();
  }
  void SettleAt(int64_t t) {
    drive.Advance(t - Now());
    app.PaintPending();
  }
};

TEST_F(RepaintTest, TickThatChangesNothingDirtiesNothing) {
  // Past the start-up slide, shrink and put-out; the pointer lit nothing.
  SettleAt(7000);
  ASSERT_EQ(Form().Panellev1->Top(), 456);
  // At 7050 only the stick row and the ladder panels tick, and both are at rest.
  EXPECT_TRUE(DirtyAfterTimersAt(7050).empty());
  // A panel tick with the panel at rest does not touch the blink either.
  EXPECT_TRUE(Form().Timerstart->Enabled());
  app.PaintPending();
  drive.Advance(50);  // 7100: the title moves, so something is painted
  EXPECT_FALSE(platform.LastPresented().empty());
}

TEST_F(RepaintTest, ShrinkingStickDirtiesOnlyTheStripItGivesUp) {
  SettleAt(7010);
  PickCard(1);  // stick 21 leaves the row
  ASSERT_EQ(StickSlots[21].Shown, 0);

  // 7050: the first narrowing step of stick 21, and nothing else.
  const std::vector<TRect>& dirty = DirtyAfterTimersAt(7050);
  ASSERT_EQ(StickSlots[21].Image->Width(), 90);
  const TPoint origin = StickSlots[21].Image->WindowOrigin();
  const TRect stick = TRect::FromBounds(origin.X, origin.Y, 100, 100);
  const TRect cut = TRect::FromBounds(stick.Left + 90, stick.Top, 10, 100);
  // Exactly the strip cut away from its right edge, nothing else.
  EXPECT_EQ(dirty, std::vector<TRect>{cut});
  EXPECT_EQ(cut.Intersect(stick), cut);

  // Repainting only that much leaves the same frame as drawing everything.
  app.PaintPending();
  const Surface whole = Form().RenderAll();
  EXPECT_TRUE(drive.Frame().Pixels == whole.Pixels);
}
