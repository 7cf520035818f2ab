// The window on X11 below SDL: SDL's window surface in shared memory with the X
// server, composed in place, shown at the desktop's scale where the doubled
// window fits the screen, and mapped with its first frame as its background.
#pragma once

#include <memory>

#include "toolkit/ScalePolicy.h"
#include "toolkit/sdl/driver/WindowDriver.h"

std::unique_ptr<WindowDriver> MakeX11Driver(ScaleChoice scale);
