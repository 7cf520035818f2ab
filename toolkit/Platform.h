// The one interface between the toolkit and what runs it: a real window (SDL2)
// or the headless test driver. Time only ever comes in through here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Accessible.h"
#include "toolkit/Graphics.h"
#include "toolkit/Types.h"

// A 32 x 32 monochrome cursor picture with mask and hot spot.
struct CursorImage {
  int Width = 32;
  int Height = 32;
  // One byte per pixel: 0 transparent, 1 black, 2 white, 3 inverted.
  std::vector<uint8_t> Pixels;
  int HotX = 0;
  int HotY = 0;
};

// The cursor at a whole multiple of its size: each pixel a factor x factor block,
// the hot spot on the same pixel.
inline CursorImage ScaledCursor(const CursorImage& image, int factor) {
  if (factor <= 1) return image;
  CursorImage out;
  out.Width = image.Width * factor;
  out.Height = image.Height * factor;
  out.HotX = image.HotX * factor;
  out.HotY = image.HotY * factor;
  out.Pixels.resize(static_cast<size_t>(out.Width) * out.Height);
  for (int y = 0; y < out.Height; ++y)
    for (int x = 0; x < out.Width; ++x)
      out.Pixels[static_cast<size_t>(y) * out.Width + x] =
          image.Pixels[static_cast<size_t>(y / factor) * image.Width + x / factor];
  return out;
}

// The whole multiple of a cursor picture of the given size that comes nearest
// to the desktop's pointer size (halfway rounds up), at least 1.
inline int CursorFactor(int pointerSize, int pictureSize) {
  if (pictureSize <= 0 || pointerSize <= 0) return 1;
  return std::max(1, (pointerSize + pictureSize / 2) / pictureSize);
}

// A 32 x 32 icon as RGBA (0xAARRGGBB), top row first.
struct IconImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Argb;
};

// What the window asks of the desktop when it is created.
struct WindowSpec {
  std::string Caption;
  int ClientWidth = 0;
  int ClientHeight = 0;
  bool Centered = true;
  int Left = 0;  // used when not centred
  int Top = 0;
  bool Resizable = false;
  bool MinimizeBox = true;
  bool MaximizeBox = false;
  std::optional<IconImage> Icon;
};

struct PlatformEvent {
  enum class Kind {
    MouseMove,
    MouseDown,
    MouseUp,
    KeyDown,
    KeyUp,
    Activate,  // the window took the keyboard focus
    Expose,    // the window must be repainted whole (restored, uncovered)
    Quit,      // the window was closed
    Action,    // a screen reader does action Y of the accessible object X
  };
  Kind Type = Kind::MouseMove;
  int X = 0;  // client coordinates, in layout units
  int Y = 0;
  TMouseButton Button = TMouseButton::mbLeft;
  TKey Key = TKey::Other;
  TShiftState Shift = 0;  // keyboard modifiers (ssShift, ssCtrl, ssAlt)
  bool Repeat = false;    // KeyDown: the desktop's auto-repeat of a key held down
  int64_t TimeMs = 0;     // when it happened, on the platform clock
};

// A native cursor made by the platform; 0 means none.
using CursorHandle = uintptr_t;

class Platform {
 public:
  virtual ~Platform() = default;

  // Monotonic milliseconds.
  virtual int64_t NowMs() = 0;
  // Waits for the next event until the absolute deadline (NowMs clock), or
  // without limit when deadline is negative. Returns nothing at the deadline.
  virtual std::optional<PlatformEvent> WaitEvent(int64_t deadlineMs) = 0;
  // Every event already waiting, oldest first, without waiting for more. Events
  // that come in meanwhile wait for the next call.
  virtual std::vector<PlatformEvent> QueuedEvents() = 0;

  // Creates the window, and shows it at once where it holds no frame unshown;
  // otherwise the toolkit composes and presents the first frame, then shows it.
  virtual void OpenWindow(const WindowSpec& request) = 0;
  // Whether a frame presented before ShowWindow is kept and shown with the window.
  virtual bool HoldsFrameUnshown() const { return true; }
  // Shows the window with what has been presented in it so far.
  virtual void ShowWindow() {}
  // The pixels of the window itself, when the platform can lend them for composing
  // the frame in place: they hold the last frame presented, also where the platform
  // lends buffers in turn (it brings each up to date before it lends it), and when
  // they are lost (the window was resized or re-created) an Expose follows. Empty
  // when it cannot; the frame is then composed apart and Present copies it.
  virtual PixelView FrameBuffer() { return {}; }
  // Shows the given rectangles of the frame (in layout units; the frame is at the
  // window's scale), which is the frame buffer or a frame composed apart.
  virtual void Present(const PixelView& frame, const std::vector<TRect>& rects) = 0;
  // Device pixels to a layout unit each way, 1 or 2, known once the window is
  // open. Pointer events come in layout units; only the painter and the backend
  // know the scale.
  virtual int Scale() const { return 1; }

  // Standard shapes: crDefault/crArrow and crHandPoint.
  virtual CursorHandle SystemCursor(TCursor shape) = 0;
  // The desktop's pointer size, in the pixels a cursor of CreateCursor is shown
  // in: the size its own arrow is drawn at. A cursor of the program's own is
  // drawn at the whole multiple of its picture nearest to it.
  virtual int PointerSize() const { return 24; }
  virtual CursorHandle CreateCursor(const CursorImage& image) = 0;
  virtual void ShowCursor(CursorHandle cursor) = 0;

  virtual void SetClipboardText(const std::string& text) = 0;
  // Opens a text with the desktop's opener, without a shell.
  virtual void OpenAddress(const std::string& text) = 0;

  // Seeds the random source from the clock; then Random(n) yields 0 .. n-1.
  virtual void Randomize() = 0;
  virtual int Random(int n) = 0;

  virtual TextEngine& Text() = 0;

  // The window's accessible objects, once it is open, and nullptr before they go; a
  // backend that can reach the desktop's screen readers publishes them, and sends
  // their actions back as Action events.
  virtual void PublishAccessible(AccessibleSource* source) { (void)source; }
};
