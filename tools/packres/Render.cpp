#include "tools/packres/Render.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "tools/packres/Common.h"
#include "ui/Ladder.h"

namespace fs = std::filesystem;

namespace {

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

// Coverage under an eighth is left to the see-through ground: so faint a pixel
// would only show the ground again, and over a stick that comes and goes it
// would show the wrong one.
constexpr unsigned kFaintest = 32;

// With `beneath`, a pixel the drawing covers in part is blended into what lies
// there in the window instead of into white, so its edge shows no fringe.
// The partly covered pixels that are blended so go to `soft` as well, with their
// ink and coverage.
void RenderLayers(TBitmap& into, const std::vector<Layer>& layers, bool alarmStyle, bool opaqueGround,
                  const Beneath* beneath = nullptr, const std::string& name = "",
                  std::vector<SoftEdge::Dot>* soft = nullptr) {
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
      if (a != 255 && beneath != nullptr) {
        const size_t at = static_cast<size_t>(y) * w + x;
        if (a < kFaintest) {
          p = 0xFFFFFF;
        } else {
          if (!beneath->Known[at])
            Fail(name + ": the soft edge at (" + std::to_string(x) + ", " + std::to_string(y) +
                 ") lies over nothing its under= names");
          const Pixel under = beneath->Pixels.At(x, y);
          if (soft != nullptr) soft->push_back({x, y, p & 0xFFFFFF, a});
          auto ch = [&](int shift) {
            return std::min(255u, ((p >> shift) & 0xFF) + (((under >> shift) & 0xFF) * (255 - a) + 127) / 255);
          };
          p = MakePixel(ch(16), ch(8), ch(0));
          // Never the see-through white itself.
          if ((p & 0xFFFFFF) == 0xFFFFFF) p = 0xFEFEFE;
        }
      } else if (a != 255) {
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

}  // namespace

const TBitmap& Renderer::Get(const std::string& name) {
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

TBitmap Renderer::Packed(const std::string& name) {
  TBitmap b = Get(name);
  auto it = soft_.find(name);
  if (it == soft_.end() || it->second.empty()) return b;
  const Pixel key = b.TransparentColor();
  for (const SoftEdge::Dot& d : it->second) {
    if (d.X == 0 && d.Y == b.Height() - 1) Fail(name + ": the see-through corner pixel is part of the soft edge");
    b.Set(d.X, d.Y, key);
  }
  b.SetSoft(SoftEdge::Of(b.Height(), it->second));
  return b;
}

TBitmap Renderer::Make(const PictureSpec& s) {
  if (!s.CutFrom.empty()) return Cut(s);
  if (s.Special == "baklinje") return BoardBackdrop(s.Width, s.Height);
  if (s.Special == "baklev") return LadderBackdrop(s.Width, s.Height);
  if (!s.Special.empty()) Fail(s.Name + ": unknown special recipe '" + s.Special + "'");
  const int w = s.Width * k_, h = s.Height * k_;
  TBitmap b = s.Bg == "none" ? TBitmap(w, h, 0xFFFFFF) : Background(s.Bg, s.Width, s.Height, k_);
  if (!s.Under.empty()) {
    const Beneath under = WhatLiesBeneath(s);
    RenderLayers(b, s.Layers, s.AlarmStyle, false, &under, s.Name, &soft_[s.Name]);
  } else if (!s.Layers.empty()) {
    RenderLayers(b, s.Layers, s.AlarmStyle, s.Bg != "none");
  }
  if (s.Mirror) {
    TBitmap m(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) m.Set(x, y, b.At(w - 1 - x, y));
    b = m;
  }
  return b;
}

// The pieces of an under= recipe laid out at the picture's place: a picture by
// its name, or a background "<kind>:<width>x<height>".
Beneath Renderer::WhatLiesBeneath(const PictureSpec& s) {
  const int k = k_, w = s.Width * k, h = s.Height * k;
  Beneath under{TBitmap(w, h), std::vector<bool>(static_cast<size_t>(w) * h, false)};
  for (const UnderPiece& piece : s.Under) {
    TBitmap made;
    const TBitmap* src = nullptr;
    if (const auto colon = piece.Source.find(':'); colon != std::string::npos) {
      int pw = 0, ph = 0;
      if (std::sscanf(piece.Source.c_str() + colon + 1, "%dx%d", &pw, &ph) != 2 || pw <= 0 || ph <= 0)
        Fail(s.Name + ": under piece '" + piece.Source + "': expected <kind>:<width>x<height>");
      made = Background(piece.Source.substr(0, colon), pw, ph, k);
      src = &made;
    } else {
      src = &Get(piece.Source);
    }
    for (int y = 0; y < src->Height(); ++y)
      for (int x = 0; x < src->Width(); ++x) {
        const int tx = piece.X * k + x, ty = piece.Y * k + y;
        if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
        under.Pixels.Set(tx, ty, src->At(x, y));
        under.Known[static_cast<size_t>(ty) * w + tx] = true;
      }
  }
  return under;
}

TBitmap Renderer::Cut(const PictureSpec& s) {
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
TBitmap Renderer::BoardBackdrop(int w, int h) const {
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
TBitmap Renderer::LadderBackdrop(int layoutW, int layoutH) {
  const int k = k_;
  TBitmap b = Background("sky", layoutW, layoutH, k);
  const int w = layoutW * k, h = layoutH * k;
  const int cardW = kLadderPanelWidth * k, cardH = kLadderPanelHeight * k, left = kLadderPanelLeft * k;
  // From the top card (the last level's) down.
  auto top = [k](int i) { return kLadderPanelTop[kLadderLevels - 1 - i] * k; };
  const int radius = 8 * k;
  // Shadows first, so that no shadow falls on a neighbouring card.
  for (int i = 0; i < kLadderLevels; ++i) {
    const int cardTop = top(i);
    for (int y = std::max(0, cardTop - radius); y < std::min(h, cardTop + cardH + radius + 2 * k); ++y) {
      for (int x = std::max(0, left - radius); x < std::min(w, left + cardW + radius + 2 * k); ++x) {
        // Distance from the card rectangle, shifted a little down and right.
        double cx = std::clamp<double>(x, left + 2 * k, left + 2 * k + cardW - 1);
        double cy = std::clamp<double>(y, cardTop + 2 * k, cardTop + 2 * k + cardH - 1);
        double d = std::hypot(x - cx, y - cy);
        if (d >= radius) continue;
        double shade = 1.0 - 0.55 * std::pow(1.0 - d / radius, 2.0);
        Pixel p = b.At(x, y);
        b.Set(x, y, ToPix({Red(p) * shade, Green(p) * shade, Blue(p) * shade}));
      }
    }
  }
  for (int i = 0; i < kLadderLevels; ++i) {
    int level = kLadderLevels - i;
    const TBitmap& a = Get("level" + std::to_string(level) + "a");
    const TBitmap& bb = Get("level" + std::to_string(level) + "bb");
    for (int y = 0; y < cardH; ++y) {
      for (int x = 0; x < cardW; ++x) {
        Pixel p = x < cardW / 2 ? a.At(x, y) : bb.At(x - cardW / 2, y);
        double lum = (0.299 * Red(p) + 0.587 * Green(p) + 0.114 * Blue(p)) / 255.0;
        Rgb c = Mix({44, 50, 78}, {228, 231, 240}, lum);
        b.Set(left + x, top(i) + y, ToPix(c));
      }
    }
  }
  return b;
}
