// The level ladder: panels sliding into their slots, the scrolling title, and the
// two start-up pictures that retire as the levels rise.
#include <string>
#include <vector>

#include "tests/support/MainWindow.h"
#include "ui/Ladder.h"

namespace {

struct SlideCase {
  int level;
  int lastMovingTop;  // the Top after the last 10-pixel step
  int restingTop;
  int ticksToRest;  // the tick that puts it at rest
};

// Panels 1 to 3 overshoot and are set back, panel 4 lands exactly, panel 5 stops
// at 10 and is set down to 8.
const SlideCase kSlides[] = {
    {1, 450, 456, 16}, {2, 340, 344, 27}, {3, 230, 232, 38}, {4, 120, 120, 48}, {5, 10, 8, 60},
};

}  // namespace

class LadderTest : public BoardTest {
 protected:
  TPanel* Panel(int level) {
    TPanel* panels[] = {Form().Panellev1, Form().Panellev2, Form().Panellev3, Form().Panellev4, Form().Panellev5};
    return panels[level - 1];
  }
  TLabel* Title(int level) {
    TLabel* titles[] = {Form().Labellev1, Form().Labellev2, Form().Labellev3, Form().Labellev4, Form().Labellev5};
    return titles[level - 1];
  }

  // Follows the panel from Top 600 tick by tick and checks its whole path. Starts
  // right after the panel was shown, before its first tick.
  void FollowSlide(const SlideCase& c) {
    SCOPED_TRACE("panel " + std::to_string(c.level));
    TPanel* panel = Panel(c.level);
    ASSERT_TRUE(panel->Visible());
    ASSERT_EQ(panel->Top(), 600);
    const int steps = (600 - c.lastMovingTop) / 10;
    for (int tick = 1; tick <= c.ticksToRest + 3; ++tick) {
      // Whatever switched the blink off, a tick that moves a panel switches it on.
      // (The end of the computer's pause switches it on as well.)
      const bool pauseEnds = Form().Timerdator->Enabled() && Form().Timerdator->DueMs() <= Now() + 50;
      Form().Timerstart->SetEnabled(false);
      drive.Advance(50);
      const int expected = tick <= steps ? 600 - 10 * tick : c.restingTop;
      ASSERT_EQ(panel->Top(), expected) << "tick " << tick;
      if (!pauseEnds) {
        EXPECT_EQ(Form().Timerstart->Enabled(), tick <= steps) << "tick " << tick;
      }
      EXPECT_EQ(panel->Left(), 20);
    }
    EXPECT_EQ(steps + (c.lastMovingTop == c.restingTop ? 0 : 1), c.ticksToRest);
    // The panels below stay at rest.
    for (int lower = 1; lower < c.level; ++lower) {
      EXPECT_EQ(Panel(lower)->Top(), kSlides[lower - 1].restingTop);
    }
    Form().Timerstart->SetEnabled(true);
  }
};

TEST_F(LadderTest, StartUpShowsOnlyTheFirstPanel) {
  for (int level = 2; level <= 5; ++level) {
    EXPECT_FALSE(Panel(level)->Visible());
    EXPECT_EQ(Panel(level)->Top(), 600);
  }
  FollowSlide(kSlides[0]);
  for (int level = 2; level <= 5; ++level) EXPECT_EQ(Panel(level)->Top(), 600);
}

// The ladder's backdrop is drawn with a card for each slot of ui/Ladder.h, and the
// panels slide into those slots: the layout must give them the cards' place and size.
TEST_F(LadderTest, EveryPanelHasTheSizeAndColumnOfItsCard) {
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_EQ(Panel(level)->Left(), kLadderPanelLeft);
    EXPECT_EQ(Panel(level)->Width(), kLadderPanelWidth);
    EXPECT_EQ(Panel(level)->Height(), kLadderPanelHeight);
  }
}

TEST_F(LadderTest, MovingPanelOverridesACardThatStoppedTheBlink) {
  drive.Advance(200);
  ASSERT_GT(Form().Panellev1->Top(), 456);
  MoveTo(spot::Card(2));
  ASSERT_FALSE(Form().Timerstart->Enabled());
  drive.Advance(50);
  EXPECT_TRUE(Form().Timerstart->Enabled());

  // Once the panel rests, a card's stop holds.
  ASSERT_TRUE(AdvanceUntil([&] { return Form().Panellev1->Top() == 456; }, 1000));
  drive.Advance(50);
  MoveTo(spot::BareWindow());
  ASSERT_TRUE(AdvanceUntil([&] { return !Form().imagekort22->Visible(); }, 600));
  MoveTo(spot::Card(2));
  ASSERT_FALSE(Form().Timerstart->Enabled());
  drive.Advance(1000);
  EXPECT_FALSE(Form().Timerstart->Enabled());
}

