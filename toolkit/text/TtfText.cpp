#include "toolkit/text/TtfText.h"

#include <SDL_ttf.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

// In the program, the table of the sizes measured as it was built (its own object
// file, made by tools/labelsizes.cpp); absent elsewhere.
extern const KnownTextSizes quillock_known_text_sizes __attribute__((weak));

const KnownTextSizes* BuiltInTextSizes() {
  return &quillock_known_text_sizes != nullptr ? &quillock_known_text_sizes : nullptr;
}

std::string TextLibraries() {
  const SDL_version* ttf = TTF_Linked_Version();
  int freetype[3] = {0, 0, 0};
  int harfbuzz[3] = {0, 0, 0};
  // FreeType tells its version once it has started (counted: a running engine
  // keeps it started).
  const bool started = TTF_Init() == 0;
  TTF_GetFreeTypeVersion(&freetype[0], &freetype[1], &freetype[2]);
  TTF_GetHarfBuzzVersion(&harfbuzz[0], &harfbuzz[1], &harfbuzz[2]);
  if (started) TTF_Quit();
  char line[128];
  std::snprintf(line, sizeof line, "SDL_ttf %d.%d.%d, FreeType %d.%d.%d, HarfBuzz %d.%d.%d", ttf->major, ttf->minor,
                ttf->patch, freetype[0], freetype[1], freetype[2], harfbuzz[0], harfbuzz[1], harfbuzz[2]);
  return line;
}

const char* const kFaceAdvice = "the Debian packages fonts-dejavu-core and fonts-liberation provide faces for them";

namespace {

// Text that cannot be drawn still takes room: about half an em for each
// character, and the height of a line.
TPoint EstimatedSize(std::string_view text, int em) {
  int characters = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;  // UTF-8 lead bytes
  }
  return {(characters * em + 1) / 2, (em * 5 + 3) / 4};
}

// Fontconfig, loaded the first time a font needs it: a start whose faces all come
// from their files maps none of it. Null where the library cannot be loaded.
struct FontconfigLibrary {
  decltype(&FcInit) Init = nullptr;
  decltype(&FcPatternCreate) PatternCreate = nullptr;
  decltype(&FcPatternAddString) PatternAddString = nullptr;
  decltype(&FcPatternAddInteger) PatternAddInteger = nullptr;
  decltype(&FcPatternAddBool) PatternAddBool = nullptr;
  decltype(&FcConfigSubstitute) ConfigSubstitute = nullptr;
  decltype(&FcDefaultSubstitute) DefaultSubstitute = nullptr;
  decltype(&FcFontMatch) FontMatch = nullptr;
  decltype(&FcPatternGetString) PatternGetString = nullptr;
  decltype(&FcPatternGetInteger) PatternGetInteger = nullptr;
  decltype(&FcPatternDestroy) PatternDestroy = nullptr;
};

const FontconfigLibrary* Fontconfig() {
  static const FontconfigLibrary library = [] {
    FontconfigLibrary l;
    // Kept for the process's life: fontconfig's state is the process's.
    void* handle = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return l;
    bool all = true;
    auto find = [&](auto& entry, const char* name) {
      entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(handle, name));
      all = all && entry != nullptr;
    };
    find(l.Init, "FcInit");
    find(l.PatternCreate, "FcPatternCreate");
    find(l.PatternAddString, "FcPatternAddString");
    find(l.PatternAddInteger, "FcPatternAddInteger");
    find(l.PatternAddBool, "FcPatternAddBool");
    find(l.ConfigSubstitute, "FcConfigSubstitute");
    find(l.DefaultSubstitute, "FcDefaultSubstitute");
    find(l.FontMatch, "FcFontMatch");
    find(l.PatternGetString, "FcPatternGetString");
    find(l.PatternGetInteger, "FcPatternGetInteger");
    find(l.PatternDestroy, "FcPatternDestroy");
    if (!all) l.Init = nullptr;
    return l;
  }();
  return library.Init != nullptr ? &library : nullptr;
}

