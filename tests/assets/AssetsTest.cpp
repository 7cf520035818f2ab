// The pictures, icon and cursor packed into the program, read back the way the
// program reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "toolkit/Resource.h"

namespace {

struct Size {
  const char* Name;
  int Width;
  int Height;
};

// Every picture of the window with the size its control expects.
const Size kPictures[] = {
    {"level1a", 100, 100},       {"level1b", 100, 100},     {"level1bb", 100, 100},     {"level1c", 100, 100},
    {"level1d", 100, 100},       {"level2a", 100, 100},     {"level2b", 100, 100},      {"level2bb", 100, 100},
    {"level2c", 100, 100},       {"level2d", 100, 100},     {"level3a", 100, 100},      {"level3b", 100, 100},
    {"level3bb", 100, 100},      {"level3c", 100, 100},     {"level3d", 100, 100},      {"level4a", 100, 100},
    {"level4b", 100, 100},       {"level4bb", 100, 100},    {"level4c", 100, 100},      {"level4d", 100, 100},
    {"level5a", 100, 100},       {"level5b", 100, 100},     {"level5bb", 100, 100},     {"level5c", 100, 100},
    {"level5d", 100, 100},       {"imgbak1", 288, 288},     {"Imagebaklinje", 12, 570}, {"Imagebaklev", 240, 569},
    {"youwin", 690, 100},        {"Imagepil", 144, 387},    {"Imagegoal", 100, 100},    {"Image29", 232, 121},
    {"Image30", 232, 121},       {"Image31", 232, 121},     {"Imagekort1", 232, 121},   {"Imagekort2", 232, 121},
    {"Imagekort3", 232, 121},    {"Imagekort11", 232, 121}, {"imagekort22", 232, 121},  {"Imagekort33", 232, 121},
    {"Imagecomputer", 232, 121}, {"imagewin", 232, 121},    {"Imagelose", 232, 121},    {"Imagelogo", 710, 70},
    {"imagestart2", 187, 37},    {"Imagenew2", 188, 33},    {"Imagerestart", 189, 37},  {"Imagenew", 189, 33},
    {"Image34", 240, 70},
};

// Pictures that are one colour along each row, packed as one column (the
// control stretches them to its size).
const std::set<std::string> kColumns = {"imgbak1", "Imagebaklinje"};

const Resource& Res() { return Resource::Program(); }

TBitmap Bitmap(const std::string& name) {
  std::optional<TPicture> p = Res().Picture(name);
  if (!p || !p->HasGraphic()) {
    ADD_FAILURE() << "no picture " << name;
    return {};
  }
  return *p->Bitmap();
}

std::string Rgb(Pixel p) {
  // Built by appending: GCC 12 at -O3 takes "(" + std::string&& for an overlapping copy (-Wrestrict).
  std::string text = "(";
  text += std::to_string((p >> 16) & 0xFF);
  text += ", ";
  text += std::to_string((p >> 8) & 0xFF);
  text += ", ";
  text += std::to_string(p & 0xFF);
  text += ")";
  return text;
}

TEST(Pictures, EveryPictureHasItsSize) {
  for (const Size& s : kPictures) {
    SCOPED_TRACE(s.Name);
    ASSERT_NE(Res().Find(ResourceKind::Bitmap, s.Name), nullptr);
    const bool column = kColumns.count(s.Name) != 0;
    TBitmap b = Bitmap(s.Name);
    EXPECT_EQ(b.Width(), column ? 1 : s.Width);
    EXPECT_EQ(b.Height(), s.Height);
    // Beside it, the same picture drawn at twice its size.
    const TBitmap* twice = Res().Picture(s.Name)->Twice();
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->Width(), column ? 1 : 2 * s.Width);
    EXPECT_EQ(twice->Height(), 2 * s.Height);
  }
}

TEST(Pictures, NoOtherBitmapsArePacked) {
  std::map<std::string, int> expected;
  for (const Size& s : kPictures) expected[s.Name] = expected[std::string(s.Name) + kTwiceSuffix] = 1;
  for (const Resource::Entry& e : Res().Entries())
    if (e.Kind == ResourceKind::Bitmap) {
      EXPECT_TRUE(expected.count(e.Name)) << "unexpected picture " << e.Name;
    }
}

TEST(Pictures, NoTwoAreIdentical) {
  std::vector<std::pair<std::string, TBitmap>> all;
  for (const Size& s : kPictures) all.emplace_back(s.Name, Bitmap(s.Name));
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j)
      EXPECT_FALSE(all[i].second == all[j].second) << all[i].first << " and " << all[j].first;
}

