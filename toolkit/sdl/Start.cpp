// Starting SDL's video on the desktop the environment names, and the window's scale.
#include "toolkit/sdl/Start.h"

#include <SDL.h>
#include <sys/resource.h>

#include <cctype>
#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/ScalePolicy.h"
#include "toolkit/sdl/Display.h"
#include "toolkit/sdl/Platform.h"
#include "toolkit/sdl/Scale.h"
#include "toolkit/sdl/SessionBus.h"
#include "toolkit/sdl/wayland/Driver.h"
#include "toolkit/sdl/x11/Driver.h"

namespace {

// Below this many open files a desktop's start may fail for want of them: the
// display's connection, the libraries SDL loads, the fonts, our buffers' files.
constexpr rlim_t kFewestOpenFiles = 16;

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    if (old != nullptr) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string Trimmed(const char* text) {
  std::string s = text != nullptr ? text : "";
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// SDL_VIDEODRIVER's comma-separated names, trimmed and in lower case.
std::vector<std::string> DriverNames(const std::string& list) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    std::string name = Trimmed(list.substr(start, comma - start).c_str());
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!name.empty()) names.push_back(name);
    start = comma + 1;
  }
  return names;
}

// "DISPLAY=:99", "WAYLAND_DISPLAY=wayland-0", or both, for the drivers tried.
std::string DisplaysTried(const std::vector<std::string>& drivers, const std::string& asked) {
  std::string where;
  for (const std::string& name : drivers) {
    const char* variable = name == "x11" ? "DISPLAY" : name == "wayland" ? "WAYLAND_DISPLAY" : nullptr;
    if (variable == nullptr) continue;
    const char* value = SDL_getenv(variable);
    // Appended piece by piece: GCC 12 at -O3 takes "=" + std::string&& for an
    // overlapping copy (-Wrestrict).
    if (!where.empty()) where += " or ";
    where += variable;
    if (value != nullptr) {
      where += '=';
      where += value;
    } else {
      where += " (unset)";
    }
  }
  if (!asked.empty()) where += (where.empty() ? "" : " with ") + std::string("SDL_VIDEODRIVER=") + asked;
  return where;
}

// SDL's settings for a game in a window, before it starts.
void SetWindowHints() {
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // A click that brings the window forward still counts as a click.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // A game in a window: the compositor keeps compositing it (SDL would ask X11
  // compositors to leave it out, as for a game that fills the screen).
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
}

// Whether the Wayland socket can be found: one named relatively (or wayland-0, by
// default) is looked for in XDG_RUNTIME_DIR; without it the Wayland library can
// only complain on stderr.
bool WaylandReachable(const std::string& waylandName) {
  return (!waylandName.empty() && waylandName[0] == '/') || !Trimmed(SDL_getenv("XDG_RUNTIME_DIR")).empty();
}

// The desktops SDL_VIDEODRIVER (asked) names (drivers, trimmed and in lower
// case), those that can be reached. Left to
// itself SDL falls back to an invisible off-screen "display" and lets the Wayland
// library complain on stderr; a desktop game wants a desktop. An explicit
// SDL_VIDEODRIVER is honoured where it names desktops only: SDL's other drivers
// (dummy, offscreen, evdev, kmsdrm, ...) would run with no window. Empty, with the
// reason in error, when none can be tried.
std::vector<std::string> AskedDesktops(std::vector<std::string> drivers, const std::string& asked, std::string& error) {
  for (const std::string& name : drivers) {
    if (name != "x11" && name != "wayland") {
      error = "SDL_VIDEODRIVER=" + asked + " shows no window on any desktop; unset it to use X11 or Wayland";
      return {};
    }
  }
  const std::string waylandName = Trimmed(SDL_getenv("WAYLAND_DISPLAY"));
  if (!WaylandReachable(waylandName)) std::erase(drivers, std::string("wayland"));
  if (drivers.empty())
    error = "WAYLAND_DISPLAY=" + (waylandName.empty() ? std::string("wayland-0") : waylandName) +
            " cannot be found: XDG_RUNTIME_DIR is not set";
  return drivers;
}

// The desktops the environment offers, X11 first where both are, as SDL itself
// would choose; SDL is told so over an SDL_VIDEODRIVER that is set but empty, too.
// Empty, with the reason in error, when there is none.
std::vector<std::string> OfferedDesktops(std::string& error) {
  const std::string waylandName = Trimmed(SDL_getenv("WAYLAND_DISPLAY"));
  bool wayland = !waylandName.empty();
  const bool x11 = !Trimmed(SDL_getenv("DISPLAY")).empty();
  if (!wayland && !x11) {
    error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return {};
  }
  if (wayland && !WaylandReachable(waylandName)) {
    if (!x11) {
      error = "WAYLAND_DISPLAY=" + waylandName + " cannot be found: XDG_RUNTIME_DIR is not set";
      return {};
    }
    wayland = false;
  }
  std::vector<std::string> drivers;
  if (x11) drivers.emplace_back("x11");
  if (wayland) drivers.emplace_back("wayland");
  std::string list;
  for (const std::string& name : drivers) list += (list.empty() ? "" : ",") + name;
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, list.c_str(), SDL_HINT_OVERRIDE);
  return drivers;
}