// The face chosen for a family and style: a fixed one, or what fontconfig chose.
struct FaceChoice {
  std::string File;  // empty when nothing matched
  int Index = 0;
  bool Bold = false;    // the face itself is bold
  bool Italic = false;  // the face itself is slanted
};

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kLiberation = "/usr/share/fonts/truetype/liberation/";

class TtfTextEngine : public TextEngine {
 public:
  TtfTextEngine(MissingFaceHandler onMissing, TtfFaces faces)
      : onMissing_(std::move(onMissing)), faces_(std::move(faces)) {
    if (TTF_Init() != 0) throw std::runtime_error(std::string("cannot start the font library: ") + TTF_GetError());
    if (faces_.Known != nullptr) TakeKnownSizes(*faces_.Known);
  }

  ~TtfTextEngine() override {
    for (auto& [key, font] : fonts_) {
      if (font != nullptr) TTF_CloseFont(font);
    }
    TTF_Quit();
  }

  // A line of text is measured and rendered once and kept while it is in use: a
  // label repainted as it scrolls or blinks shows the same rendering each time.
  TPoint Measure(std::string_view text, const TFont& font) override {
    Kept& kept = Keep(text, font);
    if (!kept.Size) {
      auto known = known_.empty() ? known_.end() : known_.find(Key(text, font));
      kept.Size = known != known_.end() ? known->second : MeasureNow(text, font);
    }
    return *kept.Size;
  }

  const TextMask& Render(std::string_view text, const TFont& font) override {
    Kept& kept = Keep(text, font);
    if (!kept.Mask) {
      kept.Mask = RenderNow(text, font);
      kept.Mask->FindInk();
    }
    return *kept.Mask;
  }

  TextPlacement Placement(const TFont& font) override {
    const auto key = std::make_tuple(font.Name, font.PixelHeight(), font.Style);
    auto it = placements_.find(key);
    if (it != placements_.end()) return it->second;
    TextPlacement placement;
    if (TTF_Font* f = Open(font)) {
      placement.Baseline = TTF_FontAscent(f);
      if ((font.Style & fsUnderline) != 0) {
        // The underline where the face draws it: the only ink of an underlined blank.
        const TextMask blank = RenderNow(" ", font);
        for (int y = 0; y < blank.Height; ++y) {
          const auto row = blank.Alpha.begin() + static_cast<ptrdiff_t>(y) * blank.Width;
          if (std::none_of(row, row + blank.Width, [](uint8_t a) { return a != 0; })) continue;
          if (placement.UnderlineRows == 0) placement.UnderlineTop = y;
          placement.UnderlineRows = y - placement.UnderlineTop + 1;
        }
      }
    }
    return placements_.emplace(key, placement).first->second;
  }

 private:
  struct Kept {
    std::optional<TPoint> Size;
    std::optional<TextMask> Mask;
  };
  // The colour is not part of a mask, so it is not part of the key.
  using TextKey = std::tuple<std::string, std::string, int, TFontStyles>;

  static TextKey Key(std::string_view text, const TFont& font) {
    return {std::string(text), font.Name, font.PixelHeight(), font.Style};
  }

  Kept& Keep(std::string_view text, const TFont& font) {
    TextKey key = Key(text, font);
    auto it = kept_.find(key);
    if (it != kept_.end()) return it->second;
    // Texts come and go (the hint line, a level's title): start afresh now and then
    // rather than grow.
    if (kept_.size() >= kKeptTexts) kept_.clear();
    return kept_[std::move(key)];
  }

  TPoint MeasureNow(std::string_view text, const TFont& font) {
    TTF_Font* f = Open(font);
    if (f == nullptr) return EstimatedSize(text, Size(font));
    if (text.empty()) return {0, TTF_FontHeight(f)};
    int w = 0;
    int h = 0;
    std::string s(text);
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return {0, TTF_FontHeight(f)};
    return {w, h};
  }

