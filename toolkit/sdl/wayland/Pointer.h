// The window's pointer images on Wayland, drawn at the window's buffer scale.
//
// SDL 2.26 attaches every cursor at buffer scale 1 (its own pictures at any
// scale, the theme's unless the window lets SDL scale it), so on an output of
// scale 2 the compositor enlarges them. Here the pointer over the window is ours:
// a pointer object of our own on the seat, whose enter tells the serial to set
// our cursor surface with, the theme's images loaded at the pointer's size in
// pixels, and the program's pictures in pixels, each attached at the buffer scale
// that shows it at its size in the compositor's units. SDL's cursor is hidden.
#pragma once

#include <memory>

#include "toolkit/Platform.h"

struct wl_display;
struct wl_surface;

// What the pointer shows: one of the theme's shapes, or a picture in pixels.
struct PointerLook {
  TCursor Shape = crDefault;             // crDefault (the arrow) or crHandPoint
  const CursorImage* Picture = nullptr;  // instead of the shape, when set
};

class WaylandPointer {
 public:
  // For the window's surface; size is the pointer's size in pixels (the theme's
  // images are loaded at it), scale the window's. Null where the compositor
  // offers no seat or shared memory.
  static std::unique_ptr<WaylandPointer> Create(wl_display* display, wl_surface* window, int size, int scale);
  virtual ~WaylandPointer() = default;

  // Shows the look over the window from now on; `id` names it, so that its
  // image is made once.
  virtual void Show(int id, const PointerLook& look) = 0;
  // A new size and scale: the images are made again, and the one shown is shown
  // again.
  virtual void Resize(int size, int scale) = 0;
  // After SDL has read the compositor's events (and hidden its own cursor where
  // the pointer came in): ours is set over the window again.
  virtual void Pumped() = 0;
};

// The pointer's size in pixels: XCURSOR_SIZE, else the themes' 24 for each unit
// of the window's scale.
int WaylandPointerSize(int scale);
