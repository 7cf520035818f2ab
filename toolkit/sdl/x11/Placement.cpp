/*
 * Centres a not yet shown X11 window together with the border the window manager will add. The
 * border's size is read from a property on the window; if it is not there yet, the window manager
 * is asked for it by a message and the property is polled for a short time. The corner is then
 * worked out from the outer size, and the window is moved and its size hints updated to match.
 * When a step towards the border's size fails, the window stays where it was.
 */
#include "toolkit/sdl/x11/Placement.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "toolkit/sdl/x11/XWindow.h"

namespace {

// Whether the running window manager lists the atom in _NET_SUPPORTED.
bool WindowManagerSupports(Display* display, Atom what) {
  Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit items, so at most 4096 atoms are read. A property that is not set
  // also returns Success, but with null data.
  if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM, &type, &format,
                         &count, &after, &data) != Success ||
      data == nullptr) {
    return false;
  }
  bool found = false;
  if (type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    found = std::find(atoms, atoms + count, what) != atoms + count;
  }
  XFree(data);
  return found;
}

// left, right, top, bottom, once the window manager has set them.
std::optional<std::vector<long>> FrameExtentsProperty(Display* display, Window window) {
  Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
          Success ||
      data == nullptr) {
    return std::nullopt;
  }
  std::optional<std::vector<long>> result;
  if (type == XA_CARDINAL && format == 32 && count == 4) {
    // Xlib hands out format 32 items as longs, even where a long is 64 bits wide, so reading them
    // as int would give wrong values.
    const auto* values = reinterpret_cast<const long*>(data);
    result = std::vector<long>(values, values + 4);
  }
  XFree(data);
  return result;
}

}  // namespace

SDL_Point CentredCorner(const SDL_Rect& screen, int outerWidth, int outerHeight) {
  // An outer width of 1000 on a screen 800 wide gives -100, raised to 0, so the window starts at
  // the screen's left edge.
  return SDL_Point{screen.x + std::max(0, (screen.w - outerWidth) / 2),
                   screen.y + std::max(0, (screen.h - outerHeight) / 2)};
}

std::optional<BorderExtents> RequestBorderExtents(SDL_Window* window) {
  std::optional<X11Window> x = X11Of(window);
  if (!x) return std::nullopt;
  Atom request = XInternAtom(x->display, "_NET_REQUEST_FRAME_EXTENTS", False);
  // Without this check, a window manager that never answers would cost the whole wait below.
  if (!WindowManagerSupports(x->display, request)) return std::nullopt;

  // Once asked, the answer stays on the window: a second call reads it at once.
  std::optional<std::vector<long>> extents = FrameExtentsProperty(x->display, x->window);
  if (!extents) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = x->window;
    ev.xclient.message_type = request;
    ev.xclient.format = 32;
    // The window manager holds these masks on the root window, so the message reaches it there.
    XSendEvent(x->display, DefaultRootWindow(x->display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &ev);
    XFlush(x->display);
    // The answer is a property on our window; reading it leaves SDL's events alone.
    const Uint64 deadline = SDL_GetTicks64() + 250;
    while (!(extents = FrameExtentsProperty(x->display, x->window)) && SDL_GetTicks64() < deadline) SDL_Delay(5);
  }
  if (!extents) return std::nullopt;
  return BorderExtents{static_cast<int>((*extents)[0]), static_cast<int>((*extents)[1]),
                       static_cast<int>((*extents)[2]), static_cast<int>((*extents)[3])};
}

void CentreWithBorder(SDL_Window* window, const SDL_Rect& screen) {
  std::optional<X11Window> x = X11Of(window);
  if (!x) return;
  const std::optional<BorderExtents> border = RequestBorderExtents(window);
  if (!border) return;

  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  // On a 1920x1080 screen at 0,0, an 800x600 window with borders 1, 1, 30, 1 is 802x631 outside,
  // and its corner is 559,224.
  SDL_Point corner = CentredCorner(screen, width + border->Left + border->Right, height + border->Top + border->Bottom);
  // The window keeps the default north-west gravity, so the position it asks for
  // is where the window manager puts the border's top-left corner.
  XMoveWindow(x->display, x->window, corner.x, corner.y);
  XSizeHints* hints = XAllocSizeHints();
  long supplied = 0;
  // The hints are read first because setting them replaces them all, and the other fields must
  // survive.
  if (hints != nullptr && XGetWMNormalHints(x->display, x->window, hints, &supplied) != 0) {
    hints->x = corner.x;
    hints->y = corner.y;
    XSetWMNormalHints(x->display, x->window, hints);
  }
  if (hints != nullptr) XFree(hints);
  XFlush(x->display);
}
