// packres: renders the game's art and packs it, with the layouts, into the
// program's one resource.
//
//   packres --manifest assets/manifest.txt --assets assets
//           [--layout ui/MainForm.layout ...] --out quillock.res
//   packres --manifest ... --assets ... --contact-sheet sheet.png [--desktop-icons dir]
//   packres --manifest ... --assets ... --pictures dir
//
// Every picture is rendered at its exact pixel size over a background made
// here in code; pictures derived from others (cuts, mirrors, the ladder
// backdrop) are made from the rendered pixels, never drawn twice.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/Bytes.h"
#include "toolkit/Graphics.h"
#include "toolkit/Resource.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

struct Rgb {
  double R, G, B;
};

Pixel ToPix(const Rgb& c) {
  auto ch = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
  return MakePixel(ch(c.R), ch(c.G), ch(c.B));
}
int Red(Pixel p) { return (p >> 16) & 0xFF; }
int Green(Pixel p) { return (p >> 8) & 0xFF; }
int Blue(Pixel p) { return p & 0xFF; }

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

// ---------------------------------------------------------------------------
// Backgrounds: pure vertical gradients, the same proportions at every height.

struct Stop {
  double At;  // 0 = top row, 1 = bottom row
  Rgb Color;
};

// The sky-and-grass layout: sky, a pale band at two thirds, a thin horizon
// line just below it, then grass fading to the ground colour over the last eighth.
struct Scenery {
  std::vector<Stop> Stops;
  double LineFrom, LineTo;  // the horizon line, as fractions of the height
  Rgb Line;
};

const Scenery kSky{{{0.00, {5, 139, 234}},
                    {0.30, {82, 178, 244}},
                    {0.52, {160, 208, 242}},
                    {0.655, {206, 218, 228}},
                    {0.685, {190, 222, 150}},
                    {0.875, {168, 214, 120}},
                    {0.985, {216, 229, 172}}},
                   0.662,
                   0.676,
                   {150, 158, 160}};

const Scenery kSkyLit{{{0.00, {40, 200, 255}},
                       {0.30, {110, 222, 255}},
                       {0.52, {190, 240, 255}},
                       {0.655, {246, 251, 252}},
                       {0.685, {250, 246, 190}},
                       {0.875, {250, 240, 160}},
                       {0.985, {255, 251, 208}}},
                      0.662,
                      0.676,
                      {226, 232, 228}};

const Scenery kAlarm{{{0.00, {239, 0, 0}},
                      {0.30, {246, 44, 44}},
                      {0.52, {252, 92, 92}},
                      {0.655, {255, 128, 128}},
                      {0.685, {250, 110, 110}},
                      {0.875, {252, 124, 124}},
                      {0.985, {255, 146, 146}}},
                     0.662,
                     0.676,
                     {196, 40, 40}};

const Scenery kSlate{{{0.00, {123, 133, 165}}, {0.55, {172, 180, 203}}, {0.985, {221, 224, 232}}}, 2.0, 2.0, {0, 0, 0}};

Rgb SceneryAt(const Scenery& s, double t) {
  if (t >= s.LineFrom && t < s.LineTo) return s.Line;
  for (size_t i = 1; i < s.Stops.size(); ++i) {
    if (t <= s.Stops[i].At) {
      const Stop& a = s.Stops[i - 1];
      const Stop& b = s.Stops[i];
      return Mix(a.Color, b.Color, (t - a.At) / (b.At - a.At));
    }
  }
  return s.Stops.back().Color;
}

// One colour per row, top row first. The last stop lies a little above the
// bottom so that the last few rows of the master hold the ground colour exactly,
// and so do the bottom rows sampled from it at every smaller height.
std::vector<Pixel> SceneryRows(const Scenery& s, int height) {
  std::vector<Pixel> rows(height);
  for (int y = 0; y < height; ++y) {
    double t = height > 1 ? static_cast<double>(y) / (height - 1) : 0.0;
    rows[y] = ToPix(SceneryAt(s, t));
  }
  return rows;
}

constexpr int kSkyMasterHeight = 288;

