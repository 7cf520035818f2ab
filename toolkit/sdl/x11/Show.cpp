#include "toolkit/sdl/x11/Show.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <optional>

#include "toolkit/sdl/x11/XWindow.h"

bool ShowFrameOnMap(SDL_Window* window, const SDL_Surface* surface) {
  std::optional<X11Window> x = X11Of(window);
  if (!x || surface == nullptr || surface->pixels == nullptr || surface->format->BytesPerPixel != 4) return false;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x->display, x->window, &attributes) == 0 || attributes.width != surface->w ||
      attributes.height != surface->h)
    return false;
  // SDL made the surface in the window visual's own pixel form: its words go to
  // the server as they are, in this machine's byte order.
  XImage* image = XCreateImage(x->display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                               static_cast<char*>(surface->pixels), static_cast<unsigned>(surface->w),
                               static_cast<unsigned>(surface->h), 32, surface->pitch);
  if (image == nullptr) return false;
  image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  const Pixmap frame = XCreatePixmap(x->display, x->window, static_cast<unsigned>(surface->w),
                                     static_cast<unsigned>(surface->h), static_cast<unsigned>(attributes.depth));
  GC gc = XCreateGC(x->display, frame, 0, nullptr);
  XPutImage(x->display, frame, gc, image, 0, 0, 0, 0, static_cast<unsigned>(surface->w),
            static_cast<unsigned>(surface->h));
  XFreeGC(x->display, gc);
  image->data = nullptr;  // the surface's pixels stay SDL's
  XDestroyImage(image);
  // The server keeps the pixmap while it is the background.
  XSetWindowBackgroundPixmap(x->display, x->window, frame);
  XFreePixmap(x->display, frame);
  XFlush(x->display);
  return true;
}

void DropFrameBackground(SDL_Window* window) {
  std::optional<X11Window> x = X11Of(window);
  if (!x) return;
  XSetWindowBackgroundPixmap(x->display, x->window, None);
  XFlush(x->display);
}
