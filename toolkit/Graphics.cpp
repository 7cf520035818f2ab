#include "toolkit/Graphics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A pixel's three channels in 16-bit lanes of one word, so that a pixel is blended
// in one go: no lane's sum below passes 16 bits.
uint64_t Spread(Pixel p) {
  return (static_cast<uint64_t>(p & 0xFF0000) << 16) | (static_cast<uint64_t>(p & 0xFF00) << 8) | (p & 0xFF);
}

// The ink (spread) laid over dst with coverage alpha, 1 to 254, each channel rounded
// to the nearest: (ink * alpha + dst * (255 - alpha) + 127) / 255.
Pixel Blend(Pixel dst, uint64_t ink, unsigned alpha) {
  constexpr uint64_t kLowBytes = 0x000000FF00FF00FFULL;
  constexpr uint64_t kOnes = 0x0000000100010001ULL;
  // The largest lane is 255 * 255 + 127 = 65152, so nothing carries into the next channel. With
  // ink 200, dst 100 and alpha 128 a lane holds 25600 + 12700 + 127 = 38427, which the next step
  // turns into 150.
  uint64_t t = ink * alpha + Spread(dst) * (255 - alpha) + 127 * kOnes;
  // t / 255 in each lane, exact for t up to 255 * 255 + 127: (t + 1 + t / 256) / 256.
  t = ((t + kOnes + ((t >> 8) & kLowBytes)) >> 8) & kLowBytes;
  return static_cast<Pixel>(((t >> 16) & 0xFF0000) | ((t >> 8) & 0xFF00) | (t & 0xFF));
}

// Ink already weighed by its coverage alpha, laid over dst: each channel
// ink + (dst * (255 - alpha) + 127) / 255, which never passes 255.
Pixel Over(Pixel dst, Pixel ink, unsigned alpha) {
  constexpr uint64_t kLowBytes = 0x000000FF00FF00FFULL;
  constexpr uint64_t kOnes = 0x0000000100010001ULL;
  uint64_t t = Spread(dst) * (255 - alpha) + 127 * kOnes;
  t = (((t + kOnes + ((t >> 8) & kLowBytes)) >> 8) & kLowBytes) + Spread(ink);
  return static_cast<Pixel>(((t >> 16) & 0xFF0000) | ((t >> 8) & 0xFF00) | (t & 0xFF));
}

}  // namespace

std::shared_ptr<const SoftEdge> SoftEdge::Of(int height, std::vector<Dot> dots) {
  auto edge = std::make_shared<SoftEdge>();
  std::sort(dots.begin(), dots.end(), [](const Dot& a, const Dot& b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
  edge->Rows.reserve(static_cast<size_t>(height) + 1);
  size_t i = 0;
  for (int y = 0; y <= height; ++y) {
    while (i < dots.size() && dots[i].Y < y) ++i;
    edge->Rows.push_back(i);
  }
  edge->Rows.back() = dots.size();
  edge->Dots = std::move(dots);
  return edge;
}

TBitmap::TBitmap(int width, int height, Pixel fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

TBitmap::TBitmap(int width, int height, std::vector<Pixel> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
  // The member is checked, not the parameter, which has been moved from by now.
  if (pixels_.size() != static_cast<size_t>(width) * height) throw std::invalid_argument("wrong number of pixels");
}

// Wraps pixels held elsewhere without copying them. The bitmap's share in owner keeps them alive;
// with a null owner the caller must see that they outlast the view.
TBitmap TBitmap::View(int width, int height, const Pixel* pixels, std::shared_ptr<const void> owner) {
  TBitmap b;
  b.width_ = width;
  b.height_ = height;
  b.view_ = pixels;
  b.owner_ = std::move(owner);
  return b;
}

void TBitmap::Set(int x, int y, Pixel p) {
  // Copy on write: viewed pixels are const and may be shared, so they are copied into the bitmap's
  // own store before the first change. The owner is let go after the copy, since that may free the
  // source.
  if (view_ != nullptr) {
    pixels_.assign(view_, view_ + static_cast<size_t>(width_) * height_);
    view_ = nullptr;
    owner_.reset();
  }
  pixels_[static_cast<size_t>(y) * width_ + x] = p;
  // The spans describe the old pixels. Dropping them makes the next Shown() scan again, and a
  // reference it returned earlier must not be used past this point.
  shown_.reset();
}

namespace {

// The first place from `x` on whose pixel is the key (`isKey`) or is not; `width` if
// there is none. Four pixels are compared at a time where the processor can.
int FindInRow(const Pixel* row, int x, int width, Pixel key, bool isKey) {
#if defined(__SSE2__)
  const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
  const unsigned flip = isKey ? 0U : 0xFU;
  while (x + 4 <= width) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const unsigned hits = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, keys)))) ^ flip;
    if (hits != 0) return x + std::countr_zero(hits);
    x += 4;
  }
