// What the SDL platform asks of the desktop beneath SDL's window: X11 and
// Wayland size the window, hold its pixels, show it and tell its scale each in
// their own way. The X11 driver is toolkit/sdl/x11/Driver.h, the Wayland one
// toolkit/sdl/wayland/Driver.h; the platform (toolkit/sdl/Platform.cpp) knows
// only this.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/Graphics.h"
#include "toolkit/Platform.h"
#include "toolkit/Types.h"

// The pointer's images, where the desktop's driver draws them itself.
class PointerImages {
 public:
  virtual ~PointerImages() = default;
  // The desktop's pointer size, in the pixels of CreateCursor's pictures.
  virtual int PointerSize() const = 0;
  virtual CursorHandle System(TCursor shape) = 0;
  virtual CursorHandle Create(const CursorImage& image) = 0;
  virtual void Show(CursorHandle cursor) = 0;
};

class WindowDriver {
 public:
  virtual ~WindowDriver() = default;

  // The pointer's images where this desktop's driver draws them (Wayland: at the
  // window's buffer scale); null where SDL's cursors serve (X11).
  virtual PointerImages* Pointer() { return nullptr; }

  // The scale the window's frame is composed at.
  virtual int Scale() const = 0;
  // How many of SDL's window units (its events' coordinates and the window's
  // size) make one unit of the layout: the device pixels of the frame on X11,
  // the compositor's units, the layout's own, on Wayland.
  virtual int UnitsPerLayoutUnit() const = 0;
  // Whether the desktop is Wayland, for what SDL and the desktop's settings tell
  // the same way on either (the pointer's size).
  virtual bool OnWayland() const = 0;

  // Why this desktop cannot give a window of that size (the layout's units) what
  // it needs, asked before SDL tries (a resource limit it would die of); empty
  // when it can.
  virtual std::string CannotOpen(int width, int height) const {
    (void)width;
    (void)height;
    return {};
  }
  // The flags SDL_CreateWindow needs for this desktop, asked just before it; and
  // once it returned (made or not).
  virtual uint32_t CreateFlags() = 0;
  virtual void Created() = 0;
  // The window made, hidden, at its first place: fits it to the screen, places
  // it and readies its pixels. screen is the screen's bounds, empty when unknown.
  // std::runtime_error when the pixels cannot be had.
  virtual void Open(SDL_Window* window, const WindowSpec& request, const SDL_Rect& screen) = 0;
  // Before the window is gone: lets go of its pixels.
  virtual void Close() = 0;

  // Whether the window's frame is composed before it is first shown (X11), or
  // only once it is shown as it opens (Wayland, where Open shows it).
  virtual bool HoldsFrameUnshown() const = 0;
  // Shows the window, with the frame it holds.
  virtual void Show() = 0;

  // The pixels to compose the next frame in place, or none (it is then composed
  // apart and Present copies it).
  virtual PixelView FrameBuffer() = 0;
  // Shows the given rectangles (layout units) of the frame.
  virtual void Present(const PixelView& frame, const std::vector<TRect>& rects) = 0;
  // Shows what waited for the desktop, once it can be shown.
  virtual void Flush() = 0;
  // SDL has just read the desktop's events (and handled its own of them).
  virtual void Pumped() {}
  // Whether the window shows a whole frame.
  virtual bool HoldsFrame() const = 0;

  // Whatever SDL tells of the window, before the platform reads it.
  virtual void Noticed(const SDL_WindowEvent& event) = 0;
  // The window uncovered or restored: shows the frame it holds again, false
  // when it cannot (the frame is then composed whole).
  virtual bool ShowAgain() = 0;
  // The window's pixels may have gone (resized, or not shown again): the next
  // frame is composed whole.
  virtual void Forget() = 0;
};
