/*
 * Gathers the renderer's pictures, the icon, the cursor and the desktop icons as labelled bitmaps
 * and writes them to one PNG. Each source is first turned into a SheetItem with pixels of its own,
 * so the layout treats them all alike. The sheet then takes two passes: places are worked out
 * first, because the height must be known before the surface can be created; after that the pixels
 * go straight into the surface's memory and cairo draws the labels. A source that cannot be read
 * throws before the output is touched.
 */
#include "tools/packres/ContactSheet.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/Resource.h"
#include "tools/packres/Common.h"
#include "tools/packres/IconFiles.h"

namespace fs = std::filesystem;

namespace {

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
  // The map is taken as square: its row count sets both sides, so each row needs at least that
  // many characters.
  const int n = static_cast<int>(rows.size());
  TBitmap b(n * scale, n * scale);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      // Whole-number division repeats each map pixel: at scale 6, output columns 12 to 17 all read
      // column 2.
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
                         // The character is its own colour index in hex, so 'c' picks entry 12.
                         return kStandard16[std::stoi(std::string(1, c), nullptr, 16)];
                       },
                       kScale),
                   "MAINICON 32x32 (x6)"});
  std::vector<std::string> hand = ReadLines(assets / "hand.txt");
  // Counted in map pixels and scaled for the frame below. A hot spot at (5, 0) gets its sides at x
  // = 29 and x = 36 and its bottom at y = 6; the top would fall at y = -1, off the bitmap, and is
  // skipped.
  int hotX = 0, hotY = 0;
  if (hand.empty() || std::sscanf(hand[0].c_str(), "hotspot %d %d", &hotX, &hotY) != 2)
    Fail("hand.txt: first line must be 'hotspot X Y'");
  // With the hot spot line gone, row 0 is the top of the picture and the row count is its side.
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
  // Cairo may still hold drawing back; the flush brings it into memory before the pixels are read
  // directly.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  TBitmap b(w * scale, h * scale);
  for (int y = 0; y < b.Height(); ++y) {
    // Rows lie stride bytes apart, which need not be the width times 4, so the offset is counted
    // in bytes before the cast.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y / scale) * stride);
    for (int x = 0; x < b.Width(); ++x) {
      const uint32_t p = row[x / scale];
      const unsigned a = p >> 24;
      const Pixel under = Check(x, y, 8);
      // The colour already carries its alpha, so only the ground is scaled, by what the alpha
      // leaves. A channel of 128 at alpha 128 over a ground of 152 gives 128 + 152 * 127 / 255 =
      // 203.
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
  // The desktop icons are optional: an empty path, or one that is no directory, adds nothing to
  // the sheet.
  if (dir.empty() || !fs::is_directory(dir)) return items;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && (e.path().extension() == ".png" || e.path().extension() == ".svg"))
      files.push_back(e.path());
  // The directory walk has no fixed order; sorting keeps the sheet the same from run to run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    cairo_surface_t* surface = nullptr;
    if (file.extension() == ".png") {
      surface = cairo_image_surface_create_from_png(file.c_str());
      // On failure cairo returns an error surface, not null, so the status has to be asked for.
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
      // A side under one pixel takes the fallback too, since 0.4 would round to an empty surface.
      if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w < 1 || h < 1) w = h = 256;
      surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::lround(w)),
                                           static_cast<int>(std::lround(h)));
      cairo_t* cr = cairo_create(surface);
      // Rounded just as the surface is, so the drawing is fitted to the whole of it.
      RsvgRectangle viewport{0, 0, std::round(w), std::round(h)};
      const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
      // The context and the handle are released before the result is looked at, so success and
      // failure share this step; the surface is still needed on success.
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
    // The largest whole factor that keeps the longer side within 96 pixels, and 1 for anything
    // bigger: 32 gives 3, 40 gives 2 (80 pixels), 49 gives 1. The inner max guards the division
    // against a side of 0.
    const int scale = std::max(1, 96 / std::max(1, std::max(w, h)));
    // The path from dir tells apart files of the same name in different subfolders; the size is
    // the one before enlarging.
    std::string label = fs::relative(file, dir).string() + " " + std::to_string(w) + "x" + std::to_string(h);
    if (scale > 1) label += " (x" + std::to_string(scale) + ")";
    // FromSurface copies the pixels into a bitmap of its own, so the surface can go right after.
    items.push_back({FromSurface(surface, scale), label});
    cairo_surface_destroy(surface);
  }
  return items;
}

}  // namespace

void WriteContactSheet(Renderer& r, const fs::path& assets, const fs::path& desktopIcons, const fs::path& out) {
  const int sheetW = 1500, pad = 12, label = 18;
  std::vector<SheetItem> items;
  for (const PictureSpec& s : r.Specs()) {
    // Get makes the picture on first use and keeps it, so the item takes a copy and the label
    // gives the size as rendered.
    const TBitmap& b = r.Get(s.Name);
    items.push_back({b, s.Name + " " + std::to_string(b.Width()) + "x" + std::to_string(b.Height())});
  }
  for (SheetItem& item : IconAndCursor(assets)) items.push_back(std::move(item));
  for (SheetItem& item : DesktopIcons(desktopIcons)) items.push_back(std::move(item));
  // Points into items, which must not grow or move once the first place is taken.
  struct Place {
    const SheetItem* Item;
    int X, Y;
  };
  std::vector<Place> places;
  int x = pad, y = pad, rowH = 0;
  for (const SheetItem& item : items) {
    // Room for the label at about 7 pixels a character.
    int cellW = std::max(item.Bmp.Width(), 7 * static_cast<int>(item.Label.size()));
    // A cell that would run into the right margin starts a new row: at x = 1300 a cell of 200
    // needs 1512 of the 1500 pixels.
    if (x + cellW + pad > sheetW && x > pad) {
      x = pad;
      // The row just closed takes its tallest bitmap, the label strip and a gap.
      y += rowH + label + pad;
      rowH = 0;
    }
    places.push_back({&item, x, y});
    x += cellW + pad;
    rowH = std::max(rowH, item.Bmp.Height());
  }
  // The last row was never closed in the loop, so its height is added here.
  const int sheetH = y + rowH + label + pad;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheetW, sheetH);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
  cairo_paint(cr);
  // Pixels are written behind cairo's back from here on: the flush finishes the background first,
  // and cairo_surface_mark_dirty below must follow before cairo draws again.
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
    // The text's baseline, 13 pixels under the bitmap, which leaves 5 of the 18-pixel strip for
    // descenders.
    cairo_move_to(cr, p.X, p.Y + p.Item->Bmp.Height() + 13);
    cairo_show_text(cr, p.Item->Label.c_str());
  }
  cairo_destroy(cr);
  if (cairo_surface_write_to_png(surface, out.c_str()) != CAIRO_STATUS_SUCCESS) Fail("cannot write " + out.string());
  cairo_surface_destroy(surface);
}
