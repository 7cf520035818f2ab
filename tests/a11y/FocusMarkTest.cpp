// The keyboard focus a player can see: marked on the card or picture button that
// stands for the focused push button from the first Tab, arrow or digit, gone at
// the next press of the pointer, never drawn in pointer-only play; and a digit
// gives the focus to the card button it presses. At both scales, through the real
// layout.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/MainWindow.h"
#include "tools/Png.h"

namespace {

constexpr Pixel kMark = MakePixel(255, 214, 0);

class FocusMarkTest : public ::testing::TestWithParam<int>, public MainWindow {
 public:
  FocusMarkTest() : MainWindow(GetParam()) { drive.Advance(1000); }

  // Whether the frame shows the mark's yellow band on that control: down the
  // middle of its left edge, where no picture of the game is this yellow (on a
  // pill's round end the band's edge pixels may be a shade off).
  bool Marked(const TControl* seen) {
    const TRect r = seen->VisibleWindowRect();
    const int k = platform.Scale();
    const Surface& frame = drive.Frame();
    const int y = (r.Top + r.Height() / 2) * k;
    for (int x = (r.Left + 3) * k; x < (r.Left + 6) * k; ++x)
      if (!NearMark(frame.At(x, y))) return false;
    return true;
  }
  static bool NearMark(Pixel p) {
    for (int shift : {16, 8, 0})
      if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((kMark >> shift) & 0xFF)) > 2) return false;
    return true;
  }
  // Which of the pictures shows the mark: "card 1" .. "card 3", "new game",
  // "restart", or "" for none; "several" would be a fault.
  std::string MarkedOn() {
    const std::pair<const TControl*, const char*> seen[] = {
        {Form().Imagekort1, "card 1"},  {Form().Imagekort2, "card 2"},   {Form().Imagekort3, "card 3"},
        {Form().Imagenew2, "new game"}, {Form().imagestart2, "restart"},
    };
    std::string found;
    for (const auto& [control, name] : seen)
      if (control->Showing() && Marked(control)) found = found.empty() ? name : "several";
    // What was repainted piece by piece is what a whole repaint shows.
    EXPECT_TRUE(drive.Frame().Pixels == Form().RenderAll().Pixels) << "the mark left a stale frame";
    return found;
  }
  // Keeps the frame for a person to look at, when asked (QUILLOCK_SAVE_FRAMES=DIR).
  void Save(const std::string& name) {
    const char* dir = std::getenv("QUILLOCK_SAVE_FRAMES");
    if (dir == nullptr) return;
    std::ofstream(std::string(dir) + "/" + name + "-" + std::to_string(platform.Scale()) + "x.png", std::ios::binary)
        << ToPng(drive.Frame().ToBitmap());
  }
};

TEST_P(FocusMarkTest, ShownAfterTheKeysGoneAtAPress) {
  EXPECT_EQ(MarkedOn(), "");  // the focus starts on "New Game", unmarked
  drive.Key(TKey::Tab);
  EXPECT_EQ(MarkedOn(), "card 1");
  Save("focus-card-1");
  drive.Key(TKey::Right);
  EXPECT_EQ(MarkedOn(), "card 2");
  drive.Key(TKey::Tab, ssShift);
  drive.Key(TKey::Tab, ssShift);
  EXPECT_EQ(MarkedOn(), "new game");
  Save("focus-new-game");
  drive.Key(TKey::Tab, ssShift);
  EXPECT_EQ(MarkedOn(), "restart");
  Save("focus-restart");
  // A press anywhere, even on bare window, puts it out; the focus stays.
  Press(spot::BareWindow());
  Release(spot::BareWindow());
  EXPECT_EQ(MarkedOn(), "");
  EXPECT_EQ(Form().ActiveControl(), Form().ButtonRestartLevel);
  // The card buttons' marks go with their cards and come back with them.
  drive.Key(TKey::Right);
  drive.Key(TKey::Right);
  ASSERT_EQ(Form().ActiveControl(), Form().valett);
  drive.Key(TKey::Space);
  EXPECT_EQ(MarkedOn(), "");
  WaitOutPause();
  EXPECT_EQ(MarkedOn(), "card 1");
}