TEST_F(LadderTest, EveryPanelSlidesIntoItsSlot) {
  FollowSlide(kSlides[0]);
  for (int level = 2; level <= 5; ++level) {
    ASSERT_NO_FATAL_FAILURE(WinRound());
    ASSERT_EQ(Level, level);
    FollowSlide(kSlides[level - 1]);
  }

  // Level 6: no further panel moves, and the fifth panel carries the title.
  ASSERT_NO_FATAL_FAILURE(WinRound());
  ASSERT_EQ(Level, 6);
  for (int level = 1; level <= 5; ++level) {
    EXPECT_EQ(Panel(level)->Top(), kSlides[level - 1].restingTop);
  }
  drive.Advance(100);
  EXPECT_EQ(Form().Labellev5->Caption(), "Level 6");
  EXPECT_TRUE(Form().Labellev5->Visible());
  for (int level = 1; level <= 4; ++level) EXPECT_FALSE(Title(level)->Visible());

  for (int level = 7; level <= 12; ++level) ASSERT_NO_FATAL_FAILURE(WinRound());
  drive.Advance(100);
  EXPECT_EQ(Form().Labellev5->Caption(), "Level 12");

  // A new game takes the ladder back to its start; level 5 reads "Level 5" again.
  WaitOutPause();
  MoveTo(spot::NewGameButton());
  Click(spot::NewGameButton());
  EXPECT_FALSE(Form().Panellev5->Visible());
  for (int level = 1; level <= 5; ++level) EXPECT_EQ(Panel(level)->Top(), 600);
  for (int level = 2; level <= 5; ++level) ASSERT_NO_FATAL_FAILURE(WinRound());
  drive.Advance(100);
  EXPECT_EQ(Form().Labellev5->Caption(), "Level 5");
  EXPECT_TRUE(Form().Labellev5->Visible());
}

TEST_F(LadderTest, TitleScrollsAndWraps) {
  TLabel* title = Form().Labellev1;
  ASSERT_EQ(title->Left(), 64);
  std::vector<int> lefts;
  for (int tick = 1; tick <= 33 + 61; ++tick) {
    drive.Advance(100);
    lefts.push_back(title->Left());
    ASSERT_TRUE(title->Visible());
  }
  EXPECT_EQ(lefts[0], 59);
  EXPECT_EQ(lefts[31], -96);
  EXPECT_EQ(lefts[32], 200);  // -101 wraps at once
  EXPECT_EQ(lefts[33], 195);
  EXPECT_EQ(lefts[92], -100);  // -100 stays for one tick
  EXPECT_EQ(lefts[93], 200);
  EXPECT_EQ(title->Top(), 69);
  for (int level = 2; level <= 5; ++level) EXPECT_FALSE(Title(level)->Visible());
}

TEST_F(LadderTest, StartUpPicturesRetireAtLevelsTwoAndFour) {
  drive.Advance(100);
  EXPECT_TRUE(Form().Imagepil->Visible());
  EXPECT_TRUE(Form().youwin->Visible());

  ASSERT_NO_FATAL_FAILURE(WinRound());
  // Up to the next title tick nothing changes; on it the new title takes over.
  const int64_t won = Now();
  const int64_t nextTitleTick = won + 100 - (won - 1000) % 100;
  drive.Advance(nextTitleTick - 1 - won);
  EXPECT_TRUE(Form().Imagepil->Visible());
  EXPECT_TRUE(Form().Labellev1->Visible());
  drive.Advance(1);
  EXPECT_FALSE(Form().Imagepil->Visible());
  EXPECT_FALSE(Form().Labellev1->Visible());
  EXPECT_TRUE(Form().Labellev2->Visible());
  EXPECT_EQ(Form().Labellev2->Left(), 59);
  EXPECT_TRUE(Form().youwin->Visible());

  ASSERT_NO_FATAL_FAILURE(WinRound());
  drive.Advance(100);
  EXPECT_EQ(Level, 3);
  EXPECT_TRUE(Form().youwin->Visible());
  EXPECT_FALSE(Form().Imagepil->Visible());

  ASSERT_NO_FATAL_FAILURE(WinRound());
  drive.Advance(100);
  EXPECT_EQ(Level, 4);
  EXPECT_FALSE(Form().youwin->Visible());
  EXPECT_TRUE(Form().Labellev4->Visible());

  // A lost round changes nothing of it.
  WaitOutPause();
  MoveTo(spot::RestartButton());
  Click(spot::RestartButton());
  drive.Advance(100);
  EXPECT_EQ(Level, 4);
  EXPECT_FALSE(Form().youwin->Visible());
  EXPECT_TRUE(Form().Labellev4->Visible());

  // A new game brings both back.
  MoveTo(spot::NewGameButton());
  Click(spot::NewGameButton());
  drive.Advance(100);
  EXPECT_TRUE(Form().youwin->Visible());
  EXPECT_TRUE(Form().Imagepil->Visible());
  EXPECT_TRUE(Form().Labellev1->Visible());
  EXPECT_FALSE(Form().Labellev4->Visible());
}