// The rows of a background of the given height. Below the master's height the
// sky is sampled from the 288-row master with the stretch mapping
// (row y takes row y * 288 / height), so a stick picture and the stretched row
// background behind it are the same colour row for row.
// At scale k every height is k times as many rows, the master's too.
std::vector<Pixel> BackgroundRows(const std::string& kind, int height, int k) {
  const Scenery* s = nullptr;
  if (kind == "sky")
    s = &kSky;
  else if (kind == "skylit")
    s = &kSkyLit;
  else if (kind == "alarm")
    s = &kAlarm;
  else if (kind == "slate")
    s = &kSlate;
  else
    Fail("unknown background '" + kind + "'");
  if (height < kSkyMasterHeight) {
    const int masterRows = kSkyMasterHeight * k;
    const int rowCount = height * k;
    std::vector<Pixel> master = SceneryRows(*s, masterRows);
    std::vector<Pixel> rows(rowCount);
    for (int y = 0; y < rowCount; ++y) rows[y] = master[static_cast<size_t>(y) * masterRows / rowCount];
    return rows;
  }
  return SceneryRows(*s, height * k);
}

// A background by its recipe: "sky" is the sky at the picture's own height;
// "sky:70:37" is the slice from row 37 of the 70-row sky, for a picture that
// lies over part of a taller one and must match it row for row.
TBitmap Background(const std::string& recipe, int w, int h, int k) {
  std::string kind = recipe;
  int fullHeight = h, firstRow = 0;
  if (auto colon = recipe.find(':'); colon != std::string::npos) {
    kind = recipe.substr(0, colon);
    const std::string rest = recipe.substr(colon + 1);
    const auto second = rest.find(':');
    try {
      fullHeight = std::stoi(rest.substr(0, second));
      firstRow = second == std::string::npos ? 0 : std::stoi(rest.substr(second + 1));
    } catch (const std::exception&) {
      Fail("background '" + recipe + "': expected <kind>:<height>:<first row>");
    }
    if (firstRow < 0 || fullHeight <= 0 || firstRow + h > fullHeight)
      Fail("background '" + recipe + "': rows " + std::to_string(firstRow) + " to " + std::to_string(firstRow + h - 1) +
           " lie outside its " + std::to_string(fullHeight) + " rows");
  }
  TBitmap b(w * k, h * k);
  std::vector<Pixel> rows = BackgroundRows(kind, fullHeight, k);
  for (int y = 0; y < h * k; ++y)
    for (int x = 0; x < w * k; ++x) b.Set(x, y, rows[firstRow * k + y]);
  return b;
}

// ---------------------------------------------------------------------------
// SVG rendering through librsvg onto a cairo surface that holds the background.

const char* const kAlarmStyle =
    ".shadow { fill: #5a0000 !important; fill-opacity: 0.75 !important; stroke: none !important; }\n"
    ".drool { fill: #ff3030 !important; stroke: #b00000 !important; }\n";

// The alarm picture's dark red glow under the figure: a soft ellipse across
// the ground, clear of the two edge columns on each side.
void PaintAlarmGlow(cairo_t* cr, int w, int h) {
  const double cx = w / 2.0, cy = h * 0.84, rx = w * 0.46, ry = h * 0.2;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(glow, 0.0, 0.40, 0, 0, 0.85);
  cairo_pattern_add_color_stop_rgba(glow, 0.45, 0.45, 0, 0, 0.6);
  cairo_pattern_add_color_stop_rgba(glow, 1.0, 0.55, 0, 0, 0);
  cairo_set_source(cr, glow);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  cairo_restore(cr);
}

struct Layer {
  fs::path File;
  bool Mirror = false;
};

// The faces the drawings' text is set in, and the Debian packages that bring them.
const std::map<std::string, std::string> kArtFaces = {
    {"DejaVu Sans", "fonts-dejavu-core"},
    {"Liberation Sans", "fonts-liberation"},
};

bool FaceInstalled(const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* found = FcFontList(nullptr, pattern, objects);
  const bool installed = found != nullptr && found->nfont > 0;
  if (found != nullptr) FcFontSetDestroy(found);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return installed;
}

// The renderer would quietly set text in another face: a face a drawing names
// must be installed, and be one the build declares.
void CheckFaces(const fs::path& svg) {
  static std::set<std::string> checked;
  std::ifstream in(svg, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // font-family="A", or font-family: A; in a style.
  const std::string key = "font-family";
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size())) {
    size_t i = at + key.size();
    while (i < text.size() && (text[i] == ' ' || text[i] == '=' || text[i] == ':' || text[i] == '"' || text[i] == '\''))
      ++i;
    const size_t stop = text.find_first_of("\"';>", i);
    std::string name = text.substr(i, stop == std::string::npos ? std::string::npos : stop - i);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty() || !checked.insert(name).second) continue;
    auto known = kArtFaces.find(name);
    if (known == kArtFaces.end()) Fail(svg.string() + ": the face \"" + name + "\" is not one the art is made with");
    if (!FaceInstalled(name)) {
      Fail(svg.string() + ": the face \"" + name + "\" is not installed; it comes with the Debian package " +
           known->second);
    }
  }
}

