// What the start-up asks of the text engine on the way to the first frame: each
// label measured in its own font only, and the same frame whether the window's faces
// come straight from their files or from fontconfig.
#include <dlfcn.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "tests/support/MainWindow.h"
#include "toolkit/text/TtfText.h"

namespace {

using FontKey = std::tuple<std::string, int, TFontStyles>;

// The TrueType engine, noting each font it is asked to measure or draw.
class NotingText : public TextEngine {
 public:
  NotingText(std::set<FontKey>& fonts, std::unique_ptr<TextEngine> inner) : fonts_(fonts), inner_(std::move(inner)) {}
  TPoint Measure(std::string_view text, const TFont& font) override {
    Note(font);
    return inner_->Measure(text, font);
  }
  const TextMask& Render(std::string_view text, const TFont& font) override {
    Note(font);
    return inner_->Render(text, font);
  }
  TextPlacement Placement(const TFont& font) override {
    Note(font);
    return inner_->Placement(font);
  }

 private:
  void Note(const TFont& font) { fonts_.insert({font.Name, font.PixelHeight(), font.Style}); }
  std::set<FontKey>& fonts_;
  std::unique_ptr<TextEngine> inner_;
};

// The headless backend on a TrueType engine with the given faces, which notes the
// fonts asked of it and whether it started fontconfig.
struct Faces {
  TtfFaces Choice;
  std::set<FontKey> Fonts;
  bool Fontconfig = false;

  explicit Faces(std::vector<FixedFace> fixed) {
    Choice.Fixed = std::move(fixed);
    Choice.OnFontconfig = [this] { Fontconfig = true; };
  }
};

class FacesPlatform : public HeadlessPlatform {
 public:
  static Faces* Next;  // the faces the next platform is made with
  FacesPlatform()
      : HeadlessPlatform(std::make_unique<NotingText>(Next->Fonts, MakeTtfTextEngine(nullptr, Next->Choice))) {}
};
Faces* FacesPlatform::Next = nullptr;

// The main window of a fresh process, shown on that backend at the given scale.
struct StartedWindow : HeadlessRun<FacesPlatform> {
  explicit StartedWindow(int scale) : HeadlessRun<FacesPlatform>(scale) {
    ResetGameState();
    app.CreateForm(MainForm);
    drive.Start();
  }
};

std::unique_ptr<StartedWindow> Start(Faces& faces, int scale) {
  FacesPlatform::Next = &faces;
  return std::make_unique<StartedWindow>(scale);
}

// The fonts of the window's labels, measured in layout units, and drawn at the
// window's scale where a label can be seen (at 2x its underline drawn apart).
std::set<FontKey> LabelFonts(int scale) {
  std::set<FontKey> fonts;
  for (TComponent* c : MainForm->Components()) {
    if (const auto* label = dynamic_cast<const TLabel*>(c)) {
      const TFont& f = label->EffectiveFont();
      fonts.insert({f.Name, f.PixelHeight(), f.Style});
      if (label->Showing() && !label->VisibleWindowRect().IsEmpty())
        fonts.insert({f.Name, f.PixelHeight() * scale, scale > 1 ? f.Style & ~unsigned{fsUnderline} : f.Style});
    }
  }
  return fonts;
}

class FirstFrame : public ::testing::TestWithParam<int> {};

// A label read from the layout is measured once, after its last property: no face
// is opened for the font of the window it starts with, nor for a half-read one.
TEST_P(FirstFrame, AsksOnlyForTheFontsOfTheLabels) {
  const int scale = GetParam();
  Faces faces(PackagedFaces());
  auto window = Start(faces, scale);
  EXPECT_EQ(faces.Fonts, LabelFonts(scale));
}

// Whether this process has loaded fontconfig's library.
bool FontconfigLoaded() {
  void* handle = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

// The window's faces straight from their files, or, with those files elsewhere,
// from fontconfig: the same first frame, and fontconfig only in the second case,
// whose library is loaded only then.
TEST_P(FirstFrame, IsTheSameWithFixedFacesAndWithFontconfig) {
  const int scale = GetParam();
  Faces direct(PackagedFaces());
  const Surface fixed = Start(direct, scale)->drive.Frame();
  EXPECT_FALSE(direct.Fontconfig);
  EXPECT_FALSE(FontconfigLoaded());

  std::vector<FixedFace> elsewhere = PackagedFaces();
  for (FixedFace& f : elsewhere) f.File = "/nonexistent/fonts/" + f.File.substr(f.File.rfind('/') + 1);
  Faces matched(elsewhere);
  auto window = Start(matched, scale);
  const Surface& chosen = window->drive.Frame();
  EXPECT_TRUE(matched.Fontconfig);
  EXPECT_TRUE(FontconfigLoaded());

  ASSERT_EQ(fixed.Width, chosen.Width);
  ASSERT_EQ(fixed.Height, chosen.Height);
  EXPECT_TRUE(fixed.Pixels == chosen.Pixels);
  // And text was drawn at all: the link, white over its picture.
  const TRect title = MainForm->UrlLabel1->WindowRect();
  bool white = false;
  for (int y = title.Top * scale; y < title.Bottom * scale && !white; ++y)
    for (int x = title.Left * scale; x < title.Right * scale && !white; ++x) white = fixed.At(x, y) == 0xFFFFFF;
  EXPECT_TRUE(white);
}

INSTANTIATE_TEST_SUITE_P(Scales, FirstFrame, ::testing::Values(1, 2), [](const ::testing::TestParamInfo<int>& info) {
  return "Scale" + std::to_string(info.param);
});

}  // namespace
