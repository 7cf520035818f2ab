#include "toolkit/sdl/Cursor.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The number a setting starts with, as the cursor library reads it; 0 for none.
int LeadingNumber(const char* text) {
  if (text == nullptr) return 0;
  const long value = std::strtol(text, nullptr, 10);
  return value > 0 && value < 1024 ? static_cast<int>(value) : 0;
}

// The size of the cursor libraries' themes when nothing says otherwise.
constexpr int kDefaultSize = 24;

}  // namespace

int DesktopPointerSize(bool wayland) {
  if (const int size = LeadingNumber(std::getenv("XCURSOR_SIZE")); size > 0) return size;
  if (wayland) return kDefaultSize;
  // A connection of our own: the cursors are made before the window. XGetDefault
  // reads the root window's resources (or ~/.Xdefaults without them), as the
  // cursor library does.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return kDefaultSize;
  int size = LeadingNumber(XGetDefault(display, "Xcursor", "size"));
  if (size == 0) size = LeadingNumber(XGetDefault(display, "Xft", "dpi")) * 16 / 72;
  if (size == 0) {
    const int screen = DefaultScreen(display);
    size = std::min(DisplayWidth(display, screen), DisplayHeight(display, screen)) / 48;
  }
  XCloseDisplay(display);
  return std::max(size, 1);
}
