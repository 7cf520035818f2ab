// A stand-in for a desktop's clipboard manager, for the real-window tests. It
// owns CLIPBOARD_MANAGER; on a SAVE_TARGETS request it fetches the clipboard's
// text (UTF8_STRING) from its owner, writes it to FILE, answers the requestor and
// from then on serves that text as the clipboard's new owner, as real managers do.
// It prints "ready" once it owns CLIPBOARD_MANAGER and runs until it is ended.
// With --ask-and-leave it is a reader that asks for the clipboard's text and
// goes away at once, before any answer can come.
//
//   clipboard_manager FILE
//   clipboard_manager --ask-and-leave
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct Atoms {
  Atom Clipboard, Manager, SaveTargets, Targets, Utf8, Saved;
};

void Answer(Display* display, const XSelectionRequestEvent& request, Atom property) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = property;
  reply.xselection.time = request.time;
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

// Serves the saved text as the owner of CLIPBOARD.
void Serve(Display* display, const Atoms& a, const XSelectionRequestEvent& request, const std::string& text) {
  Atom property = request.property != None ? request.property : request.target;
  if (request.target == a.Targets) {
    Atom offered[] = {a.Targets, a.Utf8};
    XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(offered), 2);
  } else if (request.target == a.Utf8) {
    XChangeProperty(display, request.requestor, property, a.Utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  } else {
    property = None;
  }
  Answer(display, request, property);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: clipboard_manager FILE | --ask-and-leave\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "clipboard_manager: no display\n");
    return 1;
  }
  if (std::string(argv[1]) == "--ask-and-leave") {
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, "UTF8_STRING", False),
                      XInternAtom(display, "QUILLOCK_TEST_ASKED", False), window, CurrentTime);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
  }
  Atoms a{XInternAtom(display, "CLIPBOARD", False),    XInternAtom(display, "CLIPBOARD_MANAGER", False),
          XInternAtom(display, "SAVE_TARGETS", False), XInternAtom(display, "TARGETS", False),
          XInternAtom(display, "UTF8_STRING", False),  XInternAtom(display, "QUILLOCK_TEST_SAVED", False)};
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, a.Manager, window, CurrentTime);
  if (XGetSelectionOwner(display, a.Manager) != window) {
    std::fprintf(stderr, "clipboard_manager: cannot own CLIPBOARD_MANAGER\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);

  XSelectionRequestEvent pending{};  // the SAVE_TARGETS request being served
  bool saving = false;
  std::string saved;
  for (;;) {
    XEvent ev;
    XNextEvent(display, &ev);
    if (ev.type == SelectionRequest) {
      const XSelectionRequestEvent& request = ev.xselectionrequest;
      if (request.selection == a.Manager && request.target == a.SaveTargets && !saving) {
        pending = request;
        saving = true;
        XConvertSelection(display, a.Clipboard, a.Utf8, a.Saved, window, CurrentTime);
        XFlush(display);
      } else if (request.selection == a.Clipboard) {
        Serve(display, a, request, saved);
      } else {
        Answer(display, request, None);
      }
    } else if (ev.type == SelectionNotify && saving && ev.xselection.selection == a.Clipboard) {
      if (ev.xselection.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, a.Saved, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                               &after, &data) == Success &&
            data != nullptr) {
          saved.assign(reinterpret_cast<const char*>(data), count);
          XFree(data);
        }
      }
      std::ofstream(argv[1], std::ios::binary) << saved;
      XSetSelectionOwner(display, a.Clipboard, window, CurrentTime);
      Answer(display, pending, pending.property);
      saving = false;
    }
  }
}
