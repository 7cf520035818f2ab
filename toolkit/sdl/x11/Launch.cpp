#include "toolkit/sdl/x11/Launch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "toolkit/sdl/x11/XWindow.h"

namespace {

// The launcher's id, kept from the window's tagging to the end of the launch.
std::string& LaunchId() {
  static std::string id;
  return id;
}

// A value in a start-up message, in double quotes, a backslash before each quote
// and backslash in it.
std::string Quoted(const std::string& value) {
  std::string quoted = "\"";
  for (const char ch : value) {
    if (ch == '"' || ch == '\\') quoted += '\\';
    quoted += ch;
  }
  return quoted + '"';
}

// Sends the text to every client that listens on the root window, as the
// start-up protocol's messages go: 20 bytes a client message, the first of type
// _NET_STARTUP_INFO_BEGIN and the rest _NET_STARTUP_INFO, the text ending in a
// nul byte. A window of its own, never shown, names the message.
void Broadcast(Display* display, const std::string& text) {
  const Window root = DefaultRootWindow(display);
  const Window sender = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
  const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
  const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
  const std::string bytes = text + '\0';
  constexpr size_t kPiece = sizeof(XClientMessageEvent::data.b);
  for (size_t at = 0; at < bytes.size(); at += kPiece) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.display = display;
    ev.xclient.window = sender;
    ev.xclient.message_type = at == 0 ? begin : more;
    ev.xclient.format = 8;
    std::memcpy(ev.xclient.data.b, bytes.data() + at, std::min(kPiece, bytes.size() - at));
    XSendEvent(display, root, False, PropertyChangeMask, &ev);
  }
  XDestroyWindow(display, sender);
  XFlush(display);
}

}  // namespace

void TagLaunch(SDL_Window* window) {
  const char* id = std::getenv("DESKTOP_STARTUP_ID");
  LaunchId() = id != nullptr ? id : "";
  const std::optional<X11Window> x = X11Of(window);
  if (!x || LaunchId().empty()) return;
  XChangeProperty(x->display, x->window, XInternAtom(x->display, "_NET_STARTUP_ID", False),
                  XInternAtom(x->display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(LaunchId().data()), static_cast<int>(LaunchId().size()));
  XFlush(x->display);
}

void CompleteLaunch(SDL_Window* window) {
  unsetenv("DESKTOP_STARTUP_ID");
  unsetenv("XDG_ACTIVATION_TOKEN");
  const std::string id = LaunchId();
  LaunchId().clear();
  const std::optional<X11Window> x = X11Of(window);
  if (!x || id.empty()) return;
  Broadcast(x->display, "remove: ID=" + Quoted(id));
}
