// Basic value types of the toolkit: colours, rectangles, input enums.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

// A colour in the toolkit's 0x00BBGGRR form.
using TColor = int32_t;

constexpr TColor RGB(int r, int g, int b) {
  return static_cast<TColor>((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF));
}
constexpr int GetRValue(TColor c) { return c & 0xFF; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clGreen = RGB(0, 128, 0);
constexpr TColor clBlue = RGB(0, 0, 255);
constexpr TColor clPurple = RGB(128, 0, 128);
constexpr TColor clRed = RGB(255, 0, 0);
// The system colours, resolved to the classic desktop scheme.
constexpr TColor clBtnFace = RGB(212, 208, 200);
constexpr TColor clWindowText = RGB(0, 0, 0);
constexpr TColor clBtnHighlight = RGB(255, 255, 255);
constexpr TColor clBtnShadow = RGB(128, 128, 128);
constexpr TColor clBtnDkShadow = RGB(64, 64, 64);
constexpr TColor clHighlight = RGB(10, 36, 106);
constexpr TColor clHighlightText = RGB(255, 255, 255);
constexpr TColor clMenu = RGB(212, 208, 200);

// Pixels in frames and bitmaps are 0x00RRGGBB.
using Pixel = uint32_t;
constexpr Pixel ToPixel(TColor c) {
  return static_cast<Pixel>(GetRValue(c)) << 16 | static_cast<Pixel>(GetGValue(c)) << 8 |
         static_cast<Pixel>(GetBValue(c));
}
constexpr Pixel MakePixel(int r, int g, int b) {
  return static_cast<Pixel>(r & 0xFF) << 16 | static_cast<Pixel>(g & 0xFF) << 8 | static_cast<Pixel>(b & 0xFF);
}

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

// Left/Top inclusive, Right/Bottom exclusive.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  static TRect FromBounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  TRect Intersect(const TRect& o) const {
    TRect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
    if (r.IsEmpty()) return {};
    return r;
  }
  TRect Union(const TRect& o) const {
    if (IsEmpty()) return o;
    if (o.IsEmpty()) return *this;
    return {std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right), std::max(Bottom, o.Bottom)};
  }
  bool Overlaps(const TRect& o) const { return !Intersect(o).IsEmpty(); }
  TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
  bool operator==(const TRect&) const = default;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Shift state as a small bit set.
enum TShiftFlag : unsigned {
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
  ssLeft = 1u << 3,
  ssRight = 1u << 4,
  ssMiddle = 1u << 5,
  ssDouble = 1u << 6,
};
using TShiftState = unsigned;

// Cursor numbers of the screen's cursor table.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crHandPoint = -21;

enum class TAlign { alNone, alClient };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TPosition { poDesigned, poScreenCenter };
enum class TBorderStyle { bsNone, bsSingle, bsSizeable };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;

// Keys the toolkit reacts to. Digit1 to Digit3 stand for the keys 1 to 3 of the
// main row and of the keypad with NumLock on (toolkit/Keypad.h).
enum class TKey { Tab, Enter, Space, Escape, Left, Right, Up, Down, Digit1, Digit2, Digit3, Other };

// The root of every component, and the events a component raises with itself as
// the sender.
class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
