// The window on Wayland below SDL: a bare surface with our own buffers on it
// (toolkit/sdl/wayland/Surface.h), the window in the compositor's units and its
// buffers at the window's scale.
#pragma once

#include <memory>

#include "toolkit/sdl/driver/WindowDriver.h"

std::unique_ptr<WindowDriver> MakeWaylandDriver(int scale);
