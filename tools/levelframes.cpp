// Plays the game headless and saves the settled first frame of levels 1 to 5 as
// level-1.png .. level-5.png, for reviewing the art in place, and writes
// title-contrast.txt: how well each level's white title stands out from the
// ladder panel's pictures along the whole of its scrolling path, and
// titles.png, each panel with its title at a few places on that path.
//
//   level_frames <directory>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "game/State.h"
#include "tests/support/MainWindowSpots.h"
#include "toolkit/Application.h"
#include "toolkit/Resource.h"
#include "toolkit/Widgets.h"
#include "toolkit/headless/Headless.h"
#include "tools/Png.h"

namespace {

// Long enough for the computer's pause after a pick.
constexpr int64_t kAfterPick = 2100;
// Long enough for the highest ladder panel to come to rest after a level starts.
constexpr int64_t kSettle = 3500;

// The computer's random answers, varied from level to level.
const std::vector<int> kRandom[5] = {{0}, {1, 2}, {2, 0, 1}, {1, 1, 2, 0}, {2, 2, 0, 1, 1}};

bool SavePng(const TBitmap& picture, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  const std::string png = ToPng(picture);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  if (!out) {
    std::fprintf(stderr, "level_frames: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

bool SaveFrame(const HeadlessDriver& drive, const std::string& path) { return SavePng(drive.Frame().ToBitmap(), path); }

// Wins the current level by always leaving one more than a multiple of four.
bool WinLevel(HeadlessPlatform& platform, HeadlessDriver& drive, int level) {
  platform.ScriptRandom(kRandom[(level - 1) % 5]);
  // A round has at most a pick for every stick.
  for (int pick = 0; pick <= kStickCount; ++pick) {
    if (Level != level) return true;
    const int take = WinningTake();
    if (take < 1) {
      std::fprintf(stderr, "level_frames: no winning take at level %d\n", level);
      return false;
    }
    const TPoint card = spot::Card(take);
    drive.Click(card.X, card.Y);
    drive.Advance(kAfterPick);
  }
  std::fprintf(stderr, "level_frames: level %d is still not won after %d picks\n", level, kStickCount + 1);
  return false;
}

// Relative luminance of a colour, as the contrast ratio of two colours uses it.
double Luminance(Pixel p) {
  auto lin = [](int c) {
    double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin((p >> 16) & 0xFF) + 0.7152 * lin((p >> 8) & 0xFF) + 0.0722 * lin(p & 0xFF);
}

// White over a colour: 1 (none) to 21 (white over black).
double ContrastWithWhite(Pixel p) { return 1.05 / (Luminance(p) + 0.05); }

// The title crosses a panel made of the a picture (left half) and the bb
// picture (right half), its text's top-left corner at (Left, 69) for every
// Left from 200 down to -100. Each pixel that the text covers solidly is
// counted once per Left, as figure where the picture differs from its bare
// background (the panel's row colour in the two edge columns), else as ground.
struct TitleContrast {
  int FigurePixels = 0, FigureAbove3 = 0, FigurePaler = 0, GroundPixels = 0;
  double FigureMin = 1e9, GroundMin = 1e9, WorstLeftShare = 1.0;
  int WorstLeft = 0;
};

TitleContrast MeasureTitle(TextEngine& text, const TLabel& label, const TBitmap& a, const TBitmap& bb) {
  const TFont& font = label.EffectiveFont();
  const TextMask mask = text.Render(label.Caption(), font);
  TitleContrast m;
  for (int left = 200; left >= -100; --left) {
    int figure = 0, figureAbove3 = 0;
    for (int my = 0; my < mask.Height; ++my) {
      const int y = label.Top() + my;
      if (y < 0 || y >= 100) continue;
      for (int mx = 0; mx < mask.Width; ++mx) {
        const int x = left + mx;
        if (x < 0 || x >= 200 || mask.Alpha[static_cast<size_t>(my) * mask.Width + mx] < 160) continue;
        const TBitmap& pic = x < 100 ? a : bb;
        const Pixel p = pic.At(x % 100, y);
        const Pixel ground = pic.At(0, y);
        const double c = ContrastWithWhite(p);
        if (p == ground) {
          ++m.GroundPixels;
          m.GroundMin = std::min(m.GroundMin, c);
          continue;
        }
        ++figure;
        ++m.FigurePixels;
        if (Luminance(p) > Luminance(ground)) ++m.FigurePaler;
        m.FigureMin = std::min(m.FigureMin, c);
        if (c >= 3.0) {
          ++figureAbove3;
          ++m.FigureAbove3;
        }
      }
    }
    // The place along the path where most of the text over the figures is faint.
    if (figure >= 20) {
      const double share = static_cast<double>(figureAbove3) / figure;
      if (share < m.WorstLeftShare) {
        m.WorstLeftShare = share;
        m.WorstLeft = left;
      }
    }
  }
  return m;
}

// The panel's two pictures with the title drawn over them at its Left, at
// twice the size, into the sheet at (x0, y0).
void DrawPanelWithTitle(TBitmap& sheet, int x0, int y0, TextEngine& text, const TLabel& label, const TBitmap& a,
                        const TBitmap& bb, int left) {
  const TextMask mask = text.Render(label.Caption(), label.EffectiveFont());
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      Pixel p = x < 100 ? a.At(x, y) : bb.At(x - 100, y);
      const int mx = x - left, my = y - label.Top();
      if (mx >= 0 && my >= 0 && mx < mask.Width && my < mask.Height) {
        const unsigned k = mask.Alpha[static_cast<size_t>(my) * mask.Width + mx];
        auto mix = [&](int shift) { return (((p >> shift) & 0xFF) * (255 - k) + 255 * k) / 255; };
        p = MakePixel(static_cast<int>(mix(16)), static_cast<int>(mix(8)), static_cast<int>(mix(0)));
      }
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) sheet.Set(x0 + 2 * x + dx, y0 + 2 * y + dy, p);
    }
}

// title-contrast.txt, and titles.png: each level's panel with its title at
// four places along the path, enlarged.
bool WriteTitleReview(TextEngine& text, const std::string& dir) {
  TLabel* labels[5] = {MainForm->Labellev1, MainForm->Labellev2, MainForm->Labellev3, MainForm->Labellev4,
                       MainForm->Labellev5};
  const std::string path = dir + "/title-contrast.txt";
  constexpr int kLefts[4] = {150, 95, 40, -15};
  constexpr int kGap = 8;
  TBitmap sheet(4 * 400 + 5 * kGap, 5 * 200 + 6 * kGap, 0x2A2A2E);
  std::ofstream out(path);
  out << "White title over the ladder panel, every Left from 200 to -100 (contrast ratio with white)\n";
  out << "level  figure px  >=3:1   paler than ground  figure min  worst place (Left: share >=3:1)  ground min\n";
  for (int n = 1; n <= 5; ++n) {
    const std::string digit = std::to_string(n);
    const std::optional<TPicture> a = Resource::Program().Picture("level" + digit + "a");
    const std::optional<TPicture> bb = Resource::Program().Picture("level" + digit + "bb");
    if (!a || !bb || !a->HasGraphic() || !bb->HasGraphic()) {
      std::fprintf(stderr, "level_frames: no panel pictures for level %d\n", n);
      return false;
    }
    const TitleContrast m = MeasureTitle(text, *labels[n - 1], *a->Bitmap(), *bb->Bitmap());
    for (int i = 0; i < 4; ++i)
      DrawPanelWithTitle(sheet, kGap + i * (400 + kGap), kGap + (n - 1) * (200 + kGap), text, *labels[n - 1],
                         *a->Bitmap(), *bb->Bitmap(), kLefts[i]);
    char line[200];
    std::snprintf(line, sizeof line, "%5d  %9d  %5.1f%%  %17d  %10.2f  %10d: %5.1f%%              %10.2f\n", n,
                  m.FigurePixels, m.FigurePixels ? 100.0 * m.FigureAbove3 / m.FigurePixels : 100.0, m.FigurePaler,
                  m.FigureMin, m.WorstLeft, 100.0 * m.WorstLeftShare, m.GroundMin);
    out << line;
  }
  if (!out) {
    std::fprintf(stderr, "level_frames: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  const std::string png = ToPng(sheet);
  std::ofstream titles(dir + "/titles.png", std::ios::binary);
  titles.write(png.data(), static_cast<std::streamsize>(png.size()));
  if (!titles) {
    std::fprintf(stderr, "level_frames: cannot write %s/titles.png\n", dir.c_str());
    return false;
  }
  std::printf("%s/titles.png\n", dir.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: level_frames <directory>\n");
    return 2;
  }
  const std::string dir = argv[1];
  try {
    TApplication app;
    HeadlessPlatform platform;
    app.Initialize(platform);
    app.CreateForm(MainForm);
    HeadlessDriver drive(platform, app);
    drive.Start();
    drive.Advance(kSettle);
    if (!SaveFrame(drive, dir + "/level-1.png")) return 1;
    if (!WriteTitleReview(platform.Text(), dir)) return 1;
    for (int level = 1; level < 5; ++level) {
      if (!WinLevel(platform, drive, level)) return 1;
      // Take the pointer off the cards so the frame shows them unlit.
      drive.MoveTo(1, 1);
      drive.Advance(kSettle);
      if (!SaveFrame(drive, dir + "/level-" + std::to_string(level + 1) + ".png")) return 1;
    }
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "level_frames: %s\n", ex.what());
    return 1;
  }
  return 0;
}