#endif
  while (x < width && (row[x] == key) != isKey) ++x;
  return x;
}

}  // namespace

const KeyedSpans& TBitmap::Shown() const {
  if (shown_ != nullptr) return *shown_;
  auto spans = std::make_shared<KeyedSpans>();
  const Pixel key = Empty() ? 0 : TransparentColor();
  spans->Rows.reserve(static_cast<size_t>(height_) + 1);
  for (int y = 0; y < height_; ++y) {
    spans->Rows.push_back(spans->Spans.size());
    const Pixel* row = Row(y);
    int x = FindInRow(row, 0, width_, key, false);
    while (x < width_) {
      const int left = x;
      x = FindInRow(row, x, width_, key, true);
      spans->Spans.push_back({left, x});
      x = FindInRow(row, x, width_, key, false);
    }
  }
  spans->Rows.push_back(spans->Spans.size());
  shown_ = std::move(spans);
  return *shown_;
}

bool TBitmap::operator==(const TBitmap& other) const {
  return width_ == other.width_ && height_ == other.height_ &&
         std::equal(Data(), Data() + static_cast<size_t>(width_) * height_, other.Data());
}

// Splits each row into runs of full ink (255) and of partial ink (1 to 254), leaving out zeros: 0
// 255 255 90 40 0 gives a solid run 1 to 3 and a blended one 3 to 5. Runs come out top to bottom
// and left to right, an order TextOut relies on to stop early.
std::vector<TextRun> TextMask::InkRuns() const {
  std::vector<TextRun> runs;
  for (int y = 0; y < Height; ++y) {
    const uint8_t* row = Alpha.data() + static_cast<size_t>(y) * Width;
    int x = 0;
    while (x < Width) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const bool solid = row[x] == 255;
      const int left = x;
      while (x < Width && row[x] != 0 && (row[x] == 255) == solid) ++x;
      runs.push_back({y, left, x, solid});
    }
  }
  return runs;
}

TBitmap Surface::ToBitmap() const { return TBitmap(Width, Height, Pixels); }

// Clips in layout units before scaling, so the edges fall on whole multiples of the scale. With
// origin 10 and scale 2, a left edge of 3 inside the clip becomes device column 26.
TRect TCanvas::Device(TRect layout) const {
  const int k = target_.Scale;
  TRect t = layout.Offset(origin_.X, origin_.Y).Intersect(clip_);
  return {t.Left * k, t.Top * k, t.Right * k, t.Bottom * k};
}

void TCanvas::FillRect(TRect r, TColor c) {
  TRect t = Device(r);
  Pixel p = ToPixel(c);
  for (int y = t.Top; y < t.Bottom; ++y) {
    Pixel* row = &target_.At(0, y);
    std::fill(row + t.Left, row + t.Right, p);
  }
}

