#include "toolkit/sdl/Display.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>  // program_invocation_short_name
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The display the program talks to, as the environment names it.
std::string DisplayName() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool wayland = driver != nullptr && std::strcmp(driver, "wayland") == 0;
  const char* variable = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
  const char* value = std::getenv(variable);
  return std::string(variable) + "=" + (value != nullptr ? value : "");
}

int OnLostX11Connection(Display*) { DieOfLostDisplay(); }

// The X library's own handler, which prints the failed request and ends the program.
XErrorHandler libraryErrorHandler = nullptr;

// The game's window on X11, once it is made.
Window watchedWindow = 0;

// An answer to a window that has gone in the meantime (a clipboard reader that
// gave up, or SDL's own wake-up call to a window being closed, which can come as
// late as SDL's last connection closes) is no fault of ours; the X library would
// end the program for it.
int OnX11Error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow &&
      (error->request_code == X_SendEvent || error->request_code == X_ChangeProperty)) {
    return 0;
  }
  // Only another client destroys a window of ours: the game has no window left to
  // go on in. One line, not the X library's account of the request. A request on
  // the window as a window says BadWindow; one that draws on it (the frame's
  // shared-memory put) says BadDrawable.
  if ((error->error_code == BadWindow || error->error_code == BadDrawable) && watchedWindow != 0 &&
      error->resourceid == watchedWindow) {
    std::fprintf(stderr, "%s: the window was destroyed by another program (%s)\n", program_invocation_short_name,
                 DisplayName().c_str());
    std::fflush(stderr);
    _exit(1);
  }
  return libraryErrorHandler != nullptr ? libraryErrorHandler(display, error) : 0;
}

// SDL's handlers of SIGTERM and SIGINT, which turn them into a quit.
struct sigaction sdlTerm {};
struct sigaction sdlInt {};
// The line said when the compositor holds the end up; made before any signal comes.
char stalledLine[256];
size_t stalledLength = 0;

void OnStalledEnd(int) {
  // Only what is safe in a signal handler: the line is ready, and the end is at once.
  ssize_t written = write(STDERR_FILENO, stalledLine, stalledLength);
  (void)written;
  _exit(1);
}

void OnEndSignal(int signal) {
  // However the compositor holds the game up (a stopped compositor keeps SDL in a
  // round trip that no signal breaks), the end comes within the second.
  alarm(1);
  const struct sigaction& sdl = signal == SIGTERM ? sdlTerm : sdlInt;
  if (sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN) sdl.sa_handler(signal);
}

// The Wayland library's messages held while the window opens.
bool holdingWayland = false;
std::string heldWayland;

void OnWaylandMessage(const char* format, va_list args) {
  char line[1024];
  std::vsnprintf(line, sizeof line, format, args);
  if (holdingWayland)
    heldWayland += line;
  else
    std::fputs(line, stderr);
}

}  // namespace

void HoldWaylandMessages() {
  holdingWayland = true;
  wl_log_set_handler_client(OnWaylandMessage);
}

void ReleaseWaylandMessages() {
  if (!holdingWayland) return;
  holdingWayland = false;
  std::fputs(heldWayland.c_str(), stderr);
  heldWayland.clear();
}

void EndWithinASecondOfASignal(const std::string& who, const std::string& where) {
  const int n = std::snprintf(
      stalledLine, sizeof stalledLine, "%s: %s did not let the game end within a second (%s); ended without it\n",
      program_invocation_short_name, who.c_str(), where.empty() ? DisplayName().c_str() : where.c_str());
  stalledLength = n > 0 ? std::min(static_cast<size_t>(n), sizeof stalledLine - 1) : 0;
  struct sigaction current {};
  if (sigaction(SIGTERM, nullptr, &current) == 0 && current.sa_handler == OnEndSignal) return;
  struct sigaction alarmAction {};
  alarmAction.sa_handler = OnStalledEnd;
  sigemptyset(&alarmAction.sa_mask);
  sigaction(SIGALRM, &alarmAction, nullptr);
  struct sigaction ours {};
  ours.sa_handler = OnEndSignal;
  sigemptyset(&ours.sa_mask);
  sigaction(SIGTERM, &ours, &sdlTerm);
  sigaction(SIGINT, &ours, &sdlInt);
}

void EndAsSdlEnds() {
  struct sigaction current {};
  if (sigaction(SIGTERM, nullptr, &current) != 0 || current.sa_handler != OnEndSignal) return;
  sigaction(SIGTERM, &sdlTerm, nullptr);
  sigaction(SIGINT, &sdlInt, nullptr);
}

void CatchX11Errors() {
  if (libraryErrorHandler == nullptr) libraryErrorHandler = XSetErrorHandler(OnX11Error);
}

void WatchDisplayConnection() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  XSetIOErrorHandler(OnLostX11Connection);
}

void WatchWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
    watchedWindow = info.info.x11.window;
}

bool DisplayLost(SDL_Window* window) {
  if (window == nullptr) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) return false;
  return info.info.wl.display != nullptr && wl_display_get_error(info.info.wl.display) != 0;
}

wl_display* WaylandDisplayOf(SDL_Window* window) {
  if (window == nullptr) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
  return info.info.wl.display;
}

void CheckWaylandConnection(wl_display* display) {
  if (display != nullptr && wl_display_get_error(display) != 0) DieOfLostDisplay();
}

int WaylandSocket(wl_display* display) { return wl_display_get_fd(display); }

bool ReadyToSleepOnCompositor(wl_display* display) {
  // Preparing to read fails while the default queue holds events; once prepared,
  // the read is given back at once: SDL reads as it pumps.
  if (wl_display_prepare_read(display) != 0) return false;
  wl_display_cancel_read(display);
  wl_display_flush(display);
  return true;
}

void SleepOnCompositor(wl_display* display, int timeoutMs) {
  pollfd fd{wl_display_get_fd(display), POLLIN, 0};
  // A signal (SIGTERM, which SDL turns into a quit) ends the sleep; the caller pumps.
  poll(&fd, 1, timeoutMs);
}

void DieOfLostDisplay() {
  std::fprintf(stderr, "%s: lost the connection to the display (%s)\n", program_invocation_short_name,
               DisplayName().c_str());
  std::fflush(stderr);
  // Nothing of the window can be saved or closed any more; end as the X library would.
  _exit(1);
}
