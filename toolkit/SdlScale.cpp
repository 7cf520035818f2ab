#include "toolkit/SdlScale.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

int XftDpi() {
  // The desktop's settings live in the root window's RESOURCE_MANAGER text, one
  // "name:\tvalue" a line. A connection of our own, before any window.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 0;
  int dpi = 0;
  if (const char* resources = XResourceManagerString(display)) {
    const std::string text = resources;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(at, end - at);
      at = end + 1;
      const std::string key = "Xft.dpi:";
      if (line.compare(0, key.size(), key) != 0) continue;
      dpi = static_cast<int>(std::lround(std::strtod(line.c_str() + key.size(), nullptr)));
    }
  }
  XCloseDisplay(display);
  return dpi;
}

std::optional<int> WaylandOutputScale() {
  // SDL tells the output's mode in device pixels and its bounds in the
  // compositor's logical units.
  SDL_DisplayMode mode;
  SDL_Rect bounds;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w <= 0)
    return std::nullopt;
  return std::max(1, (mode.w + bounds.w / 2) / bounds.w);
}
