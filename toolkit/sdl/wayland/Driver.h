// The window on Wayland below SDL: a bare surface with our own buffers on it
// (toolkit/sdl/wayland/Surface.h), the window in the compositor's units and its
// buffers at the window's scale: the one chosen at the start, and then, unless
// the user chose it, the largest scale of the outputs the window is on.
#pragma once

#include <memory>

#include "toolkit/ScalePolicy.h"
#include "toolkit/sdl/driver/WindowDriver.h"

std::unique_ptr<WindowDriver> MakeWaylandDriver(ScaleChoice scale);