void TCanvas::Blit(int dx, int dy, const TBitmap& bmp, bool transparent) {
  const int k = target_.Scale;
  TRect dst = TRect::FromBounds(dx, dy, bmp.Width(), bmp.Height())
                  .Intersect({clip_.Left * k, clip_.Top * k, clip_.Right * k, clip_.Bottom * k});
  if (dst.IsEmpty()) return;
  // A see-through picture is copied span by span, the spans found once for the picture,
  // and its soft edge is laid over what lies beneath.
  const KeyedSpans* shown = transparent ? &bmp.Shown() : nullptr;
  const SoftEdge* soft = transparent ? bmp.Soft() : nullptr;
  for (int ty = dst.Top; ty < dst.Bottom; ++ty) {
    int sy = ty - dy;
    const Pixel* src = bmp.Row(sy);
    Pixel* row = &target_.At(0, ty);
    if (shown == nullptr) {
      const int sx0 = dst.Left - dx;
      std::memcpy(row + dst.Left, src + sx0, static_cast<size_t>(dst.Width()) * sizeof(Pixel));
      continue;
    }
    for (size_t i = shown->Rows[sy]; i < shown->Rows[sy + 1]; ++i) {
      const int left = std::max(dx + shown->Spans[i].Left, dst.Left);
      const int right = std::min(dx + shown->Spans[i].Right, dst.Right);
      if (left < right) std::memcpy(row + left, src + (left - dx), static_cast<size_t>(right - left) * sizeof(Pixel));
    }
    if (soft == nullptr) continue;
    for (size_t i = soft->Rows[sy]; i < soft->Rows[sy + 1]; ++i) {
      const SoftEdge::Dot& dot = soft->Dots[i];
      const int tx = dx + dot.X;
      if (tx >= dst.Left && tx < dst.Right) row[tx] = Over(row[tx], dot.Ink, dot.Alpha);
    }
  }
}

void TCanvas::Draw(int x, int y, const TBitmap& bmp, bool transparent) {
  if (target_.Scale == 1) {
    Blit(origin_.X + x, origin_.Y + y, bmp, transparent);
    return;
  }
  StretchDraw(TRect::FromBounds(x, y, bmp.Width(), bmp.Height()), bmp, transparent);
}

void TCanvas::Draw(int x, int y, const TPicture& picture, bool transparent) {
  const TBitmap* bmp = picture.Bitmap();
  if (bmp == nullptr) return;
  const int k = target_.Scale;
  const TBitmap* twice = picture.Twice();
  // The doubled bitmap is copied unstretched, so its size must match exactly: a 32 by 20 picture
  // needs 64 by 40. Otherwise the plain bitmap is enlarged.
  if (k == 2 && twice != nullptr && twice->Width() == 2 * picture.Width() && twice->Height() == 2 * picture.Height()) {
    Blit((origin_.X + x) * k, (origin_.Y + y) * k, *twice, transparent);
    return;
  }
  Draw(x, y, *bmp, transparent);
}

void TCanvas::StretchDraw(TRect r, const TPicture& picture, bool transparent) {
  // The doubled bitmap needs no size check here, since whatever its size it is fitted to r.
  const TBitmap* bmp = target_.Scale == 2 && picture.Twice() != nullptr ? picture.Twice() : picture.Bitmap();
  if (bmp != nullptr) StretchDraw(r, *bmp, transparent);
}