void RenderLayers(TBitmap& into, const std::vector<Layer>& layers, bool alarmStyle, bool opaqueGround) {
  const int w = into.Width(), h = into.Height();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  const int stride = cairo_image_surface_get_stride(surface);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) row[x] = opaqueGround ? (0xFF000000u | into.At(x, y)) : 0u;
  }
  cairo_surface_mark_dirty(surface);
  cairo_t* cr = cairo_create(surface);
  if (alarmStyle) PaintAlarmGlow(cr, w, h);
  for (const Layer& layer : layers) {
    CheckFaces(layer.File);
    GError* err = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(layer.File.c_str(), &err);
    if (!handle) {
      std::string msg = err ? err->message : "unknown error";
      if (err) g_error_free(err);
      Fail(layer.File.string() + ": " + msg);
    }
    if (alarmStyle && !rsvg_handle_set_stylesheet(handle, reinterpret_cast<const guint8*>(kAlarmStyle),
                                                  std::strlen(kAlarmStyle), &err)) {
      std::string msg = err ? err->message : "unknown error";
      if (err) g_error_free(err);
      g_object_unref(handle);
      Fail(layer.File.string() + ": stylesheet: " + msg);
    }
    // A mirrored layer is rendered on its own, then flipped onto the picture
    // (librsvg refuses a viewport under a flipping transform).
    cairo_surface_t* own = layer.Mirror ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h) : nullptr;
    cairo_t* target = own ? cairo_create(own) : cr;
    RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    bool ok = rsvg_handle_render_document(handle, target, &viewport, &err);
    g_object_unref(handle);
    if (own) {
      cairo_destroy(target);
      cairo_save(cr);
      cairo_translate(cr, w, 0);
      cairo_scale(cr, -1, 1);
      cairo_set_source_surface(cr, own, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(own);
    }
    if (!ok) {
      std::string msg = err ? err->message : "unknown error";
      if (err) g_error_free(err);
      Fail(layer.File.string() + ": " + msg);
    }
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  bool seeThrough = false;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x];
      unsigned a = p >> 24;
      if (a != 255) {
        // Premultiplied: what is left see-through lands on white.
        seeThrough = true;
        unsigned add = 255 - a;
        p = MakePixel(std::min(255u, ((p >> 16) & 0xFF) + add), std::min(255u, ((p >> 8) & 0xFF) + add),
                      std::min(255u, (p & 0xFF) + add));
      }
      into.Set(x, y, p & 0xFFFFFF);
    }
  }
  if (seeThrough && !layers.empty())
    std::fprintf(stderr, "packres: note: %s leaves pixels uncovered; they are white\n", layers.front().File.c_str());
  cairo_surface_destroy(surface);
}

// ---------------------------------------------------------------------------
// The manifest.

struct PictureSpec {
  std::string Name;
  int Width = 0, Height = 0;
  std::string Bg = "none";
  std::vector<Layer> Layers;
  bool AlarmStyle = false;
  bool Mirror = false;
  std::string CutFrom;
  int CutX = 0, CutY = 0;
  std::string Special;
  int Line = 0;
};

std::vector<PictureSpec> ReadManifest(const fs::path& file, const fs::path& assets) {
  std::ifstream in(file);
  if (!in) Fail("cannot read " + file.string());
  std::vector<PictureSpec> specs;
  std::string text;
  int lineNo = 0;
  while (std::getline(in, text)) {
    ++lineNo;
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream ls(text);
    std::vector<std::string> tok;
    for (std::string t; ls >> t;) tok.push_back(t);
    if (tok.empty()) continue;
    auto bad = [&](const std::string& why) -> void { Fail(file.string() + ":" + std::to_string(lineNo) + ": " + why); };
    if (tok.size() < 4) bad("expected: name width height recipe...");
    PictureSpec s;
    s.Line = lineNo;
    s.Name = tok[0];
    try {
      s.Width = std::stoi(tok[1]);
      s.Height = std::stoi(tok[2]);
    } catch (const std::exception&) {
      bad("width and height must be numbers");
    }
    if (s.Width <= 0 || s.Height <= 0) bad("empty size");
    for (size_t i = 3; i < tok.size(); ++i) {
      const std::string& t = tok[i];
      auto eq = t.find('=');
      std::string key = eq == std::string::npos ? t : t.substr(0, eq);
      std::string value = eq == std::string::npos ? "" : t.substr(eq + 1);
      if (key == "bg") {
        s.Bg = value;
      } else if (key == "layers") {
        std::istringstream vs(value);
        for (std::string item; std::getline(vs, item, ',');) {
          Layer layer;
          if (item.ends_with(":mirror")) {
            layer.Mirror = true;
            item.resize(item.size() - 7);
          }
          layer.File = assets / item;
          s.Layers.push_back(layer);
        }
      } else if (key == "style") {
        if (value != "alarm") bad("unknown style '" + value + "'");
        s.AlarmStyle = true;
      } else if (key == "mirror") {
        s.Mirror = true;
      } else if (key == "cut") {
        if (i + 2 >= tok.size()) bad("cut=<source> <x> <y>");
        s.CutFrom = value;
        s.CutX = std::stoi(tok[++i]);
        s.CutY = std::stoi(tok[++i]);
      } else if (key == "special") {
        s.Special = value;
      } else {
        bad("unknown recipe word '" + t + "'");
      }
    }
    for (const PictureSpec& other : specs)
      if (other.Name == s.Name) bad("picture '" + s.Name + "' listed twice");
    specs.push_back(std::move(s));
  }
  return specs;
}

