#include "toolkit/sdl/x11/Clipboard.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <optional>

#include "toolkit/sdl/x11/XWindow.h"

void ClipboardHandOver::Copied(SDL_Window* window) {
  owner_ = 0;
  std::optional<X11Window> x = X11Of(window);
  if (!x) return;
  owner_ = XGetSelectionOwner(x->display, XInternAtom(x->display, "CLIPBOARD", False));
}

void ClipboardHandOver::Run(SDL_Window* window, int timeoutMs) {
  const unsigned long owner = owner_;
  owner_ = 0;
  std::optional<X11Window> x = X11Of(window);
  if (owner == 0 || !x) return;
  Display* display = x->display;
  Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
  // Another program copied since, or nobody keeps clipboards here.
  if (XGetSelectionOwner(display, clipboard) != owner) return;
  if (XGetSelectionOwner(display, manager) == None) return;

  // The manager asks SDL's clipboard window for the text and then tells our window
  // it is done. No property: the manager saves every form of the text we offer.
  // SDL answers the manager while it pumps; polling, not waiting, so that SDL sends
  // no wake-up call to a window about to close.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  XConvertSelection(display, manager, XInternAtom(display, "SAVE_TARGETS", False), None, x->window, CurrentTime);
  XFlush(display);
  const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(std::max(0, timeoutMs));
  bool saved = false;
  while (!saved && SDL_GetTicks64() < deadline) {
    SDL_Event e;
    if (SDL_PollEvent(&e) == 0) {
      SDL_Delay(2);
      continue;
    }
    if (e.type != SDL_SYSWMEVENT || e.syswm.msg == nullptr || e.syswm.msg->subsystem != SDL_SYSWM_X11) continue;
    const XEvent& xe = e.syswm.msg->msg.x11.event;
    saved = xe.type == SelectionNotify && xe.xselection.selection == manager;
  }
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
}
