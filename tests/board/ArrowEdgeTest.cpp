// The arrow from the banner to the last stick is drawn with its white left out,
// so its soft edge pixels are whole colours of their own: they must be black
// blended into what really lies beneath them on the board (the banner's sky and
// grass, the third row's grass), or they show as a fringe of another colour.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "tests/support/MainWindow.h"

namespace {

int Channel(Pixel p, int c) { return static_cast<int>((p >> (16 - 8 * c)) & 0xFF); }

// How far `shown` lies from black blended into `under` at the best share:
// the largest channel difference from t * under.
double OffTheBlend(Pixel shown, Pixel under) {
  double dot = 0, norm = 0;
  for (int c = 0; c < 3; ++c) {
    dot += Channel(shown, c) * Channel(under, c);
    norm += Channel(under, c) * Channel(under, c);
  }
  const double t = norm > 0 ? dot / norm : 0;
  double worst = 0;
  for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(Channel(shown, c) - t * Channel(under, c)));
  return worst;
}

class ArrowEdgeTest : public ::testing::TestWithParam<int> {};

// At level 1 at rest, the frame with the arrow against the same frame without
// it: every pixel of the arrow that is neither black nor left out is black
// blended into the pixel beneath, within rounding. The old blue-grey matte
// missed the grass by 40 and more.
TEST_P(ArrowEdgeTest, SoftEdgeIsBlackBlendedIntoWhatLiesBeneath) {
  const int k = GetParam();
  auto w = std::make_unique<MainWindow>(k);
  w->drive.Advance(3500);
  TImage& arrow = *w->Form().Imagepil;
  ASSERT_TRUE(arrow.Visible());
  const Surface with = w->drive.Frame();
  arrow.Hide();
  w->drive.Advance(50);
  const Surface without = w->drive.Frame();

  const TBitmap& picture = k == 2 ? *arrow.Picture().Twice() : *arrow.Picture().Bitmap();
  const Pixel key = arrow.Picture().Bitmap()->TransparentColor();
  const TRect r = arrow.WindowRect();
  ASSERT_EQ(picture.Width(), r.Width() * k);
  int soft = 0, overGrass = 0;
  double worst = 0;
  std::string worstAt;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const Pixel p = picture.At(x, y);
      if (p == key || p == 0) continue;
      const Pixel shown = with.At(r.Left * k + x, r.Top * k + y);
      const Pixel under = without.At(r.Left * k + x, r.Top * k + y);
      ASSERT_EQ(shown, p) << "the arrow's own pixel at (" << x << ", " << y << ")";
      if (const double off = OffTheBlend(shown, under); off > worst) {
        worst = off;
        worstAt = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
      ++soft;
      if (Channel(under, 1) > Channel(under, 0) && Channel(under, 1) > Channel(under, 2)) ++overGrass;
    }
  EXPECT_LE(worst, 2.0) << "the arrow's edge pixel at " << worstAt << " is off the blend with what lies beneath";
  // Its round corner and its head: enough edge pixels, many over grass.
  EXPECT_GE(soft, 60 * k);
  EXPECT_GE(overGrass, 20 * k);
}

INSTANTIATE_TEST_SUITE_P(Scales, ArrowEdgeTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "x" + std::to_string(info.param); });

}  // namespace
