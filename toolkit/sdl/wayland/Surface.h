// The window's pixels on Wayland, below SDL: a bare surface, and our own
// buffers on it.
//
// The frame is shown without SDL's window surface. SDL 2 makes
// that surface there through a GL renderer of its own (EGL and a software
// rasteriser, tens of megabytes, for a frame we draw ourselves) and only at 1x.
// Instead our pixels go into shared-memory buffers attached to the window's own
// surface at the window's scale, with only the changed rectangles damaged: the
// way a client that draws in software shows its frame on Wayland.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/Graphics.h"
#include "toolkit/Types.h"

// SDL 2.26 makes every Wayland window for OpenGL (it starts EGL and the GPU
// driver, or a software rasteriser with its compiler: tens of megabytes), unless
// the window is made for Vulkan. Prepares that: SDL then finds its Vulkan loader
// in this program (two entry points that only tell the surface extensions; no
// Vulkan is ever used), and makes a bare surface. Call before a window made with
// SDL_WINDOW_VULKAN, and BareSurfaceDone after it; false when SDL refuses.
bool PrepareBareSurface();
void BareSurfaceDone();

// Why a window of that size (the layout's units) at that scale cannot have its
// shared memory, which is a file: the window's buffers and its title bar's, sized
// past the limit of a file's size (ulimit -f), would end the program with SIGXFSZ.
// Empty when they fit.
std::string SharedMemoryPastFileLimit(int width, int height, int scale);

class WaylandBuffers {
 public:
  // For a shown Wayland window whose frame is width x height device pixels,
  // scale of them to a unit of the compositor. Null, with the reason in error,
  // when the window's surface or the compositor's shared memory cannot be had.
  static std::unique_ptr<WaylandBuffers> Create(SDL_Window* window, int width, int height, int scale,
                                                std::string& error);
  virtual ~WaylandBuffers() = default;

  // The scale the buffers are attached at: the one asked for, or 1 where the
  // compositor's surfaces know no buffer scale.
  virtual int Scale() const = 0;
  // A buffer the compositor has released, to compose the next frame in place:
  // it holds the last frame presented (brought up to date from the buffer that
  // has it). Waits a little for a release while the compositor holds both;
  // empty when none comes, and the frame is then composed apart.
  virtual PixelView Lend() = 0;
  // Shows the given rectangles (device pixels) of the frame: the buffer lent
  // last, or a frame composed apart. A frame composed apart is read again later
  // for a buffer that missed them, so it must stay as it is until the next call
  // (it is the toolkit's own frame).
  virtual void Present(const PixelView& frame, const std::vector<TRect>& rects) = 0;
  // Shows what waited because the compositor still held every buffer, once one
  // is free again.
  virtual void Flush() = 0;
  // Commits the surface again as it is, so that what the decorations changed
  // (they are drawn on sub-surfaces of ours) shows.
  virtual void Commit() = 0;
  // Whether the surface shows a whole frame.
  virtual bool HoldsFrame() const = 0;
};
