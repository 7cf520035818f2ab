// The TrueType engine keeps what it has rendered: the same text in the same face
// comes back the same, and a change of text, size or style renders anew.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "toolkit/TtfText.h"

namespace {

bool Same(const TextMask& a, const TextMask& b) {
  return a.Width == b.Width && a.Height == b.Height && a.Alpha == b.Alpha;
}

TEST(TextEngine, KeptRenderingsFollowTextSizeAndStyle) {
  std::unique_ptr<TextEngine> engine = MakeTtfTextEngine();
  TFont font;
  font.Name = "DejaVu Sans";
  font.Height = -16;
  const TextMask first = engine->Render("Level 1", font);
  ASSERT_GT(first.Width, 0);
  EXPECT_TRUE(Same(engine->Render("Level 1", font), first));
  EXPECT_EQ(engine->Measure("Level 1", font), (TPoint{first.Width, first.Height}));

  TFont coloured = font;
  coloured.Color = clRed;  // a mask has no colour
  EXPECT_TRUE(Same(engine->Render("Level 1", coloured), first));

  EXPECT_FALSE(Same(engine->Render("Level 2", font), first));
  TFont bigger = font;
  bigger.Height = -21;
  EXPECT_GT(engine->Measure("Level 1", bigger).X, first.Width);
  TFont bold = font;
  bold.Style = fsBold;
  EXPECT_FALSE(Same(engine->Render("Level 1", bold), first));
  TFont underlined = font;
  underlined.Style = fsUnderline;
  EXPECT_FALSE(Same(engine->Render("Level 1", underlined), first));
}

TEST(TextEngine, ManyTextsComeAndGo) {
  std::unique_ptr<TextEngine> engine = MakeTtfTextEngine();
  TFont font;
  const TextMask one = engine->Render("Level 1", font);
  for (int level = 2; level < 600; ++level) engine->Render("Level " + std::to_string(level), font);
  EXPECT_TRUE(Same(engine->Render("Level 1", font), one));
}

}  // namespace
