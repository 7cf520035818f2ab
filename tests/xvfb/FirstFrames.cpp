// Starts a windowed program and reads its window back from the X server from the
// moment the window can be seen: at once, and again after each drawing the server
// reports in it (Damage), for a second. Prints one line for each read-back: the
// time since the window could be seen, the share of its most common colour and
// the number of colours; the first read-back is saved as a PPM picture. Fails
// when a read-back before the first that holds a picture is black or of one colour
// (a picture: no colour covers more than MAX_SHARE of it, and it has 64 colours
// or more).
//
// Usage: first_frames WIDTH HEIGHT MAX_SHARE FIRST.ppm -- PROGRAM [ARGS...]
// The window watched is the first one of WIDTH x HEIGHT that is mapped.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unordered_map>

namespace {

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// 0x00RRGGBB: read from the words of a 32-bit image as they are, else through Xlib.
uint32_t PixelAt(XImage* image, int x, int y) {
  if (image->bits_per_pixel == 32)
    return reinterpret_cast<const uint32_t*>(image->data + static_cast<ptrdiff_t>(y) * image->bytes_per_line)[x] &
           0xFFFFFF;
  return static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
}

struct Look {
  double TopShare = 1;
  size_t Colours = 0;
  uint32_t Top = 0;
};

Look LookAt(XImage* image) {
  std::unordered_map<uint32_t, size_t> counts;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) ++counts[PixelAt(image, x, y)];
  Look look;
  size_t top = 0;
  for (const auto& [colour, n] : counts)
    if (n > top) {
      top = n;
      look.Top = colour;
    }
  look.Colours = counts.size();
  look.TopShare = static_cast<double>(top) / (static_cast<double>(image->width) * image->height);
  return look;
}

void SavePpm(XImage* image, const char* file) {
  FILE* out = std::fopen(file, "wb");
  if (out == nullptr) return;
  std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      const uint32_t p = PixelAt(image, x, y);
      const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                    static_cast<unsigned char>(p)};
      std::fwrite(rgb, 1, 3, out);
    }
  std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7 || std::string(argv[5]) != "--") {
    std::fprintf(stderr, "usage: first_frames WIDTH HEIGHT MAX_SHARE FIRST.ppm -- PROGRAM [ARGS...]\n");
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  const double maxShare = std::atof(argv[3]);
  const char* firstFile = argv[4];

  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "first_frames: cannot open the display\n");
    return 1;
  }
  int damageEvent = 0;
  int damageError = 0;
  if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
    std::fprintf(stderr, "first_frames: the X server has no Damage extension\n");
    return 1;
  }
  XSetErrorHandler(IgnoreXErrors);
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  XSync(dpy, False);

  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("first_frames: fork");
    return 1;
  }
  if (pid == 0) {
    close(ConnectionNumber(dpy));
    execvp(argv[6], argv + 6);
    std::perror("first_frames: exec");
    _exit(127);
  }

  Window watched = 0;
  int64_t seenMs = -1;
  int64_t mappedMs = -1;
  bool pending = false;  // a read-back is due
  int reads = 0;
  bool picture = false;
  bool fault = false;
  const int64_t giveUp = NowMs() + 20000;
  auto readBack = [&]() {
    XImage* image =
        XGetImage(dpy, watched, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    pending = false;
    if (image == nullptr) return;
    const Look look = LookAt(image);
    const bool isPicture = look.TopShare <= maxShare && look.Colours >= 64;
    std::printf("read %d at %lld ms: most common colour #%06x on %.1f%%, %zu colours%s\n", ++reads,
                static_cast<long long>(NowMs() - seenMs), look.Top, 100 * look.TopShare, look.Colours,
                isPicture ? "" : (picture ? " (not a picture)" : " (BLACK OR EMPTY before the first picture)"));
    if (reads == 1) SavePpm(image, firstFile);
    if (!isPicture && !picture) fault = true;
    if (isPicture) picture = true;
    XDestroyImage(image);
  };

  while (NowMs() < giveUp && (seenMs < 0 || NowMs() < seenMs + 1000)) {
    if (XPending(dpy) == 0) {
      pollfd p{ConnectionNumber(dpy), POLLIN, 0};
      poll(&p, 1, 5);
    }
    while (XPending(dpy) > 0) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type == CreateNotify && ev.xcreatewindow.parent == DefaultRootWindow(dpy) && watched == 0) {
        // Every new top-level window is watched from its creation, before it can draw.
        XSelectInput(dpy, ev.xcreatewindow.window, StructureNotifyMask | VisibilityChangeMask);
        XDamageCreate(dpy, ev.xcreatewindow.window, XDamageReportRawRectangles);
      } else if (ev.type == MapNotify && watched == 0 && ev.xmap.window == ev.xmap.event) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, ev.xmap.window, &a) != 0 && a.width == width && a.height == height &&
            !a.override_redirect) {
          watched = ev.xmap.window;
          mappedMs = NowMs();
          if (a.map_state == IsViewable) {
            seenMs = mappedMs;
            readBack();
          }
        }
      } else if (ev.type == VisibilityNotify && ev.xvisibility.window == watched && seenMs < 0 &&
                 ev.xvisibility.state != VisibilityFullyObscured) {
        // Framed by a window manager: seen once the frame is mapped too.
        seenMs = NowMs();
        readBack();
      } else if (ev.type == damageEvent + XDamageNotify) {
        const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(ev);
        if (d.drawable == watched && seenMs >= 0) pending = true;
      }
    }
    if (pending) readBack();
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      std::fprintf(stderr, "first_frames: %s ended before a second had passed\n", argv[6]);
      return 1;
    }
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(dpy);
  if (seenMs < 0) {
    std::fprintf(stderr, "first_frames: no %d x %d window could be seen within 20 s\n", width, height);
    return 1;
  }
  std::printf("mapped, then seen after %lld ms\n", static_cast<long long>(seenMs - mappedMs));
  if (!picture) {
    std::fprintf(stderr, "first_frames: no read-back held a picture\n");
    return 1;
  }
  return fault ? 1 : 0;
}
