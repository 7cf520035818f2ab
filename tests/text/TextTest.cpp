// The TrueType engine keeps what it has rendered: the same text in the same face
// comes back the same, and a change of text, size or style renders anew. A face
// that will not open says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/text/TtfText.h"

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

// For its life the process can open no more files: its descriptor limit lowered
// and every descriptor left taken.
class NoFilesLeft {
 public:
  NoFilesLeft() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit low = saved_;
    low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 256);
    setrlimit(RLIMIT_NOFILE, &low);
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken_.push_back(fd);
  }
  ~NoFilesLeft() {
    for (int fd : taken_) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved_);
  }
  NoFilesLeft(const NoFilesLeft&) = delete;
  NoFilesLeft& operator=(const NoFilesLeft&) = delete;

 private:
  rlimit saved_{};
  std::vector<int> taken_;
};

// The sanitizers' own checks open a pipe for each member call they check, so
// with no descriptor left they report the call itself; the plain builds run this.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLOCK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLOCK_SANITIZED 1
#endif
#endif

TEST(TextEngine, AFaceThatWillNotOpenForWantOfDescriptorsSaysSo) {
#ifdef QUILLOCK_SANITIZED
  GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
  std::vector<MissingFace> told;
  bool fontconfig = false;
  TtfFaces faces;
  faces.OnFontconfig = [&] { fontconfig = true; };
  std::unique_ptr<TextEngine> engine = MakeTtfTextEngine([&](const MissingFace& m) { told.push_back(m); }, faces);
  TFont font;
  font.Name = "MS Sans Serif";
  font.Height = -11;
  {
    NoFilesLeft none;
    engine->Render("Hello", font);
  }
  ASSERT_EQ(told.size(), 1U);
  EXPECT_EQ(told[0].Family, "MS Sans Serif");
  EXPECT_EQ(told[0].File, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  EXPECT_EQ(told[0].Reason, "Too many open files");
  EXPECT_FALSE(fontconfig) << "fontconfig would fail for the same want";
  // With descriptors again the face opens and draws.
  EXPECT_GT(engine->Render("Hello!", font).Width, 0);
}

TEST(TextEngine, MissingFacesAreToldByWhatStoppedThem) {
  const std::vector<MissingFace> missing = {
      {"Arial Narrow", "/fonts/narrow.ttf", "Too many open files"},
      {"MS Sans Serif", "", ""},
      {"Arial Black", "/fonts/sans.ttf", "Too many open files"},
      {"Courier", "", ""},
  };
  EXPECT_EQ(
      MissingFaceLines(missing),
      (std::vector<std::string>{
          std::string("no face found for the fonts \"MS Sans Serif\", \"Courier\", so their text is not drawn; ") +
              kFaceAdvice,
          "the faces of the fonts \"Arial Narrow\", \"Arial Black\" would not open: Too many open files "
          "(/fonts/narrow.ttf, /fonts/sans.ttf), so their text is not drawn"}));
}

}  // namespace