  TextMask RenderNow(std::string_view text, const TFont& font) {
    TextMask mask;
    TTF_Font* f = Open(font);
    if (f == nullptr || text.empty()) return mask;
    std::string s(text);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) return mask;
    // Blended output is 32-bit ARGB; bring it to a known layout before reading alpha.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (argb == nullptr) return mask;
    mask.Width = argb->w;
    mask.Height = argb->h;
    mask.Alpha.resize(static_cast<size_t>(mask.Width) * mask.Height);
    SDL_LockSurface(argb);
    for (int y = 0; y < mask.Height; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
      for (int x = 0; x < mask.Width; ++x) {
        mask.Alpha[static_cast<size_t>(y) * mask.Width + x] = static_cast<uint8_t>(row[x] >> 24);
      }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return mask;
  }

  // The fixed face for a family and style, if there is one.
  std::optional<FaceChoice> FixedChoice(const std::string& family, bool bold, bool italic) const {
    if (italic) return std::nullopt;
    for (const FixedFace& f : faces_.Fixed) {
      if (f.Bold == bold && f.Family == family) {
        FaceChoice choice;
        choice.File = f.File;
        choice.Bold = bold;
        return choice;
      }
    }
    return std::nullopt;
  }

  // The sizes of the build's table that hold here: measured with these libraries,
  // from the face this engine opens for their font, in the same file as then.
  void TakeKnownSizes(const KnownTextSizes& table) {
    if (table.Libraries == nullptr || TextLibraries() != table.Libraries) return;
    std::vector<bool> same(static_cast<size_t>(std::max(table.FaceCount, 0)), false);
    for (int i = 0; i < table.FaceCount; ++i) {
      const KnownFace& face = table.Faces[i];
      struct stat st {};
      same[static_cast<size_t>(i)] =
          stat(face.File, &st) == 0 && access(face.File, R_OK) == 0 && st.st_size == face.Bytes &&
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == face.ModifiedNs;
    }
    for (int i = 0; i < table.SizeCount; ++i) {
      const KnownSize& k = table.Sizes[i];
      if (k.Face < 0 || k.Face >= table.FaceCount || !same[static_cast<size_t>(k.Face)]) continue;
      const std::optional<FaceChoice> fixed = FixedChoice(k.Family, (k.Style & fsBold) != 0, (k.Style & fsItalic) != 0);
      if (!fixed || fixed->File != table.Faces[k.Face].File) continue;
      known_.emplace(TextKey(k.Text, k.Family, k.PixelHeight, k.Style), TPoint{k.Width, k.Height});
    }
  }

  // Fontconfig, started on first need; false when it cannot start.
  bool StartFontconfig() {
    if (!fontconfig_) {
      fc_ = Fontconfig();
      fontconfig_ = fc_ != nullptr && fc_->Init() == FcTrue;
      if (faces_.OnFontconfig) faces_.OnFontconfig();
    }
    return *fontconfig_;
  }

  // The face fontconfig picks for a family and style, asked once.
  const FaceChoice& Matched(const std::string& family, bool bold, bool italic) {
    auto key = std::make_tuple(family, bold, italic);
    auto it = matched_.find(key);
    if (it != matched_.end()) return it->second;

    FaceChoice choice;
    if (!StartFontconfig()) return matched_.emplace(key, std::move(choice)).first->second;
    FcPattern* pattern = fc_->PatternCreate();
    // The family goes in as a plain string: FcNameParse would read '-' or ':' in a
    // family name as syntax.
    fc_->PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    fc_->PatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc_->PatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fc_->PatternAddBool(pattern, FC_SCALABLE, FcTrue);
    fc_->ConfigSubstitute(nullptr, pattern, FcMatchPattern);
    fc_->DefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc_->FontMatch(nullptr, pattern, &result);
    if (match != nullptr) {
      FcChar8* file = nullptr;
      if (fc_->PatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
        choice.File = reinterpret_cast<const char*>(file);
      }
      int index = 0;
      if (fc_->PatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) choice.Index = index;
      int weight = FC_WEIGHT_REGULAR;
      if (fc_->PatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch) {
        choice.Bold = weight >= FC_WEIGHT_DEMIBOLD;
      }
      int slant = FC_SLANT_ROMAN;
      if (fc_->PatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch) {
        choice.Italic = slant != FC_SLANT_ROMAN;
      }
      fc_->PatternDestroy(match);
    }
    fc_->PatternDestroy(pattern);
    return matched_.emplace(key, std::move(choice)).first->second;
  }

