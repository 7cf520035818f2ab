// The SDL backend's platform, once SDL's video has started (SdlStart.cpp starts it).
#pragma once

#include <memory>

#include "toolkit/Platform.h"

// wayland: SDL runs on Wayland; scale: the window's scale, 1 or 2.
std::unique_ptr<Platform> MakeSdlWindowPlatform(bool wayland, int scale);
