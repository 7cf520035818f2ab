#include "toolkit/SdlDesktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

extern char** environ;

namespace {

struct X11Window {
  Display* display = nullptr;
  Window window = 0;
};

std::optional<X11Window> X11Of(SDL_Window* window) {
  if (window == nullptr) return std::nullopt;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return X11Window{info.info.x11.display, info.info.x11.window};
}

// Whether the running window manager lists the atom in _NET_SUPPORTED.
bool WindowManagerSupports(Display* display, Atom what) {
  Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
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
std::optional<std::vector<long>> FrameExtents(Display* display, Window window) {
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
    const auto* values = reinterpret_cast<const long*>(data);
    result = std::vector<long>(values, values + 4);
  }
  XFree(data);
  return result;
}

// The display the program talks to, as the environment names it.
std::string DisplayName() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool wayland = driver != nullptr && std::strcmp(driver, "wayland") == 0;
  const char* variable = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
  const char* value = std::getenv(variable);
  return std::string(variable) + "=" + (value != nullptr ? value : "");
}

int OnLostX11Connection(Display*) { DieOfLostDisplay(); }

XErrorHandler sdlErrorHandler = nullptr;

// An answer to a window that has gone in the meantime (a clipboard reader that
// gave up, or SDL's own wake-up call to a window being closed) is no fault of
// ours; SDL would hand the error to the X library, which ends the program.
int OnX11Error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow &&
      (error->request_code == X_SendEvent || error->request_code == X_ChangeProperty)) {
    return 0;
  }
  return sdlErrorHandler != nullptr ? sdlErrorHandler(display, error) : 0;
}

std::vector<pid_t>& Openers() {
  static std::vector<pid_t> pids;
  return pids;
}

}  // namespace

SDL_Point CentredCorner(const SDL_Rect& screen, int outerWidth, int outerHeight) {
  return SDL_Point{screen.x + std::max(0, (screen.w - outerWidth) / 2),
                   screen.y + std::max(0, (screen.h - outerHeight) / 2)};
}

void CentreFrame(SDL_Window* window, const SDL_Rect& screen) {
  std::optional<X11Window> x = X11Of(window);
  if (!x) return;
  Atom request = XInternAtom(x->display, "_NET_REQUEST_FRAME_EXTENTS", False);
  if (!WindowManagerSupports(x->display, request)) return;

  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = x->window;
  ev.xclient.message_type = request;
  ev.xclient.format = 32;
  XSendEvent(x->display, DefaultRootWindow(x->display), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  XFlush(x->display);
  // The answer is a property on our window; reading it leaves SDL's events alone.
  std::optional<std::vector<long>> extents;
  const Uint64 deadline = SDL_GetTicks64() + 250;
  while (!(extents = FrameExtents(x->display, x->window)) && SDL_GetTicks64() < deadline) SDL_Delay(5);
  if (!extents) return;

  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const long left = (*extents)[0];
  const long right = (*extents)[1];
  const long top = (*extents)[2];
  const long bottom = (*extents)[3];
  SDL_Point corner =
      CentredCorner(screen, width + static_cast<int>(left + right), height + static_cast<int>(top + bottom));
  // The window keeps the default north-west gravity, so the position it asks for
  // is where the window manager puts the frame's top-left corner.
  XMoveWindow(x->display, x->window, corner.x, corner.y);
  XSizeHints* hints = XAllocSizeHints();
  long supplied = 0;
  if (hints != nullptr && XGetWMNormalHints(x->display, x->window, hints, &supplied) != 0) {
    hints->x = corner.x;
    hints->y = corner.y;
    XSetWMNormalHints(x->display, x->window, hints);
  }
  if (hints != nullptr) XFree(hints);
  XFlush(x->display);
}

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

void WatchDisplayConnection() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  XSetIOErrorHandler(OnLostX11Connection);
  sdlErrorHandler = XSetErrorHandler(OnX11Error);
}

bool DisplayLost(SDL_Window* window) {
  if (window == nullptr) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) return false;
  return info.info.wl.display != nullptr && wl_display_get_error(info.info.wl.display) != 0;
}

void DieOfLostDisplay() {
  std::fprintf(stderr, "%s: lost the connection to the display (%s)\n", program_invocation_short_name,
               DisplayName().c_str());
  std::fflush(stderr);
  // Nothing of the window can be saved or closed any more; end as the X library would.
  _exit(1);
}

bool StartOpener(const std::string& text) {
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&files) != 0) return false;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&files);
    return false;
  }
  // Only standard input, output and error go to the opener (and the browser it starts).
  posix_spawn_file_actions_addclosefrom_np(&files, 3);
  // Its own session, with no signal blocked or ignored: the browser does not
  // end with the terminal the game was started from.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

  std::string program = "xdg-open";
  std::vector<char*> argv{program.data(), const_cast<char*>(text.c_str()), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program.c_str(), &files, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (failed != 0) return false;
  Openers().push_back(pid);
  return true;
}

void ReapOpeners() {
  std::vector<pid_t>& pids = Openers();
  pids.erase(std::remove_if(pids.begin(), pids.end(),
                            [](pid_t pid) {
                              int status = 0;
                              const pid_t got = waitpid(pid, &status, WNOHANG);
                              return got == pid || (got < 0 && errno == ECHILD);
                            }),
             pids.end());
}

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
