// The SDL backend's platform, once SDL's video has started (toolkit/sdl/Start.cpp starts it).
#pragma once

#include <memory>

#include "toolkit/Platform.h"
#include "toolkit/sdl/driver/WindowDriver.h"

// The window over the desktop SDL runs on, whose driver holds its pixels and
// tells its scale.
std::unique_ptr<Platform> MakeSdlWindowPlatform(std::unique_ptr<WindowDriver> driver);