  // At SDL_ttf's 72 dots per inch a point is a pixel, so the em height in
  // pixels is the point size.
  static int Size(const TFont& font) { return font.PixelHeight() > 0 ? font.PixelHeight() : 11; }

  void Missing(const std::string& family, const MissingFace& failure) {
    if (missing_.insert(family).second && onMissing_) onMissing_({family, failure.File, failure.Reason});
  }

  // The opened font for a TFont, or null when no face could be found or read. A
  // fixed face that is missing or unreadable leaves the choice to fontconfig,
  // unless no file can be opened at all: fontconfig would fail the same way.
  TTF_Font* Open(const TFont& font) {
    bool bold = (font.Style & fsBold) != 0;
    bool italic = (font.Style & fsItalic) != 0;
    const std::optional<FaceChoice> fixed = FixedChoice(font.Name, bold, italic);
    MissingFace failure;
    TTF_Font* f = fixed ? OpenFace(*fixed, font, failure) : nullptr;
    if (f == nullptr && failure.Reason.empty()) {
      const FaceChoice& face = Matched(font.Name, bold, italic);
      if (!face.File.empty()) f = OpenFace(face, font, failure);
    } else if (f == nullptr && !noFilesLeft_) {
      failure = {};  // unreadable: fontconfig may know another face
      const FaceChoice& face = Matched(font.Name, bold, italic);
      if (!face.File.empty()) f = OpenFace(face, font, failure);
    }
    if (f == nullptr) Missing(font.Name, failure);
    return f;
  }

  // The face's file opened at the font's size and style, once; null when it cannot
  // be. A file that is there but does not open says why in failure.
  TTF_Font* OpenFace(const FaceChoice& face, const TFont& font, MissingFace& failure) {
    // Only what the face lacks is synthesised.
    int style = TTF_STYLE_NORMAL;
    if ((font.Style & fsBold) != 0 && !face.Bold) style |= TTF_STYLE_BOLD;
    if ((font.Style & fsItalic) != 0 && !face.Italic) style |= TTF_STYLE_ITALIC;
    if ((font.Style & fsUnderline) != 0) style |= TTF_STYLE_UNDERLINE;
    if ((font.Style & fsStrikeOut) != 0) style |= TTF_STYLE_STRIKETHROUGH;
    int size = Size(font);

    auto key = std::make_tuple(face.File, face.Index, size, style);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    // Opened close-on-exec: a program we start does not inherit our font files.
    TTF_Font* f = nullptr;
    if (FILE* file = std::fopen(face.File.c_str(), "rbe"); file != nullptr) {
      SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
      if (rw == nullptr) std::fclose(file);
      f = rw != nullptr ? TTF_OpenFontIndexRW(rw, 1, size, face.Index) : nullptr;
    } else if (errno != ENOENT && errno != ENOTDIR) {
      failure.File = face.File;
      failure.Reason = std::strerror(errno);
      // Out of descriptors: nothing is kept, so that a later paint tries again.
      if (errno == EMFILE || errno == ENFILE) {
        noFilesLeft_ = true;
        return nullptr;
      }
    }
    if (f != nullptr) {
      TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
      TTF_SetFontStyle(f, style);
    }
    fonts_.emplace(key, f);  // a face that fails to open is not tried again
    return f;
  }

