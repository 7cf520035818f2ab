// Reads back a nested compositor's output (its X window) every few milliseconds
// while a program starts on that compositor: the
// first read-back that is no longer the bare background is the first frame a
// player sees of the program's window. Finds the window's client area in the last
// read-back (a CLIENT_W x CLIENT_H rectangle framed in pure black) and judges the
// first frame seen there:
//   - black or partial: the client area is no picture (one colour covers more than
//     MAX_SHARE of it, or it has fewer than 64 colours), or differs from the last
//     read-back's in more than a quarter of its rows (a frame drawn in part);
//   - the title bar's scale: the band above the client area, as high as
//     TITLE_H, is as sharp as in the last read-back (its mean step between
//     neighbouring pixels at least 0.8 of that), not a smaller one enlarged.
// Prints one line: "first frame at N ms: picture|BLACK|PARTIAL ..., title bar
// sharp|BLURRED|unseen", saves the first frame and the last as PPM pictures, and
// exits with 1 when the first frames are not whole pictures (or nothing could be
// read), 3 when they are but the title bar was blurred, else 0.
//
// Usage: output_frames WINDOW BACKGROUND CLIENT_W CLIENT_H TITLE_H MAX_SHARE OUT_PREFIX -- PROGRAM [ARGS...]
// WINDOW is the output's X window id, BACKGROUND its bare colour as RRGGBB (hex).
// The program is started with DISPLAY unset, so that it goes to the compositor.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

struct Frame {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;  // 0x00RRGGBB
  int64_t AtMs = 0;
  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// The output's pixels through shared memory: a read-back takes a few milliseconds,
// so that every frame the compositor shows for longer than that is read.
class Reader {
 public:
  Reader(Display* dpy, Window w, int width, int height) : dpy_(dpy), w_(w), width_(width), height_(height) {
    XWindowAttributes a;
    XGetWindowAttributes(dpy, w, &a);
    image_ = XShmCreateImage(dpy, a.visual, static_cast<unsigned>(a.depth), ZPixmap, nullptr, &shm_,
                             static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image_ == nullptr) return;
    shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    XShmAttach(dpy, &shm_);
    XSync(dpy, False);
    shmctl(shm_.shmid, IPC_RMID, nullptr);
  }
  ~Reader() {
    if (image_ == nullptr) return;
    XShmDetach(dpy_, &shm_);
    shmdt(shm_.shmaddr);
    image_->data = nullptr;
    XDestroyImage(image_);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  bool Ok() const { return image_ != nullptr && image_->bits_per_pixel == 32; }

  Frame Read() {
    Frame f;
    if (!Ok() || !XShmGetImage(dpy_, w_, image_, 0, 0, AllPlanes)) return f;
    f.Width = width_;
    f.Height = height_;
    f.Pixels.resize(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(image_->data + static_cast<ptrdiff_t>(y) * image_->bytes_per_line);
      for (int x = 0; x < width_; ++x) f.Pixels[static_cast<size_t>(y) * width_ + x] = row[x] & 0xFFFFFF;
    }
    return f;
  }

 private:
  Display* dpy_;
  Window w_;
  int width_;
  int height_;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
};

void SavePpm(const Frame& f, const std::string& file) {
  FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return;
  std::fprintf(out, "P6\n%d %d\n255\n", f.Width, f.Height);
  for (uint32_t p : f.Pixels) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                  static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, out);
  }
  std::fclose(out);
}

// The read-backs of this long after the first frame are all judged, not only the first.
constexpr int64_t kEarlyMs = 400;
constexpr int kSample = 4;

Frame Sampled(const Frame& f) {
  Frame s;
  s.Width = f.Width / kSample;
  s.Height = f.Height / kSample;
  s.AtMs = f.AtMs;
  s.Pixels.reserve(static_cast<size_t>(s.Width) * s.Height);
  for (int y = 0; y < s.Height; ++y)
    for (int x = 0; x < s.Width; ++x) s.Pixels.push_back(f.At(x * kSample, y * kSample));
  return s;
}