// SDL's video started, in a frame of its own: what SDL allocates while it starts
// and loses by its own SDL_Quit is SDL's, and the sanitizer build's leak check
// knows it by this frame (tests/xvfb/leaks.supp says what it is). Out of line,
// and with its result read back after the call, so that no tail call folds the
// frame away.
[[gnu::noinline]] int SdlVideoStart() {
  const volatile int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
  return started;
}

// Starts SDL's video on the first of the desktops that answers; false, with the
// reason in error, when none does.
bool StartVideo(const std::vector<std::string>& drivers, const std::string& asked, const std::string& appId,
                std::string& error) {
  // SDL 2 names the window's class (X11 WM_CLASS, Wayland app id) after these
  // variables, else after the program's file. It reads them once, in SDL_Init;
  // then they go again, so that what the link label starts does not inherit
  // them. A name the user set is left alone.
  std::vector<const char*> classVariables;
  if (!appId.empty()) {
    for (const char* name : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"}) {
      if (std::getenv(name) == nullptr && setenv(name, appId.c_str(), 0) == 0) classVariables.push_back(name);
    }
  }
  // Each desktop in turn, as SDL would try them. The game reads keys, never text, so
  // the input method SDL opens on X11 needs none of the locale's compose sequences;
  // libX11 would parse all half megabyte of them, a fifth of the start-up. An empty
  // table stands in while SDL starts there (not on Wayland, whose keyboard library
  // refuses an empty one), and the user's own setting is back before anything we
  // start (the desktop's opener) runs.
  // SDL asks for the session bus while it starts (the input method), once; with
  // none there it is told so, rather than have libdbus start a bus that would
  // outlive the game, and with one that does not answer (a stopped daemon), rather
  // than have SDL wait on it for ever. The bus is asked first, with a deadline.
  int started = -1;
  if (SessionBus().State == BusCheck::Kind::Silent) {
    std::fprintf(stderr, "%s: %s; the game starts without it\n", program_invocation_short_name,
                 SessionBus().Trouble.c_str());
  }
  const NoSessionBusLaunch noBusLaunch;
  HoldWaylandMessages();
  CatchX11Errors();
  // SDL's handlers of SIGTERM and SIGINT come with its events; ours over them bound a
  // start that a stopped compositor holds up.
  SDL_Init(SDL_INIT_EVENTS);
  EndWithinASecondOfASignal("the desktop", DisplaysTried(drivers, asked));
  for (const std::string& name : drivers) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
    std::optional<ScopedEnv> compose;
    if (name == "x11") compose.emplace("XCOMPOSEFILE", "/dev/null");
    started = SdlVideoStart();
    if (started == 0) break;
  }
  for (const char* name : classVariables) unsetenv(name);
  if (started == 0) return true;
  std::string reason = SDL_GetError();
  error = "no desktop answers at " + DisplaysTried(drivers, asked);
  if (!reason.empty()) error += " (" + reason + ")";
  // SDL's reason does not tell that it ran out of open files ("x11 not available").
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < kFewestOpenFiles)
    error += "; too few open files are allowed (ulimit -n: " + std::to_string(files.rlim_cur) + ")";
  EndAsSdlEnds();
  SDL_Quit();
  return false;
}

// The window's scale: on Wayland the outputs' scale decides (1 where they tell
// none); on X11 GDK_SCALE, else Xft.dpi; QUILLOCK_SCALE over both.
ScaleChoice WindowScaleChoice(bool onWayland) {
  std::optional<int> waylandScale;
  if (onWayland) waylandScale = WaylandOutputScale().value_or(1);
  const std::string quillockScale = Trimmed(SDL_getenv("QUILLOCK_SCALE"));
  if (QuillockScaleUnreadable(quillockScale)) {
    std::fprintf(stderr, "%s: QUILLOCK_SCALE=%s %s\n", program_invocation_short_name, quillockScale.c_str(),
                 kQuillockScaleAccepted);
  }
  return ChooseScale(quillockScale, waylandScale, Trimmed(SDL_getenv("GDK_SCALE")), onWayland ? 0 : XftDpi());
}

}  // namespace

std::unique_ptr<Platform> CreateSdlPlatform(std::string& error, const std::string& appId) {
  SetWindowHints();
  const std::string asked = Trimmed(SDL_getenv("SDL_VIDEODRIVER"));
  std::vector<std::string> named = DriverNames(asked);
  const std::vector<std::string> drivers =
      named.empty() ? OfferedDesktops(error) : AskedDesktops(std::move(named), asked, error);
  if (drivers.empty() || !StartVideo(drivers, asked, appId, error)) return nullptr;
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool onWayland = driver != nullptr && std::string(driver) == "wayland";
  if (!onWayland) {
    // The plain software window surface: no renderer, no GL context, no vsync.
    // (SDL's Wayland backend has no such surface: there SDL would draw it
    // through a renderer of its own, so the frame goes to the compositor through
    // our own buffers instead, toolkit/sdl/wayland/Surface.h.)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  WatchDisplayConnection();
  if (onWayland)
    EndWithinASecondOfASignal("the compositor", "");
  else
    EndAsSdlEnds();
  const ScaleChoice scale = WindowScaleChoice(onWayland);
  try {
    return MakeSdlWindowPlatform(onWayland ? MakeWaylandDriver(scale) : MakeX11Driver(scale));
  } catch (const std::exception& ex) {
    SDL_Quit();
    error = ex.what();
    return nullptr;
  }
}
