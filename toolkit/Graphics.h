// Bitmaps, pictures, fonts and the frame the painter draws into.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Types.h"

// Where a picture's pixels are not its see-through colour: for each row, the spans
// [Left, Right) of Spans from Rows[y] to Rows[y + 1].
struct KeyedSpans {
  struct Span {
    int Left;
    int Right;
  };
  std::vector<size_t> Rows;
  std::vector<Span> Spans;
};

// A see-through picture's soft edge: the pixels its drawing covers only in part,
// each with its ink (already weighed by its coverage) and its coverage, laid over
// whatever lies beneath the picture where it is drawn. In the picture's own pixels
// they are the see-through colour.
struct SoftEdge {
  struct Dot {
    int X;
    int Y;
    Pixel Ink;
    unsigned Alpha;  // 1 to 254
  };
  // Sorted by row, then column; the dots of row y run from Rows[y] to Rows[y + 1].
  std::vector<Dot> Dots;
  std::vector<size_t> Rows;
  // The dots of a picture of that height, in any order.
  static std::shared_ptr<const SoftEdge> Of(int height, std::vector<Dot> dots);
};

// An in-memory picture: Width x Height pixels, 0x00RRGGBB, top row first. Its
// pixels are its own, or a view of pixels held elsewhere (a picture of the program's
// resource is used where it lies).
class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(int width, int height, Pixel fill = 0);
  TBitmap(int width, int height, std::vector<Pixel> pixels);
  // Shows width * height pixels at `pixels` without copying them; `owner` keeps them
  // alive (null for pixels that last as long as the program).
  static TBitmap View(int width, int height, const Pixel* pixels, std::shared_ptr<const void> owner);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  const Pixel* Data() const { return view_ != nullptr ? view_ : pixels_.data(); }
  const Pixel* Row(int y) const { return Data() + static_cast<size_t>(y) * width_; }
  Pixel At(int x, int y) const { return Row(y)[x]; }
  // A view takes a copy of its pixels before the first change.
  void Set(int x, int y, Pixel p);
  // The colour a Transparent image leaves out: its bottom-left pixel.
  Pixel TransparentColor() const { return At(0, height_ - 1); }
  // The spans a Transparent image draws, found once on first use.
  const KeyedSpans& Shown() const;
  // The soft edge a Transparent image blends into what lies beneath it, if any.
  const SoftEdge* Soft() const { return soft_.get(); }
  void SetSoft(std::shared_ptr<const SoftEdge> soft) { soft_ = std::move(soft); }
  bool operator==(const TBitmap& other) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Pixel> pixels_;
  const Pixel* view_ = nullptr;
  std::shared_ptr<const void> owner_;
  mutable std::shared_ptr<const KeyedSpans> shown_;
  std::shared_ptr<const SoftEdge> soft_;
};

// A picture property. Assigning one picture to another copies the graphic;
// the source keeps its own. Pictures share immutable pixels internally.
class TPicture {
 public:
  bool HasGraphic() const { return bitmap_ != nullptr; }
  const TBitmap* Bitmap() const { return bitmap_.get(); }
  int Width() const { return bitmap_ ? bitmap_->Width() : 0; }
  int Height() const { return bitmap_ ? bitmap_->Height() : 0; }
  void SetShared(std::shared_ptr<const TBitmap> b, std::shared_ptr<const TBitmap> twice = nullptr) {
    bitmap_ = std::move(b);
    twice_ = std::move(twice);
  }
  const std::shared_ptr<const TBitmap>& Shared() const { return bitmap_; }
  // The same picture drawn at twice its size from its source, where there is one.
  const TBitmap* Twice() const { return twice_.get(); }
  const std::shared_ptr<const TBitmap>& SharedTwice() const { return twice_; }

 private:
  std::shared_ptr<const TBitmap> bitmap_;
  std::shared_ptr<const TBitmap> twice_;
};

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;  // negative: character (em) height in pixels
  TColor Color = clWindowText;
  TFontStyles Style = 0;
  int Charset = 1;  // DEFAULT_CHARSET; kept, not used for rendering
  bool operator==(const TFont&) const = default;
  int PixelHeight() const { return Height < 0 ? -Height : Height; }
};

// A stretch of one row of a text mask where the coverage is not zero: columns Left
// to Right (exclusive), either fully covered (Solid: the ink is laid on as it is) or
// each pixel partly covered (blended by its coverage).
struct TextRun {
  int Row = 0;
  int Left = 0;
  int Right = 0;
  bool Solid = false;
};

// A rasterised line of text: an 8-bit coverage mask.
struct TextMask {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Alpha;  // Width * Height, top row first
  // Where the mask has ink, row by row, left to right: found once by FindInk, so that
  // a line drawn again and again (a scrolling title) visits only its inked pixels.
  std::vector<TextRun> Ink;
  void FindInk() { Ink = InkRuns(); }
  std::vector<TextRun> InkRuns() const;
};

