// Starting the real window: SDL's video on the desktop the environment names, the
// window's scale, and the platform over that desktop's window driver.
#pragma once

#include <memory>
#include <string>

#include "toolkit/Platform.h"

// Null, with the reason in error, when no window can be opened (no display).
// appId, when given, is the desktop's name for the program (its desktop entry's
// id): the window's X11 WM_CLASS and Wayland app id, so that docks group the
// window with its launcher.
std::unique_ptr<Platform> CreateSdlPlatform(std::string& error, const std::string& appId = {});