// Whether a square of side `side` (sampled pixels), on a grid of a quarter of it,
// lies in the rectangle all pure black: a part of the window not drawn.
bool BlackSquare(const Frame& f, int left, int top, int w, int h, int side) {
  const int step = std::max(1, side / 4);
  for (int y = top; y + side <= top + h; y += step)
    for (int x = left; x + side <= left + w; x += step) {
      bool black = true;
      for (int j = y; j < y + side && black; ++j)
        for (int i = x; i < x + side && black; ++i) black = f.At(i, j) == 0;
      if (black) return true;
    }
  return false;
}

// Bare but for the compositor's own pointer: fewer than 5000 pixels of another colour.
bool Bare(const Frame& f, uint32_t background) {
  size_t other = 0;
  for (uint32_t p : f.Pixels) other += p != background ? 1 : 0;
  return other < 5000;
}

// The top-left corner of a w x h rectangle whose top and bottom rows are pure
// black, but for a few pixels (the compositor's pointer may lie over one).
bool FindClient(const Frame& f, int w, int h, int& left, int& top) {
  const int enough = w - w / 20;
  auto blackIn = [&](int x0, int y) {
    int n = 0;
    for (int x = x0; x < x0 + w; ++x) n += f.At(x, y) == 0 ? 1 : 0;
    return n;
  };
  for (int y = 0; y + h <= f.Height; ++y) {
    int n = 0;
    for (int x = 0; x < f.Width; ++x) {
      n += f.At(x, y) == 0 ? 1 : 0;
      if (x >= w) n -= f.At(x - w, y) == 0 ? 1 : 0;
      if (x < w - 1 || n < enough) continue;
      const int x0 = x - w + 1;
      // The run's own ends are black: the rectangle's corners.
      if (f.At(x0, y) != 0 || f.At(x, y) != 0 || blackIn(x0, y + h - 1) < enough) continue;
      left = x0;
      top = y;
      return true;
    }
  }
  return false;
}

struct Look {
  double TopShare = 1;
  size_t Colours = 0;
};

Look LookAt(const Frame& f, int left, int top, int w, int h) {
  std::unordered_map<uint32_t, size_t> counts;
  for (int y = top; y < top + h; ++y)
    for (int x = left; x < left + w; ++x) ++counts[f.At(x, y)];
  size_t most = 0;
  for (const auto& [colour, n] : counts) most = std::max(most, n);
  return {static_cast<double>(most) / (static_cast<double>(w) * h), counts.size()};
}