void TCanvas::StretchDraw(TRect r, const TBitmap& bmp, bool transparent) {
  if (r.IsEmpty() || bmp.Empty()) return;
  const int k = target_.Scale;
  TRect lf = r.Offset(origin_.X, origin_.Y);
  // The unclipped rectangle sets the mapping from target to source. Were it taken from dst, a
  // partial repaint would pick other source pixels than a full one.
  TRect full{lf.Left * k, lf.Top * k, lf.Right * k, lf.Bottom * k};
  TRect dst = Device(r);
  if (dst.IsEmpty()) return;
  Pixel key = transparent ? bmp.TransparentColor() : 0;
  // Nearest neighbour over device pixels: target column x takes source column
  // x * srcW / dstW, and rows likewise. The columns are worked out once for all rows,
  // as runs of target columns that take the same source column: a picture stretched
  // wide fills each run at once.
  struct Run {
    int Start;
    int Length;
    int Column;
  };
  std::vector<Run> runs;
  for (int i = 0; i < dst.Width(); ++i) {
    // Three columns stretched to eight take sources 0 0 0 1 1 1 2 2, kept as three runs. Starts
    // count from dst.Left, as row does below. The wide product keeps large sizes from overflowing.
    const int column = static_cast<int>(static_cast<long long>(dst.Left - full.Left + i) * bmp.Width() / full.Width());
    if (!runs.empty() && runs.back().Column == column)
      ++runs.back().Length;
    else
      runs.push_back({i, 1, column});
  }
  const Pixel* lastSource = nullptr;
  const Pixel* lastRow = nullptr;
  for (int ty = dst.Top; ty < dst.Bottom; ++ty) {
    int sy = static_cast<int>(static_cast<long long>(ty - full.Top) * bmp.Height() / full.Height());
    const Pixel* src = bmp.Row(sy);
    Pixel* row = &target_.At(dst.Left, ty);
    // A picture stretched tall gives the same row again: a copy of the last.
    if (!transparent && src == lastSource) {
      // Not done for a see-through picture: the last row also holds background between the shown
      // pixels, which would be smeared downwards.
      std::memcpy(row, lastRow, static_cast<size_t>(dst.Width()) * sizeof(Pixel));
      continue;
    }
    for (const Run& run : runs) {
      const Pixel p = src[run.Column];
      if (transparent && p == key) continue;
      if (run.Length == 1)
        row[run.Start] = p;
      else
        std::fill(row + run.Start, row + run.Start + run.Length, p);
    }
    lastSource = src;
    lastRow = row;
  }
}

void TCanvas::HLine(int x0, int x1, int y, TColor c) { FillRect({x0, y, x1, y + 1}, c); }
void TCanvas::VLine(int x, int y0, int y1, TColor c) { FillRect({x, y0, x + 1, y1}, c); }

// Later lines overwrite earlier ones, so the top right and bottom left corners end up dark. The
// inside is left unpainted.
void TCanvas::RaisedEdge(TRect r) {
  HLine(r.Left, r.Right, r.Top, clBtnHighlight);
  VLine(r.Left, r.Top, r.Bottom, clBtnHighlight);
  HLine(r.Left, r.Right, r.Bottom - 1, clBtnDkShadow);
  VLine(r.Right - 1, r.Top, r.Bottom, clBtnDkShadow);
  HLine(r.Left + 1, r.Right - 1, r.Bottom - 2, clBtnShadow);
  VLine(r.Right - 2, r.Top + 1, r.Bottom - 1, clBtnShadow);
}

// Dots go where x + y is even, so the pattern follows the coordinates and not the rectangle's
// corner: {0, 0, 4, 3} has dots at 0 and 2 along the top, but at y = 1 on the right side.
void TCanvas::DottedRect(TRect r, TColor c) {
  auto dot = [&](int x, int y) {
    if (((x + y) & 1) == 0) FillRect({x, y, x + 1, y + 1}, c);
  };
  for (int x = r.Left; x < r.Right; ++x) {
    dot(x, r.Top);
    dot(x, r.Bottom - 1);
  }
  for (int y = r.Top; y < r.Bottom; ++y) {
    dot(r.Left, y);
    dot(r.Right - 1, y);
  }
}

