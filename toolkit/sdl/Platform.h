// The real window: SDL2 video only, the window surface for the dirty rectangles,
// and the desktop's cursors, clipboard and opener.
#pragma once

#include <memory>
#include <string>

#include "toolkit/Platform.h"

// Null, with the reason in error, when no window can be opened (no display).
// appId, when given, is the desktop's name for the program (its desktop entry's
// id): the window's X11 WM_CLASS and Wayland app id, so that docks group the
// window with its launcher.
std::unique_ptr<Platform> CreateSdlPlatform(std::string& error, const std::string& appId = {});