  MissingFaceHandler onMissing_;
  std::set<std::string> missing_;  // families already told
  static constexpr size_t kKeptTexts = 256;
  std::map<TextKey, Kept> kept_;
  std::map<TextKey, TPoint> known_;  // from the build's table
  TtfFaces faces_;
  std::optional<bool> fontconfig_;  // started, or failed to
  const FontconfigLibrary* fc_ = nullptr;
  bool noFilesLeft_ = false;  // a face failed to open for want of descriptors
  std::map<std::tuple<std::string, bool, bool>, FaceChoice> matched_;
  std::map<std::tuple<std::string, int, TFontStyles>, TextPlacement> placements_;
  std::map<std::tuple<std::string, int, int, int>, TTF_Font*> fonts_;
};

}  // namespace

std::vector<FixedFace> PackagedFaces() {
  const std::string dejavu = kDejaVu;
  const std::string liberation = kLiberation;
  // "MS Sans Serif" and "Arial Black" have no metric twin on a free desktop:
  // fontconfig gives them the default sans, DejaVu Sans (fonts-dejavu-core).
  // "Arial Narrow" has one, Liberation Sans Narrow (fonts-liberation).
  return {
      {"MS Sans Serif", false, dejavu + "DejaVuSans.ttf"},
      {"MS Sans Serif", true, dejavu + "DejaVuSans-Bold.ttf"},
      {"Arial Black", false, dejavu + "DejaVuSans.ttf"},
      {"Arial Black", true, dejavu + "DejaVuSans-Bold.ttf"},
      {"Arial Narrow", false, liberation + "LiberationSansNarrow-Regular.ttf"},
      {"Arial Narrow", true, liberation + "LiberationSansNarrow-Bold.ttf"},
  };
}

std::vector<std::string> MissingFaceLines(const std::vector<MissingFace>& missing) {
  // Families together by what stopped their faces; those with none installed first.
  struct Group {
    std::string Reason, Families, Files;
  };
  std::vector<Group> groups;
  auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
  for (const MissingFace& m : missing) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.Reason == m.Reason; });
    if (it == groups.end())
      it = groups.insert(m.Reason.empty() ? groups.begin() : groups.end(), Group{m.Reason, {}, {}});
    it->Families += (it->Families.empty() ? "" : ", ") + quoted(m.Family);
    if (!m.File.empty() && it->Files.find(m.File) == std::string::npos)
      it->Files += (it->Files.empty() ? "" : ", ") + m.File;
  }
  std::vector<std::string> lines;
  for (const Group& g : groups) {
    if (g.Reason.empty()) {
      lines.push_back("no face found for the fonts " + g.Families + ", so their text is not drawn; " + kFaceAdvice);
    } else {
      lines.push_back("the faces of the fonts " + g.Families + " would not open: " + g.Reason + " (" + g.Files +
                      "), so their text is not drawn");
    }
  }
  return lines;
}

std::unique_ptr<TextEngine> MakeTtfTextEngine(MissingFaceHandler onMissing) {
  return std::make_unique<TtfTextEngine>(std::move(onMissing), TtfFaces{});
}

std::unique_ptr<TextEngine> MakeTtfTextEngine(MissingFaceHandler onMissing, TtfFaces faces) {
  return std::make_unique<TtfTextEngine>(std::move(onMissing), std::move(faces));
}

// GCC says __SANITIZE_ADDRESS__, Clang only __has_feature(address_sanitizer).
#if defined(__SANITIZE_ADDRESS__)
#define QUILLOCK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLOCK_ASAN 1
#endif
#endif

#ifdef QUILLOCK_ASAN
// Libraries under us lose a few bytes once and for all: fontconfig while it parses
// its configuration, D-Bus when SDL's video starts. That is not ours to fix, and every
// program with text or a window would otherwise fail its leak check. They are built
// without frame pointers, so the leaks are known only by the library's name. (One
// hook for both: every program with a window has text too.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