// ---------------------------------------------------------------------------
// The pictures.

// Renders every picture at k times its size (k = 1 or 2) from its drawings;
// derived pictures are derived from the pictures at the same scale.
class Renderer {
 public:
  explicit Renderer(std::vector<PictureSpec> specs, int k = 1) : specs_(std::move(specs)), k_(k) {}

  const std::vector<PictureSpec>& Specs() const { return specs_; }
  int ScaleFactor() const { return k_; }

  const TBitmap& Get(const std::string& name) {
    if (auto it = done_.find(name); it != done_.end()) return it->second;
    const PictureSpec* recipe = nullptr;
    for (const PictureSpec& s : specs_)
      if (s.Name == name) recipe = &s;
    if (!recipe) Fail("no picture named '" + name + "'");
    if (busy_.count(name)) Fail("picture '" + name + "' is derived from itself");
    busy_.insert(name);
    TBitmap b = Make(*recipe);
    busy_.erase(name);
    if (b.Width() != recipe->Width * k_ || b.Height() != recipe->Height * k_)
      Fail(name + ": made at " + std::to_string(b.Width()) + "x" + std::to_string(b.Height()));
    return done_.emplace(name, std::move(b)).first->second;
  }

 private:
  TBitmap Make(const PictureSpec& s) {
    if (!s.CutFrom.empty()) return Cut(s);
    if (s.Special == "baklinje") return BoardBackdrop(s.Width, s.Height);
    if (s.Special == "baklev") return LadderBackdrop(s.Width, s.Height);
    if (!s.Special.empty()) Fail(s.Name + ": unknown special recipe '" + s.Special + "'");
    const int w = s.Width * k_, h = s.Height * k_;
    TBitmap b = s.Bg == "none" ? TBitmap(w, h, 0xFFFFFF) : Background(s.Bg, s.Width, s.Height, k_);
    if (!s.Layers.empty()) RenderLayers(b, s.Layers, s.AlarmStyle, s.Bg != "none");
    if (s.Mirror) {
      TBitmap m(w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.Set(x, y, b.At(w - 1 - x, y));
      b = m;
    }
    return b;
  }

  TBitmap Cut(const PictureSpec& s) {
    const TBitmap& src = Get(s.CutFrom);
    const int k = k_;
    if (s.CutX < 0 || s.CutY < 0 || (s.CutX + s.Width) * k > src.Width() || (s.CutY + s.Height) * k > src.Height())
      Fail(s.Name + ": cut lies outside " + s.CutFrom);
    TBitmap b(s.Width * k, s.Height * k);
    for (int y = 0; y < s.Height * k; ++y)
      for (int x = 0; x < s.Width * k; ++x) b.Set(x, y, src.At(s.CutX * k + x, s.CutY * k + y));
    return b;
  }

  // The board's backdrop strip: the slate gradient, one colour per row, with a
  // faint darker line at two thirds of the height.
  TBitmap BoardBackdrop(int w, int h) const {
    const int k = k_;
    TBitmap b = Background("slate", w, h, k);
    int line = h * 2 / 3 * k;
    for (int y = line; y < line + 2 * k && y < (h - 1) * k; ++y) {
      Pixel p = b.At(0, y);
      Pixel d = MakePixel(Red(p) * 92 / 100, Green(p) * 92 / 100, Blue(p) * 93 / 100);
      for (int x = 0; x < w * k; ++x) b.Set(x, y, d);
    }
    return b;
  }

  // The ladder backdrop: the sky with five cards, one per level (5 at the top),
  // each showing that level's a and bb figures in slate monochrome, with a soft
  // shadow around it.
  TBitmap LadderBackdrop(int layoutW, int layoutH) {
    const int k = k_;
    TBitmap b = Background("sky", layoutW, layoutH, k);
    const int w = layoutW * k, h = layoutH * k;
    const int cardW = 200 * k, cardH = 100 * k, left = 20 * k;
    const int tops[5] = {8 * k, 120 * k, 232 * k, 344 * k, 456 * k};
    const int radius = 8 * k;
    // Shadows first, so that no shadow falls on a neighbouring card.
    for (int top : tops) {
      for (int y = std::max(0, top - radius); y < std::min(h, top + cardH + radius + 2 * k); ++y) {
        for (int x = std::max(0, left - radius); x < std::min(w, left + cardW + radius + 2 * k); ++x) {
          // Distance from the card rectangle, shifted a little down and right.
          double cx = std::clamp<double>(x, left + 2 * k, left + 2 * k + cardW - 1);
          double cy = std::clamp<double>(y, top + 2 * k, top + 2 * k + cardH - 1);
          double d = std::hypot(x - cx, y - cy);
          if (d >= radius) continue;
          double shade = 1.0 - 0.55 * std::pow(1.0 - d / radius, 2.0);
          Pixel p = b.At(x, y);
          b.Set(x, y, ToPix({Red(p) * shade, Green(p) * shade, Blue(p) * shade}));
        }
      }
    }
    for (int i = 0; i < 5; ++i) {
      int level = 5 - i;
      const TBitmap& a = Get("level" + std::to_string(level) + "a");
      const TBitmap& bb = Get("level" + std::to_string(level) + "bb");
      for (int y = 0; y < cardH; ++y) {
        for (int x = 0; x < cardW; ++x) {
          Pixel p = x < 100 * k ? a.At(x, y) : bb.At(x - 100 * k, y);
          double lum = (0.299 * Red(p) + 0.587 * Green(p) + 0.114 * Blue(p)) / 255.0;
          Rgb c = Mix({44, 50, 78}, {228, 231, 240}, lum);
          b.Set(left + x, tops[i] + y, ToPix(c));
        }
      }
    }
    return b;
  }

  std::vector<PictureSpec> specs_;
  int k_;
  std::map<std::string, TBitmap> done_;
  std::set<std::string> busy_;
};

// ---------------------------------------------------------------------------
// Icon and cursor from text pixel maps.

std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  if (!in) Fail("cannot read " + file.string());
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.pop_back();
    lines.push_back(l);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The information header of an icon or cursor image: the height counts the
// colour image and the mask together.
void PutIconInfoHeader(std::string& s, int bitCount, uint32_t imageBytes) {
  PutU32(s, 40);
  PutU32(s, 32);
  PutU32(s, 64);
  PutU16(s, 1);
  PutU16(s, bitCount);
  PutU32(s, 0);
  PutU32(s, imageBytes);
  PutU32(s, 0);
  PutU32(s, 0);
  PutU32(s, 0);
  PutU32(s, 0);
}

// 32 rows bottom-up, 4 bytes a row; a set bit leaves the pixel out.
std::string AndMask(const std::vector<std::string>& rows, char transparent) {
  std::string mask;
  for (int y = 31; y >= 0; --y) {
    uint32_t bits = 0;
    for (int x = 0; x < 32; ++x)
      if (rows[y][x] == transparent) bits |= 1u << (31 - x);
    for (int i = 3; i >= 0; --i) mask += static_cast<char>((bits >> (i * 8)) & 0xFF);
  }
  return mask;
}

// ICO: one 32 x 32 image, 4 bits per pixel, the standard 16 colours, 1-bit mask.
std::string MakeIcon(const fs::path& file) {
  std::vector<std::string> rows = ReadLines(file);
  if (rows.size() != 32) Fail(file.string() + ": expected 32 rows");
  for (const std::string& r : rows) {
    if (r.size() != 32) Fail(file.string() + ": expected 32 characters a row");
    for (char c : r)
      if (c != '.' && !std::isxdigit(static_cast<unsigned char>(c))) Fail(file.string() + ": bad pixel '" + c + "'");
  }
  const uint32_t imageBytes = 40 + 64 + 512 + 128;
  std::string s;
  PutU16(s, 0);
  PutU16(s, 1);  // icon
  PutU16(s, 1);  // one image
  s += static_cast<char>(32);
  s += static_cast<char>(32);
  s += static_cast<char>(16);
  s += static_cast<char>(0);
  PutU16(s, 1);
  PutU16(s, 4);
  PutU32(s, imageBytes);
  PutU32(s, 22);
  PutIconInfoHeader(s, 4, 512 + 128);
  for (Pixel p : kStandard16) {
    s += static_cast<char>(Blue(p));
    s += static_cast<char>(Green(p));
    s += static_cast<char>(Red(p));
    s += static_cast<char>(0);
  }
  for (int y = 31; y >= 0; --y) {
    for (int x = 0; x < 32; x += 2) {
      auto index = [&](char c) { return c == '.' ? 0 : std::stoi(std::string(1, c), nullptr, 16); };
      s += static_cast<char>(index(rows[y][x]) << 4 | index(rows[y][x + 1]));
    }
  }
  s += AndMask(rows, '.');
  if (s.size() != 766) Fail("icon came out at " + std::to_string(s.size()) + " bytes");
  return s;
}

// CUR: one 32 x 32 image, 1 bit per pixel (black, white), 1-bit mask, hot spot.
std::string MakeCursor(const fs::path& file) {
  std::vector<std::string> lines = ReadLines(file);
  if (lines.size() != 33) Fail(file.string() + ": expected a hotspot line and 32 rows");
  int hotX = 0, hotY = 0;
  if (std::sscanf(lines[0].c_str(), "hotspot %d %d", &hotX, &hotY) != 2 || hotX < 0 || hotX > 31 || hotY < 0 ||
      hotY > 31)
    Fail(file.string() + ": first line must be 'hotspot X Y'");
  std::vector<std::string> rows(lines.begin() + 1, lines.end());
  for (const std::string& r : rows) {
    if (r.size() != 32) Fail(file.string() + ": expected 32 characters a row");
    for (char c : r)
      if (c != '.' && c != 'X' && c != 'o') Fail(file.string() + ": bad pixel '" + c + "'");
  }
  const uint32_t imageBytes = 40 + 8 + 128 + 128;
  std::string s;
  PutU16(s, 0);
  PutU16(s, 2);  // cursor
  PutU16(s, 1);
  s += static_cast<char>(32);
  s += static_cast<char>(32);
  s += static_cast<char>(2);
  s += static_cast<char>(0);
  PutU16(s, hotX);
  PutU16(s, hotY);
  PutU32(s, imageBytes);
  PutU32(s, 22);
  PutIconInfoHeader(s, 1, 128 + 128);
  PutU32(s, 0x00000000);  // black
  PutU32(s, 0x00FFFFFF);  // white
  for (int y = 31; y >= 0; --y) {
    uint32_t bits = 0;
    for (int x = 0; x < 32; ++x)
      if (rows[y][x] == 'o') bits |= 1u << (31 - x);
    for (int i = 3; i >= 0; --i) s += static_cast<char>((bits >> (i * 8)) & 0xFF);
  }
  s += AndMask(rows, '.');
  return s;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail("cannot read " + file.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// ---------------------------------------------------------------------------
// The contact sheet: every picture at its own size, labelled with its name;
// then the icon and the cursor, and the desktop icons where there are any,
// enlarged so that their single pixels can be judged.

struct SheetItem {
  TBitmap Bmp;
  std::string Label;
};

// A light and dark grey check, a square of 4 pixels a side (at the enlarged
// scale), shown where an icon or cursor is left out.
Pixel Check(int x, int y, int cell) { return ((x / cell + y / cell) % 2) ? 0xC8C8C8 : 0x989898; }

// A 32 x 32 pixel map at scale times its size, over the check.
TBitmap Enlarge(const std::vector<std::string>& rows, const std::function<std::optional<Pixel>(char)>& colour,
                int scale) {
  const int n = static_cast<int>(rows.size());
  TBitmap b(n * scale, n * scale);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      std::optional<Pixel> c = colour(rows[y / scale][x / scale]);
      b.Set(x, y, c ? *c : Check(x, y, 4 * scale));
    }
  return b;
}

std::vector<SheetItem> IconAndCursor(const fs::path& assets) {
  constexpr int kScale = 6;
  std::vector<SheetItem> items;
  std::vector<std::string> icon = ReadLines(assets / "icon.txt");
  items.push_back({Enlarge(
                       icon,
                       [](char c) -> std::optional<Pixel> {
                         if (c == '.') return std::nullopt;
                         return kStandard16[std::stoi(std::string(1, c), nullptr, 16)];
                       },
                       kScale),
                   "MAINICON 32x32 (x6)"});
  std::vector<std::string> hand = ReadLines(assets / "hand.txt");
  int hotX = 0, hotY = 0;
  if (hand.empty() || std::sscanf(hand[0].c_str(), "hotspot %d %d", &hotX, &hotY) != 2)
    Fail("hand.txt: first line must be 'hotspot X Y'");
  hand.erase(hand.begin());
  TBitmap cursor = Enlarge(
      hand,
      [](char c) -> std::optional<Pixel> {
        if (c == 'X') return 0x000000;
        if (c == 'o') return 0xFFFFFF;
        return std::nullopt;
      },
      kScale);
  // The hot spot: a red frame round its pixel.
  for (int i = -1; i <= kScale; ++i)
    for (auto [x, y] :
         {std::pair{hotX * kScale + i, hotY * kScale - 1}, std::pair{hotX * kScale + i, (hotY + 1) * kScale},
          std::pair{hotX * kScale - 1, hotY * kScale + i}, std::pair{(hotX + 1) * kScale, hotY * kScale + i}})
      if (x >= 0 && y >= 0 && x < cursor.Width() && y < cursor.Height()) cursor.Set(x, y, 0xE02020);
  items.push_back({std::move(cursor), "HAND 32x32 (x6), hot spot in red"});
  return items;
}

// Pixels of a cairo surface over the check, enlarged by a whole factor.
TBitmap FromSurface(cairo_surface_t* surface, int scale) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  TBitmap b(w * scale, h * scale);
  for (int y = 0; y < b.Height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y / scale) * stride);
    for (int x = 0; x < b.Width(); ++x) {
      const uint32_t p = row[x / scale];
      const unsigned a = p >> 24;
      const Pixel under = Check(x, y, 8);
      auto ch = [&](int shift) {
        const unsigned c = (p >> shift) & 0xFF;  // premultiplied
        return std::min(255u, c + ((under >> shift) & 0xFF) * (255 - a) / 255);
      };
      b.Set(x, y, MakePixel(ch(16), ch(8), ch(0)));
    }
  }
  return b;
}