// The unlit button targets lie over the logo and must not be told from it.
TEST(Pictures, CutButtonsAreTheLogosPixels) {
  TBitmap logo = Bitmap("Imagelogo");
  for (auto [name, left, top] : {std::tuple{"imagestart2", 512, 0}, std::tuple{"Imagenew2", 512, 37}}) {
    SCOPED_TRACE(name);
    TBitmap cut = Bitmap(name);
    int differing = 0;
    for (int y = 0; y < cut.Height(); ++y)
      for (int x = 0; x < cut.Width(); ++x)
        if (cut.At(x, y) != logo.At(left + x, top + y)) ++differing;
    EXPECT_EQ(differing, 0);
  }
}

// The lit buttons lie over the logo's sky; their corners show that sky, row for
// row, so they join the strip without a seam whatever its gradient.
TEST(Pictures, LitButtonCornersAreTheLogosSky) {
  TBitmap logo = Bitmap("Imagelogo");
  for (auto [name, top] : {std::tuple{"Imagerestart", 0}, std::tuple{"Imagenew", 37}}) {
    SCOPED_TRACE(name);
    TBitmap lit = Bitmap(name);
    for (int y : {0, lit.Height() - 1})
      for (int x : {0, lit.Width() - 1}) {
        // Column 0 of the logo is its bare sky.
        EXPECT_EQ(Rgb(lit.At(x, y)), Rgb(logo.At(0, top + y))) << "corner " << x << ", " << y;
      }
  }
}

TEST(Pictures, TransparentKeys) {
  EXPECT_EQ(Rgb(Bitmap("Imagegoal").TransparentColor()), Rgb(MakePixel(64, 64, 64)));
  EXPECT_EQ(Rgb(Bitmap("Imagepil").TransparentColor()), Rgb(MakePixel(255, 255, 255)));
}

// The end rows of a background, checked on the columns that no drawing touches.
void ExpectEnds(const TBitmap& b, const std::vector<int>& columns, Pixel top, Pixel bottom) {
  for (int x : columns) {
    EXPECT_EQ(Rgb(b.At(x, 0)), Rgb(top)) << "column " << x;
    EXPECT_EQ(Rgb(b.At(x, b.Height() - 1)), Rgb(bottom)) << "column " << x;
  }
}

TEST(Backgrounds, EndRowsHaveTheirColours) {
  const Pixel skyTop = MakePixel(5, 139, 234), skyBottom = MakePixel(216, 229, 172);
  {
    SCOPED_TRACE("imgbak1");
    TBitmap sky = Bitmap("imgbak1");
    std::vector<int> all;
    for (int x = 0; x < sky.Width(); ++x) all.push_back(x);
    ExpectEnds(sky, all, skyTop, skyBottom);
  }
  for (int n = 1; n <= 5; ++n) {
    for (const char* role : {"a", "b", "bb", "c"}) {
      std::string name = "level" + std::to_string(n) + role;
      SCOPED_TRACE(name);
      ExpectEnds(Bitmap(name), {0, 1, 98, 99}, skyTop, skyBottom);
    }
    std::string alarm = "level" + std::to_string(n) + "d";
    SCOPED_TRACE(alarm);
    ExpectEnds(Bitmap(alarm), {0, 1, 98, 99}, MakePixel(239, 0, 0), MakePixel(255, 146, 146));
  }
}

TEST(Backgrounds, BoardBackdropIsOneColourARowWithSlateEnds) {
  TBitmap strip = Bitmap("Imagebaklinje");
  ASSERT_EQ(strip.Height(), 570);
  // Packed as one column (the board stretches it).
  ASSERT_EQ(strip.Width(), 1);
  ExpectEnds(strip, {0}, MakePixel(123, 133, 165), MakePixel(221, 224, 232));
  for (int y = 0; y < strip.Height(); ++y)
    for (int x = 1; x < strip.Width(); ++x) ASSERT_EQ(strip.At(x, y), strip.At(0, y)) << "row " << y;
  // A faint darker line at about two thirds of the height: somewhere there a row
  // is darker than the row above it, while elsewhere the strip only lightens.
  auto sum = [&](int y) {
    Pixel p = strip.At(0, y);
    return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
  };
  std::vector<int> darker;
  for (int y = 1; y < strip.Height(); ++y)
    if (sum(y) < sum(y - 1)) darker.push_back(y);
  ASSERT_FALSE(darker.empty());
  for (int y : darker) {
    EXPECT_GT(y, 570 * 6 / 10);
    EXPECT_LT(y, 570 * 3 / 4);
  }
}

// A stick stands on the row background, which is imgbak1 stretched to 100 rows:
// the stick's edge columns are exactly that background, row for row.
TEST(Backgrounds, SticksJoinTheRowBackgroundWithoutSeam) {
  TBitmap sky = Bitmap("imgbak1");
  for (int n = 1; n <= 5; ++n) {
    for (const char* role : {"a", "b", "c"}) {
      std::string name = "level" + std::to_string(n) + role;
      SCOPED_TRACE(name);
      TBitmap b = Bitmap(name);
      ASSERT_EQ(b.Height(), 100);
      for (int x : {0, 99}) {
        int seams = 0;
        for (int y = 0; y < 100; ++y)
          if (b.At(x, y) != sky.At(0, y * 288 / 100)) ++seams;
        EXPECT_EQ(seams, 0) << "column " << x;
      }
    }
  }
}

