// The real window: SDL2 video only, the window surface for the dirty rectangles,
// and the desktop's cursors, clipboard and opener.
#pragma once

#include <memory>
#include <string>

#include "toolkit/Platform.h"

// Null, with the reason in error, when no window can be opened (no display).
std::unique_ptr<Platform> CreateSdlPlatform(std::string& error);