// The desktop icons: every PNG and SVG under the folder, small ones enlarged
// to at least 96 pixels, a drawing without a size of its own at 256.
std::vector<SheetItem> DesktopIcons(const fs::path& dir) {
  std::vector<SheetItem> items;
  if (dir.empty() || !fs::is_directory(dir)) return items;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && (e.path().extension() == ".png" || e.path().extension() == ".svg"))
      files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    cairo_surface_t* surface = nullptr;
    if (file.extension() == ".png") {
      surface = cairo_image_surface_create_from_png(file.c_str());
      if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        Fail(file.string() + ": not a PNG that can be read");
      }
    } else {
      GError* err = nullptr;
      RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &err);
      if (!handle) {
        std::string msg = err ? err->message : "unknown error";
        if (err) g_error_free(err);
        Fail(file.string() + ": " + msg);
      }
      double w = 0, h = 0;
      if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w < 1 || h < 1) w = h = 256;
      surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::lround(w)),
                                           static_cast<int>(std::lround(h)));
      cairo_t* cr = cairo_create(surface);
      RsvgRectangle viewport{0, 0, std::round(w), std::round(h)};
      const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
      cairo_destroy(cr);
      g_object_unref(handle);
      if (!ok) {
        std::string msg = err ? err->message : "unknown error";
        if (err) g_error_free(err);
        cairo_surface_destroy(surface);
        Fail(file.string() + ": " + msg);
      }
    }
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int scale = std::max(1, 96 / std::max(1, std::max(w, h)));
    std::string label = fs::relative(file, dir).string() + " " + std::to_string(w) + "x" + std::to_string(h);
    if (scale > 1) label += " (x" + std::to_string(scale) + ")";
    items.push_back({FromSurface(surface, scale), label});
    cairo_surface_destroy(surface);
  }
  return items;
}

