// Starts the main window headless at scale 1 and 2 and writes, as C++ source, the
// sizes of every line of text measured on the way, with the faces they were
// measured from (their files' sizes and modification times) and the text
// libraries' versions: the table the program is built with, so that at start it
// need not open a face to measure a label it does not draw yet.
//
//   label_sizes OUTPUT.cpp
#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/MainForm.h"
#include "tests/support/MainWindowSpots.h"
#include "toolkit/Application.h"
#include "toolkit/headless/Headless.h"
#include "toolkit/text/TtfText.h"

namespace {

using SizeKey = std::tuple<std::string, std::string, int, unsigned>;

// The sizes measured, by text and font.
std::map<SizeKey, TPoint> measured;

// Measures with the TrueType engine itself (no table) and notes each size.
class NotingText : public TextEngine {
 public:
  NotingText() : inner_(MakeTtfTextEngine(nullptr, Faces())) {}
  TPoint Measure(std::string_view text, const TFont& font) override {
    const TPoint size = inner_->Measure(text, font);
    measured[{std::string(text), font.Name, font.PixelHeight(), font.Style}] = size;
    return size;
  }
  const TextMask& Render(std::string_view text, const TFont& font) override { return inner_->Render(text, font); }
  TextPlacement Placement(const TFont& font) override { return inner_->Placement(font); }

 private:
  static TtfFaces Faces() {
    TtfFaces faces;
    faces.Known = nullptr;
    return faces;
  }
  std::unique_ptr<TextEngine> inner_;
};

class NotingPlatform : public HeadlessPlatform {
 public:
  NotingPlatform() : HeadlessPlatform(std::make_unique<NotingText>()) {}
};

// A C++ string literal of any bytes.
std::string Literal(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
    } else {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: label_sizes OUTPUT.cpp\n");
    return 2;
  }
  try {
    for (int scale = 1; scale <= 2; ++scale) {
      HeadlessRun<NotingPlatform> run(scale);
      ResetGameState();
      run.app.CreateForm(MainForm);
      run.drive.Start();
      run.drive.Advance(1000);
    }
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "label_sizes: %s\n", ex.what());
    return 1;
  }

  // Each size with the fixed face its font is drawn with; a font without one (or
  // whose file is not there) is measured at start.
  std::vector<KnownFace> faces;
  std::vector<std::string> files;
  std::ostringstream sizes;
  int count = 0;
  for (const auto& [key, size] : measured) {
    const auto& [text, family, height, style] = key;
    if ((style & fsItalic) != 0) continue;
    std::string file;
    for (const FixedFace& f : PackagedFaces())
      if (f.Family == family && f.Bold == ((style & fsBold) != 0)) file = f.File;
    struct stat st {};
    if (file.empty() || stat(file.c_str(), &st) != 0) continue;
    size_t face = 0;
    while (face < files.size() && files[face] != file) ++face;
    if (face == files.size()) {
      files.push_back(file);
      faces.push_back({nullptr, static_cast<long long>(st.st_size),
                       static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    sizes << "    {" << Literal(text) << ", " << Literal(family) << ", " << height << ", " << style << "U, " << face
          << ", " << size.X << ", " << size.Y << "},\n";
    ++count;
  }

  std::ostringstream out;
  out << "// Made by label_sizes as the program was built.\n"
      << "#include \"toolkit/text/KnownSizes.h\"\n\n"
      << "extern const KnownTextSizes quillock_known_text_sizes;\n\n";
  if (count > 0) {
    out << "namespace {\n\nconst KnownFace kFaces[] = {\n";
    for (size_t i = 0; i < faces.size(); ++i)
      out << "    {" << Literal(files[i]) << ", " << faces[i].Bytes << "LL, " << faces[i].ModifiedNs << "LL},\n";
    out << "};\n\nconst KnownSize kSizes[] = {\n" << sizes.str() << "};\n\n}  // namespace\n\n";
    out << "const KnownTextSizes quillock_known_text_sizes = {" << Literal(TextLibraries()) << ", kFaces, "
        << faces.size() << ", kSizes, " << count << "};\n";
  } else {
    out << "const KnownTextSizes quillock_known_text_sizes = {nullptr, nullptr, 0, nullptr, 0};\n";
  }
  // Written only when it changes, so that the program is not linked again for nothing.
  const std::string text = out.str();
  std::ifstream before(argv[1], std::ios::binary);
  std::ostringstream old;
  old << before.rdbuf();
  if (before && old.str() == text) return 0;
  std::ofstream file(argv[1], std::ios::binary);
  file << text;
  if (!file) {
    std::fprintf(stderr, "label_sizes: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
