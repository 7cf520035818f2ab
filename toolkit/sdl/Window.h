// The SDL backend's platform, once SDL's video has started (toolkit/sdl/Start.cpp starts it).
#pragma once

#include <memory>

#include "toolkit/Platform.h"
#include "toolkit/ScalePolicy.h"

// wayland: SDL runs on Wayland; scale: the window's scale asked for (a 2 that the
// desktop asked for gives way to 1 on X11 where the doubled window does not fit
// the screen).
std::unique_ptr<Platform> MakeSdlWindowPlatform(bool wayland, ScaleChoice scale);