void WriteContactSheet(Renderer& r, const fs::path& assets, const fs::path& desktopIcons, const fs::path& out) {
  const int sheetW = 1500, pad = 12, label = 18;
  std::vector<SheetItem> items;
  for (const PictureSpec& s : r.Specs()) {
    const TBitmap& b = r.Get(s.Name);
    items.push_back({b, s.Name + " " + std::to_string(b.Width()) + "x" + std::to_string(b.Height())});
  }
  for (SheetItem& item : IconAndCursor(assets)) items.push_back(std::move(item));
  for (SheetItem& item : DesktopIcons(desktopIcons)) items.push_back(std::move(item));
  struct Place {
    const SheetItem* Item;
    int X, Y;
  };
  std::vector<Place> places;
  int x = pad, y = pad, rowH = 0;
  for (const SheetItem& item : items) {
    // Room for the label at about 7 pixels a character.
    int cellW = std::max(item.Bmp.Width(), 7 * static_cast<int>(item.Label.size()));
    if (x + cellW + pad > sheetW && x > pad) {
      x = pad;
      y += rowH + label + pad;
      rowH = 0;
    }
    places.push_back({&item, x, y});
    x += cellW + pad;
    rowH = std::max(rowH, item.Bmp.Height());
  }
  const int sheetH = y + rowH + label + pad;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheetW, sheetH);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
  cairo_paint(cr);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (const Place& p : places) {
    const TBitmap& b = p.Item->Bmp;
    for (int py = 0; py < b.Height(); ++py) {
      auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(p.Y + py) * stride);
      for (int px = 0; px < b.Width(); ++px) row[p.X + px] = 0xFF000000u | b.At(px, py);
    }
  }
  cairo_surface_mark_dirty(surface);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12);
  cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
  for (const Place& p : places) {
    cairo_move_to(cr, p.X, p.Y + p.Item->Bmp.Height() + 13);
    cairo_show_text(cr, p.Item->Label.c_str());
  }
  cairo_destroy(cr);
  if (cairo_surface_write_to_png(surface, out.c_str()) != CAIRO_STATUS_SUCCESS) Fail("cannot write " + out.string());
  cairo_surface_destroy(surface);
}

