// The arrow from the banner to the last stick is drawn with its white left out and
// its soft edge laid over whatever lies beneath it at that moment: the banner's sky
// and grass, the last row's grass, and, as a round of level 1 starts, the lambs
// shrinking away and growing back under its head. Every edge pixel must be the
// arrow's black blended into the pixel beneath, or it shows as a fringe of another
// colour.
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

class ArrowEdgeTest : public ::testing::TestWithParam<int> {
 protected:
  // The frame shown against the same moment drawn without the arrow: the arrow's
  // own pixels are its own, and each pixel of its soft edge is black blended into
  // the pixel beneath.
  struct Tally {
    int Soft = 0, OverGrass = 0, OverLamb = 0;
  };
  Tally Look(MainWindow& w, const std::string& when) {
    Tally tally;
    const int k = w.platform.Scale();
    TImage& arrow = *w.Form().Imagepil;
    EXPECT_TRUE(arrow.Visible()) << when;
    const Surface with = w.drive.Frame();
    arrow.Hide();
    const Surface without = w.Form().RenderAll();
    arrow.Show();

    const TBitmap& picture = k == 2 ? *arrow.Picture().Twice() : *arrow.Picture().Bitmap();
    const TRect r = arrow.WindowRect();
    EXPECT_EQ(picture.Width(), r.Width() * k);
    const Pixel key = picture.TransparentColor();
    for (int y = 0; y < picture.Height(); y += 3)
      for (int x = 0; x < picture.Width(); x += 3) {
        // Where the two agree, something else lies over the arrow.
        const Pixel shown = with.At(r.Left * k + x, r.Top * k + y);
        if (picture.At(x, y) == key || shown == without.At(r.Left * k + x, r.Top * k + y)) continue;
        EXPECT_EQ(shown, picture.At(x, y)) << "the arrow's own pixel at (" << x << ", " << y << ") " << when;
      }
    const SoftEdge* edge = picture.Soft();
    EXPECT_NE(edge, nullptr) << "the arrow has no soft edge";
    if (edge == nullptr) return tally;
    for (const SoftEdge::Dot& dot : edge->Dots) {
      const Pixel shown = with.At(r.Left * k + dot.X, r.Top * k + dot.Y);
      const Pixel under = without.At(r.Left * k + dot.X, r.Top * k + dot.Y);
      if (shown == under) continue;  // under the cards, or too faint to tell
      if (const double off = OffTheBlend(shown, under); off > worst_) {
        worst_ = off;
        worstAt_ = "(" + std::to_string(dot.X) + ", " + std::to_string(dot.Y) + ") " + when;
      }
      ++tally.Soft;
      const int red = Channel(under, 0), green = Channel(under, 1), blue = Channel(under, 2);
      if (green > red && green > blue) ++tally.OverGrass;
      if (red > green + 40 && red > blue + 20) ++tally.OverLamb;
    }
    overLamb_ += tally.OverLamb;
    return tally;
  }
  // Every tick of the sticks' motion for a round's first 0.6 s.
  void LookThroughTheMotion(MainWindow& w, const std::string& round) {
    for (int t = 0; t <= 600; t += 50) {
      Look(w, round + " at " + std::to_string(t) + " ms");
      w.drive.Advance(50);
    }
  }

  double worst_ = 0;
  std::string worstAt_;
  int overLamb_ = 0;
};

TEST_P(ArrowEdgeTest, SoftEdgeIsBlackBlendedIntoWhatLiesBeneathLambsIncluded) {
  const int k = GetParam();
  auto w = std::make_unique<MainWindow>(k);
  LookThroughTheMotion(*w, "the first round");
  w->drive.Advance(3500);
  // At rest: its round corner and its head give enough edge pixels, many over grass.
  const Tally rest = Look(*w, "at rest");
  EXPECT_GE(rest.Soft, 60 * k);
  EXPECT_GE(rest.OverGrass, 20 * k);
  // A restart of level 1 after a take: the taken lambs grow back in under the head.
  w->PickCard(3);
  w->WaitOutPause();
  w->ClickRestart();
  LookThroughTheMotion(*w, "the restarted round");
  EXPECT_LE(worst_, 2.0) << "the arrow's edge pixel at " << worstAt_ << " is off the blend with what lies beneath";
  EXPECT_GE(overLamb_, 20 * k) << "the lambs never passed under the arrow's edge";
}

INSTANTIATE_TEST_SUITE_P(Scales, ArrowEdgeTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "x" + std::to_string(info.param); });

}  // namespace