// The hard edges between horizontal neighbours: steps of more than 128 in a channel.
double Edges(const Frame& f, int left, int top, int w, int h) {
  double n = 0;
  for (int y = std::max(0, top); y < top + h; ++y)
    for (int x = left; x + 1 < left + w; ++x) {
      const uint32_t p = f.At(x, y), q = f.At(x + 1, y);
      for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 128) {
          ++n;
          break;
        }
    }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 10 || std::string(argv[8]) != "--") {
    std::fprintf(stderr,
                 "usage: output_frames WINDOW BACKGROUND CLIENT_W CLIENT_H TITLE_H MAX_SHARE OUT_PREFIX -- PROGRAM "
                 "[ARGS...]\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const auto background = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 16));
  const int clientW = std::atoi(argv[3]);
  const int clientH = std::atoi(argv[4]);
  const int titleH = std::atoi(argv[5]);
  const double maxShare = std::atof(argv[6]);
  const std::string out = argv[7];

  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "output_frames: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreXErrors);
  XWindowAttributes a;
  if (XGetWindowAttributes(dpy, window, &a) == 0 || !XShmQueryExtension(dpy)) {
    std::fprintf(stderr, "output_frames: no window %s, or no shared memory with the X server\n", argv[1]);
    return 1;
  }
  auto reader = std::make_unique<Reader>(dpy, window, a.width, a.height);
  const Frame before = reader->Read();
  if (before.Pixels.empty() || !Bare(before, background)) {
    std::fprintf(stderr, "output_frames: the output cannot be read, or is not bare before the start\n");
    return 1;
  }

  const int64_t startMs = NowMs();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("output_frames: fork");
    return 1;
  }
  if (pid == 0) {
    close(ConnectionNumber(dpy));
    unsetenv("DISPLAY");
    execvp(argv[9], argv + 9);
    std::perror("output_frames: exec");
    _exit(127);
  }

  Frame first;
  Frame last;
  std::vector<Frame> early;  // each different read-back of the first moments, a pixel in kSample each way
  int reads = 0;
  const int64_t giveUp = startMs + 20000;
  bool ended = false;
  while (NowMs() < giveUp && (first.Pixels.empty() || NowMs() < startMs + first.AtMs + 1500)) {
    Frame f = reader->Read();
    ++reads;
    f.AtMs = NowMs() - startMs;
    if (first.Pixels.empty() && !f.Pixels.empty() && !Bare(f, background)) first = f;
    if (!first.Pixels.empty() && !f.Pixels.empty()) {
      if (f.AtMs <= first.AtMs + kEarlyMs && (early.empty() || Sampled(f).Pixels != early.back().Pixels))
        early.push_back(Sampled(f));
      last = std::move(f);
    }
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      ended = true;
      break;
    }
  }
  if (!ended) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  reader.reset();
  XCloseDisplay(dpy);
  if (ended) {
    std::fprintf(stderr, "output_frames: %s ended before its window had shown for 1.5 s\n", argv[9]);
    return 1;
  }
  if (first.Pixels.empty()) {
    std::fprintf(stderr, "output_frames: nothing was drawn on the output within 20 s (%d read-backs)\n", reads);
    return 1;
  }
  SavePpm(first, out + "-first.ppm");
  SavePpm(last, out + "-last.ppm");
  int left = 0;
  int top = 0;
  if (!FindClient(last, clientW, clientH, left, top)) {
    std::fprintf(stderr, "output_frames: no %d x %d client area framed in black in the last read-back (%s-last.ppm)\n",
                 clientW, clientH, out.c_str());
    return 1;
  }
  // The first frame whole; then none of the first moments' with a black hole in
  // the window (the client area or its title bar).
  const Look look = LookAt(first, left, top, clientW, clientH);
  std::string kind = look.TopShare > maxShare || look.Colours < 64 ? "BLACK" : "picture";
  const int side = 64 * clientW / 976 / kSample;
  // The title bar's top, or the output's where it lies above it.
  const int windowTop = std::max(0, top - titleH);
  for (const Frame& e : early)
    if (kind == "picture" && BlackSquare(e, left / kSample, windowTop / kSample, clientW / kSample,
                                         (top + clientH - windowTop) / kSample, side))
      kind = "PARTIAL at " + std::to_string(e.AtMs) + " ms";
  // The title bar: its hard edges (steps of more than half the range between
  // neighbours) as many as in the last read-back.
  const double sharp = Edges(first, left, top - titleH, clientW, titleH);
  const double sharpLast = Edges(last, left, top - titleH, clientW, titleH);
  // Unseen where the title bar lies off the output or shows no hard edges at all.
  const bool titleSeen = top >= titleH && sharpLast > 0;
  const bool titleSharp = !titleSeen || sharp >= 0.7 * sharpLast;
  std::printf(
      "first frame at %lld ms: %s (top colour on %.1f%%, %zu colours), %zu frames in its first %lld ms, "
      "title bar %s (%.0f/%.0f hard edges), %d read-backs\n",
      static_cast<long long>(first.AtMs), kind.c_str(), 100 * look.TopShare, look.Colours, early.size(),
      static_cast<long long>(kEarlyMs),
      !titleSeen   ? "unseen"
      : titleSharp ? "sharp"
                   : "BLURRED",
      sharp, sharpLast, reads);
  if (kind != "picture") return 1;
  return titleSharp ? 0 : 3;
}