// Where a line of text stands in the masks a font renders, in rows from their
// top: its baseline, and the rows of its underline when the font is underlined.
struct TextPlacement {
  int Baseline = 0;
  int UnderlineTop = 0;
  int UnderlineRows = 0;
};

// Finds faces and draws text. Shared by both backends so that a headless frame
// and a real window show the same pixels.
class TextEngine {
 public:
  virtual ~TextEngine() = default;
  // Width and height of one line of text (height: the face's ascent + descent).
  virtual TPoint Measure(std::string_view text, const TFont& font) = 0;
  // The mask is the engine's, kept until its next call; its Ink is found.
  virtual const TextMask& Render(std::string_view text, const TFont& font) = 0;
  // All zero for a font without a face.
  virtual TextPlacement Placement(const TFont& font) = 0;
};

// Pixels held elsewhere that the painter draws into: Width x Height device pixels,
// rows Stride pixels apart, Scale of them to a layout unit each way.
struct PixelView {
  Pixel* Data = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;
  int Scale = 1;
  bool Empty() const { return Data == nullptr || Width <= 0 || Height <= 0; }
  Pixel& At(int x, int y) const { return Data[static_cast<size_t>(y) * Stride + x]; }
  TRect Bounds() const { return {0, 0, Width, Height}; }
  bool operator==(const PixelView&) const = default;
};

// A frame of its own: what the painter draws into when the backend lends none.
// Width and Height count device pixels: Scale of them to a layout unit each way.
struct Surface {
  int Width = 0;
  int Height = 0;
  int Scale = 1;
  std::vector<Pixel> Pixels;

  Surface() = default;
  // A frame for w x h layout units at the given scale.
  Surface(int w, int h, int scale = 1)
      : Width(w * scale), Height(h * scale), Scale(scale), Pixels(static_cast<size_t>(Width) * Height, 0) {}
  Pixel At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
  Pixel& At(int x, int y) { return Pixels[static_cast<size_t>(y) * Width + x]; }
  TBitmap ToBitmap() const;
  TRect Bounds() const { return {0, 0, Width, Height}; }
  PixelView View() { return {Pixels.data(), Width, Height, Width, Scale}; }
};

// Drawing onto a surface at an origin, clipped, with the text engine of the window
// it paints. All coordinates are local to the origin, in layout units; the clip is
// in the surface's layout units. Only the canvas turns them into device pixels.
class TCanvas {
 public:
  TCanvas(PixelView target, TPoint origin, TRect clip, TextEngine& text)
      : target_(target),
        origin_(origin),
        clip_(clip.Intersect({0, 0, target.Width / target.Scale, target.Height / target.Scale})),
        text_(text) {}
  TCanvas(Surface& surface, TPoint origin, TRect clip, TextEngine& text)
      : TCanvas(surface.View(), origin, clip, text) {}
  // The same pixels and text engine at another origin and clip.
  TCanvas Within(TPoint origin, TRect clip) const { return TCanvas(target_, origin, clip, text_); }

  TPoint Origin() const { return origin_; }
  TRect Clip() const { return clip_; }
  TextEngine& Text() const { return text_; }

  int Scale() const { return target_.Scale; }

  void FillRect(TRect r, TColor c);
  // Draws the bitmap with its top-left corner at (x, y), a layout unit a pixel
  // (each pixel a Scale x Scale block).
  void Draw(int x, int y, const TBitmap& bmp, bool transparent = false);
  // Draws the picture at its own size in layout units, from its twice-size
  // pixels on a surface at scale 2.
  void Draw(int x, int y, const TPicture& picture, bool transparent = false);
  // Scales the bitmap to fill r (nearest neighbour, over device pixels).
  void StretchDraw(TRect r, const TBitmap& bmp, bool transparent = false);
  void StretchDraw(TRect r, const TPicture& picture, bool transparent = false);
  void HLine(int x0, int x1, int y, TColor c);
  void VLine(int x, int y0, int y1, TColor c);
  // Text at (x, y) as its top-left corner, in the font's colour, blended.
  void TextOut(int x, int y, std::string_view text, const TFont& font);
  void DottedRect(TRect r, TColor c);
  // The band between the rounded rectangle r (corners of the given radius, in
  // layout units) and r set in by width, its edges smoothed over the pixels they
  // cross: the outline of a round-ended picture traced inside it.
  void RoundBand(TRect r, double radius, int width, TColor c);
  // The raised edge of a push button or a menu: light on the top and left, dark on
  // the bottom and right with a shadow just inside.
  void RaisedEdge(TRect r);

 private:
  // The device pixels of a rectangle in layout units, clipped.
  TRect Device(TRect layout) const;
  // Draws pixels of bmp, each one device pixel, with its top-left at device (dx, dy).
  void Blit(int dx, int dy, const TBitmap& bmp, bool transparent);

  PixelView target_;
  TPoint origin_;
  TRect clip_;
  TextEngine& text_;
};
