// Listens on the root window for the messages of the start-up protocol, as a
// launcher does, and prints each whole message on a line of its own. Prints
// "ready" once it listens, and runs until it is ended.
//
//   startup_listener
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "startup_listener: no X display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
  const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
  XSelectInput(display, root, PropertyChangeMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  // The pieces so far of each sender's message, by the window that names it.
  std::map<Window, std::string> pending;
  for (;;) {
    XEvent ev;
    XNextEvent(display, &ev);
    if (ev.type != ClientMessage || ev.xclient.format != 8) continue;
    const XClientMessageEvent& m = ev.xclient;
    if (m.message_type == begin) {
      pending[m.window].clear();
    } else if (m.message_type != more || pending.find(m.window) == pending.end()) {
      continue;
    }
    const size_t size = sizeof m.data.b;
    const size_t used = strnlen(m.data.b, size);
    std::string& text = pending[m.window];
    text.append(m.data.b, used);
    if (used < size) {
      std::printf("%s\n", text.c_str());
      std::fflush(stdout);
      pending.erase(m.window);
    }
  }
}