TEST_P(FocusMarkTest, NeverInPointerOnlyPlay) {
  // Hovering, picking, the pause, restarting and a new game: the frame never shows it.
  MoveTo(spot::Card(2));
  PickCard(2);
  EXPECT_EQ(MarkedOn(), "");
  WaitOutPause();
  MoveTo(spot::RestartButton());
  EXPECT_EQ(MarkedOn(), "");
  ClickRestart();
  ClickNewGame();
  drive.Advance(3000);
  EXPECT_EQ(MarkedOn(), "");
  EXPECT_FALSE(Form().FocusMarkShown());
}

TEST_P(FocusMarkTest, ADigitGivesTheFocusToTheCardItPresses) {
  // Right after the start the focus is on "New Game", out of sight.
  drive.Key(TKey::Digit1);
  EXPECT_EQ(SticksLeft(), 5);
  WaitOutPause();
  EXPECT_EQ(Form().ActiveControl(), Form().valett);
  EXPECT_EQ(MarkedOn(), "card 1");
  Save("focus-after-digit");
  // Space now takes again from the cards; it does not start a new game.
  drive.Key(TKey::Space);
  EXPECT_EQ(SticksLeft(), 4 - 3);  // one taken, and the computer's three in answer
  EXPECT_EQ(Level, 1);
  WaitOutPause();
  drive.Key(TKey::Digit1);  // the last stick: a lost round, the cards back at once
  EXPECT_EQ(SticksLeft(), 7);
  EXPECT_EQ(Form().ActiveControl(), Form().valett);
  EXPECT_EQ(MarkedOn(), "card 1");
}

// On the two pills the mark follows the round ends: the corners of the picture's
// box, outside the pill, keep the picture's own pixels, and the yellow band runs
// round each end as it runs along the top.
TEST_P(FocusMarkTest, OnThePillsItFollowsTheRoundEnds) {
  const int k = platform.Scale();
  const Surface unmarked = drive.Frame();
  drive.Key(TKey::Tab, ssShift);  // "Restart level", the last of the five
  for (int step = 0; step < 2; ++step) {
    const TControl* pill = step == 0 ? Form().imagestart2 : Form().Imagenew2;
    ASSERT_EQ(MarkedOn(), step == 0 ? "restart" : "new game");
    const Surface& frame = drive.Frame();
    const TRect r = pill->VisibleWindowRect();
    const double radius = r.Height() / 2.0;
    int corner = 0;
    for (int y = r.Top * k; y < r.Bottom * k; ++y)
      for (int x = r.Left * k; x < r.Right * k; ++x) {
        // Distance of the pixel's centre beyond the end circles, in layout units.
        const double px = (x + 0.5) / k, py = (y + 0.5) / k;
        const double cx = std::clamp(px, r.Left + radius, r.Right - radius);
        if (std::hypot(px - cx, py - (r.Top + radius)) < radius - 1.5) continue;
        ++corner;
        ASSERT_EQ(frame.At(x, y), unmarked.At(x, y)) << "marked outside the pill at device (" << x << ", " << y << ")";
      }
    EXPECT_GT(corner, 0);
    // The band's middle, 4.5 units in from the outline: at the top and round the
    // left end at 45 degrees.
    const double mid = radius - 4.5;
    const double ex = r.Left + radius, ey = r.Top + radius;
    for (const auto& [x, y] :
         {std::pair{r.Left + r.Width() / 2.0, r.Top + 4.5}, std::pair{ex - mid * M_SQRT1_2, ey - mid * M_SQRT1_2},
          std::pair{ex - mid * M_SQRT1_2, ey + mid * M_SQRT1_2}})
      EXPECT_TRUE(NearMark(frame.At(static_cast<int>(x * k), static_cast<int>(y * k))))
          << "no yellow band at (" << x << ", " << y << ") on " << pill->Name;
    drive.Key(TKey::Tab);  // round to "New Game", the first
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, FocusMarkTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "x"; });

}  // namespace