void WriteFile(const fs::path& file, const std::string& data) {
  fs::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    if (!out) Fail("cannot write " + tmp.string());
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) Fail("cannot write " + tmp.string());
  }
  fs::rename(tmp, file);
}

int Run(int argc, char** argv) {
  fs::path manifest, assets, out, sheet, pictures, desktopIcons;
  std::vector<fs::path> layouts;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> fs::path {
      if (i + 1 >= argc) Fail(a + " needs a value");
      return argv[++i];
    };
    if (a == "--manifest")
      manifest = next();
    else if (a == "--assets")
      assets = next();
    else if (a == "--layout")
      layouts.push_back(next());
    else if (a == "--out")
      out = next();
    else if (a == "--contact-sheet")
      sheet = next();
    else if (a == "--pictures")
      pictures = next();
    else if (a == "--desktop-icons")
      desktopIcons = next();
    else
      Fail("unknown argument " + a);
  }
  if (manifest.empty() || assets.empty() || (out.empty() && sheet.empty() && pictures.empty()))
    Fail(
        "usage: packres --manifest FILE --assets DIR [--layout FILE]... (--out FILE | --contact-sheet PNG "
        "[--desktop-icons DIR] | --pictures DIR)");

  Renderer renderer(ReadManifest(manifest, assets));
  // Render everything, and refuse twins: every picture must be told apart.
  std::map<std::vector<Pixel>, std::string> seen;
  for (const PictureSpec& s : renderer.Specs()) {
    const TBitmap& b = renderer.Get(s.Name);
    std::vector<Pixel> key(b.Data(), b.Data() + static_cast<size_t>(b.Width()) * b.Height());
    key.push_back(static_cast<Pixel>(b.Width()));
    auto [it, fresh] = seen.emplace(std::move(key), s.Name);
    if (!fresh) Fail(s.Name + " is identical to " + it->second);
  }

  if (!sheet.empty()) WriteContactSheet(renderer, assets, desktopIcons, sheet);
  // Each picture on its own, as <name>.png, for comparing versions closely.
  if (!pictures.empty()) {
    fs::create_directories(pictures);
    for (const PictureSpec& s : renderer.Specs()) WriteFile(pictures / (s.Name + ".png"), renderer.Get(s.Name).ToPng());
  }
  if (out.empty()) return 0;

  Resource res;
  for (const fs::path& layout : layouts) res.Add(ResourceKind::Layout, layout.stem().string(), ReadFile(layout));
  for (const PictureSpec& s : renderer.Specs()) res.AddBitmap(s.Name, renderer.Get(s.Name));
  // The same pictures at twice their size, drawn again from their sources.
  Renderer twice(renderer.Specs(), 2);
  for (const PictureSpec& s : twice.Specs()) res.AddBitmap(s.Name + kTwiceSuffix, twice.Get(s.Name));
  res.Add(ResourceKind::Icon, "MAINICON", MakeIcon(assets / "icon.txt"));
  res.Add(ResourceKind::Cursor, "HAND", MakeCursor(assets / "hand.txt"));
  WriteFile(out, res.Serialize());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "packres: %s\n", e.what());
    return 1;
  }
}