// Relative luminance, as the contrast ratio of two colours uses it.
double Luminance(Pixel p) {
  auto lin = [](unsigned c) {
    double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin((p >> 16) & 0xFF) + 0.7152 * lin((p >> 8) & 0xFF) + 0.0722 * lin(p & 0xFF);
}

// The white level title scrolls across its ladder panel over the a and bb
// figures, its capitals on rows 74 to 88. There no part of a figure may be
// paler than the grass beside it, and the figure as good as all stands out
// from white by 3:1 or better; what falls short is the soft rim of its shadow
// and the smoothed edges of its outline.
TEST(Pictures, LadderFiguresLetTheWhiteTitleStandOut) {
  for (int n = 1; n <= 5; ++n) {
    for (const char* role : {"a", "bb"}) {
      const std::string name = "level" + std::to_string(n) + role;
      SCOPED_TRACE(name);
      const TBitmap b = Bitmap(name);
      int figure = 0, standOut = 0, paler = 0;
      for (int y = 74; y <= 88; ++y) {
        const double ground = Luminance(b.At(0, y));
        for (int x = 2; x < 98; ++x) {
          const Pixel p = b.At(x, y);
          if (p == b.At(0, y)) continue;
          ++figure;
          const double l = Luminance(p);
          if (l > ground) ++paler;
          if (1.05 / (l + 0.05) >= 3.0) ++standOut;
        }
      }
      ASSERT_GT(figure, 0);
      EXPECT_EQ(paler, 0);
      EXPECT_GE(standOut * 100, figure * 85) << standOut << " of " << figure << " pixels stand out";
    }
  }
}

TEST(Icon, IsOneValid766ByteImage) {
  const Resource::Entry* e = Res().Find(ResourceKind::Icon, "MAINICON");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Data.size(), 766u);
  std::optional<IconImage> icon = DecodeIcon(e->Data);
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->Width, 32);
  EXPECT_EQ(icon->Height, 32);
  int shown = 0, masked = 0;
  for (uint32_t argb : icon->Argb) (argb >> 24 ? shown : masked)++;
  // The figure fills the lower right; the rest is left out.
  EXPECT_GT(shown, 0);
  EXPECT_GT(masked, 0);
  EXPECT_EQ(icon->Argb[0] >> 24, 0u) << "top-left corner is masked out";
  EXPECT_NE(icon->Argb[31 * 32 + 31] >> 24, 0u) << "bottom-right corner is part of the figure";
}

// Each pixel in the colour its text map gives it (assets/icon.txt: a hex digit, the
// index of one of the standard 16 colours, or '.' for one left out), so that two
// neighbours that share a byte cannot change places.
TEST(Icon, EveryPixelHasTheColourOfItsTextMap) {
  const char* source = std::getenv("QUILLOCK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream in(std::string(source) + "/assets/icon.txt");
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line) && rows.size() < 32;) rows.push_back(line);
  ASSERT_EQ(rows.size(), 32u);
  std::optional<IconImage> icon = Res().Icon("MAINICON");
  ASSERT_TRUE(icon.has_value());
  ASSERT_EQ(icon->Argb.size(), 32u * 32u);
  int wrong = 0;
  for (int y = 0; y < 32; ++y) {
    ASSERT_GE(rows[y].size(), 32u) << "row " << y;
    for (int x = 0; x < 32; ++x) {
      const char c = rows[y][x];
      const uint32_t want = c == '.' ? 0u : 0xFF000000u | kStandard16[std::stoi(std::string(1, c), nullptr, 16)];
      const uint32_t got = icon->Argb[static_cast<size_t>(y) * 32 + x];
      if (got != want && wrong++ < 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", not " << want;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(Cursor, HandHasItsHotSpotAtTheFingerTip) {
  std::optional<CursorImage> hand = Res().Cursor("HAND");
  ASSERT_TRUE(hand.has_value());
  EXPECT_EQ(hand->HotX, 5);
  EXPECT_EQ(hand->HotY, 0);
  ASSERT_EQ(hand->Pixels.size(), 32u * 32u);
  // The tip itself is drawn, in the outline's black.
  EXPECT_EQ(hand->Pixels[0 * 32 + 5], 1);
  int white = 0;
  for (uint8_t p : hand->Pixels) white += p == 2;
  EXPECT_GT(white, 0);
}

TEST(Layouts, TheMainWindowsLayoutIsPacked) {
  const Resource::Entry* e = Res().Find(ResourceKind::Layout, "MainForm");
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->Data.empty());
}

}  // namespace