void TCanvas::RoundBand(TRect r, double radius, int width, TColor c) {
  const int k = target_.Scale;
  const TRect dst = Device(r);
  if (dst.IsEmpty() || width <= 0) return;
  // Device pixels from here on; distances from the outer outline, negative inside.
  const TRect lf = r.Offset(origin_.X, origin_.Y);
  const double cx = (lf.Left + lf.Right) * k / 2.0, cy = (lf.Top + lf.Bottom) * k / 2.0;
  const double rad = std::min({radius * k, lf.Width() * k / 2.0, lf.Height() * k / 2.0});
  const double halfW = lf.Width() * k / 2.0 - rad, halfH = lf.Height() * k / 2.0 - rad;
  const double band = static_cast<double>(width) * k;
  const uint64_t ink = Spread(ToPixel(c));
  const Pixel solid = ToPixel(c);
  // How much of a pixel lies inside an outline that is d away from its centre.
  auto inside = [](double d) { return std::clamp(0.5 - d, 0.0, 1.0); };
  for (int y = dst.Top; y < dst.Bottom; ++y) {
    Pixel* row = &target_.At(0, y);
    const double qy = std::abs(y + 0.5 - cy) - halfH;
    for (int x = dst.Left; x < dst.Right; ++x) {
      const double qx = std::abs(x + 0.5 - cx) - halfW;
      const double d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - rad;
      const auto alpha = static_cast<unsigned>(std::lround((inside(d) - inside(d + band)) * 255));
      if (alpha == 255) {
        row[x] = solid;
      } else if (alpha > 0) {
        row[x] = Blend(row[x], ink, alpha);
      }
    }
  }
}

void TCanvas::TextOut(int x, int y, std::string_view text, const TFont& font) {
  if (text.empty()) return;
  // Text is rasterised at the surface's scale times its pixel height, not enlarged.
  const int k = target_.Scale;
  TFont scaled = font;
  scaled.Height *= k;
  const int dx = (origin_.X + x) * k;
  const int top = (origin_.Y + y) * k;
  const TRect clip{clip_.Left * k, clip_.Top * k, clip_.Right * k, clip_.Bottom * k};
  int dy = top;
  TextPlacement once;
  if (k > 1) {
    // The face's ascent and underline, rounded to whole pixels at each height, do
    // not double: the line keeps its baseline and its underline on the rows they
    // take at 1x, and the underline is drawn here at k times its 1x rows.
    scaled.Style &= ~static_cast<TFontStyles>(fsUnderline);
    once = text_.Placement(font);
    // With a baseline of 11 at 1x and 21 at 2x, the mask moves down 11 * 2 - 21 = 1 device row.
    dy += once.Baseline * k - text_.Placement(scaled).Baseline;
  }
  const TextMask& mask = text_.Render(text, scaled);
  const TRect dst = TRect::FromBounds(dx, dy, mask.Width, mask.Height).Intersect(clip);
  if (!dst.IsEmpty()) {
    std::vector<TextRun> found;
    // Uses the mask's ready runs if it has them. Otherwise found holds the computed ones, and must
    // outlive the loop because ink refers to it.
    const std::vector<TextRun>& ink = mask.Ink.empty() ? (found = mask.InkRuns()) : mask.Ink;
    const Pixel solid = ToPixel(font.Color);
    const uint64_t spread = Spread(solid);
    for (const TextRun& run : ink) {
      const int ty = dy + run.Row;
      if (ty < dst.Top) continue;
      if (ty >= dst.Bottom) break;
      const int left = std::max(dx + run.Left, dst.Left);
      const int right = std::min(dx + run.Right, dst.Right);
      if (left >= right) continue;
      Pixel* row = &target_.At(0, ty);
      if (run.Solid) {
        std::fill(row + left, row + right, solid);
        continue;
      }
      const uint8_t* alpha = mask.Alpha.data() + static_cast<size_t>(run.Row) * mask.Width + (left - dx);
      for (int tx = left; tx < right; ++tx) row[tx] = Blend(row[tx], spread, *alpha++);
    }
  }
  if (k > 1 && (font.Style & fsUnderline) != 0 && once.UnderlineRows > 0) {
    // Measured from top, not dy, because the baseline shift applies to the glyphs alone. At scale
    // 2, one underline row at 13 fills device rows 26 and 27 below top.
    const TRect line =
        TRect::FromBounds(dx, top + once.UnderlineTop * k, mask.Width, once.UnderlineRows * k).Intersect(clip);
    const Pixel ink = ToPixel(font.Color);
    for (int ty = line.Top; ty < line.Bottom; ++ty)
      for (int tx = line.Left; tx < line.Right; ++tx) target_.At(tx, ty) = ink;
  }
}
