// The sizes of the main window's text measured as the program was built: each is
// what the engine measures now, and the engine takes a size from a table only
// where the table's libraries and its face's file are the ones here.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "toolkit/text/TtfText.h"

namespace {

TFont FontOf(const KnownSize& k) {
  TFont font;
  font.Name = k.Family;
  font.Height = -k.PixelHeight;
  font.Style = k.Style;
  return font;
}

std::unique_ptr<TextEngine> EngineWith(const KnownTextSizes* known) {
  TtfFaces faces;
  faces.Known = known;
  return MakeTtfTextEngine(nullptr, faces);
}

TEST(KnownSizes, TheBuildsTableIsWhatTheEngineMeasures) {
  const KnownTextSizes* built = BuiltInTextSizes();
  ASSERT_NE(built, nullptr) << "this test is linked with the program's table";
  ASSERT_GT(built->SizeCount, 0) << "the build measured no text: are the fonts installed?";
  EXPECT_EQ(std::string(built->Libraries), TextLibraries());
  std::unique_ptr<TextEngine> measuring = EngineWith(nullptr);
  for (int i = 0; i < built->SizeCount; ++i) {
    const KnownSize& k = built->Sizes[i];
    SCOPED_TRACE(std::string(k.Text) + " in " + k.Family);
    EXPECT_EQ(measuring->Measure(k.Text, FontOf(k)), (TPoint{k.Width, k.Height}));
  }
}

// A table of one size that no face gives, for a font with a fixed face, as if
// measured from that face's file as it is here.
struct OneSize {
  KnownFace face{};
  KnownSize size{};
  KnownTextSizes table{};
  std::string file;
  std::string libraries = TextLibraries();

  OneSize() {
    for (const FixedFace& f : PackagedFaces())
      if (f.Family == "Arial Black" && f.Bold) file = f.File;
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return;
    face = {file.c_str(), static_cast<long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    size = {"Level 1", "Arial Black", 21, fsBold, 0, 7, 3};
    table = {libraries.c_str(), &face, 1, &size, 1};
  }
};

TEST(KnownSizes, ATableHoldsOnlyForItsLibrariesAndItsFacesFiles) {
  OneSize one;
  if (one.face.File == nullptr) GTEST_SKIP() << "no face at " << one.file;
  const TFont font = FontOf(one.size);
  const TPoint measured = EngineWith(nullptr)->Measure("Level 1", font);
  ASSERT_NE(measured, (TPoint{7, 3}));

  EXPECT_EQ(EngineWith(&one.table)->Measure("Level 1", font), (TPoint{7, 3}));
  // Other text, and the same text in another font, are measured.
  EXPECT_NE(EngineWith(&one.table)->Measure("Level 2", font).X, 7);
  TFont smaller = font;
  smaller.Height = -20;
  EXPECT_NE(EngineWith(&one.table)->Measure("Level 1", smaller).X, 7);

  struct Case {
    const char* what;
    void (*change)(OneSize&);
  };
  const Case cases[] = {
      {"the file changed since", [](OneSize& o) { o.face.ModifiedNs += 1; }},
      {"the file has another size", [](OneSize& o) { o.face.Bytes += 1; }},
      {"the file is not there", [](OneSize& o) { o.face.File = "/nonexistent/DejaVuSans-Bold.ttf"; }},
      {"other libraries", [](OneSize& o) { o.table.Libraries = "SDL_ttf 0.0.0"; }},
      // The engine opens Liberation Sans Narrow for this one.
      {"measured from another face", [](OneSize& o) { o.size.Family = "Arial Narrow"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OneSize changed;
    c.change(changed);
    const TFont asked = FontOf(changed.size);
    EXPECT_EQ(EngineWith(&changed.table)->Measure("Level 1", asked), EngineWith(nullptr)->Measure("Level 1", asked));
  }
}

}  // namespace
