// Starts one windowed program on the current X display and watches it from the
// outside: when its window maps, when the first pixels land in it, how much CPU it
// spends once it has settled, how often it wakes, and its peak memory. Prints one
// line of name=value pairs.
//
// Usage: window_probe [--settle MS] [--idle MS] -- PROGRAM [ARGS...]
//
// Times count from just before the program is started. The first frame is the
// first drawing the server reports in the mapped window (the Damage extension);
// idle CPU is the program's CPU time over the idle span as a share of one core,
// read from the scheduler's per-thread nanosecond counters; wakeups are its
// voluntary context switches over the same span. Peak RSS comes from wait4 after
// the program has been asked to quit with SIGTERM.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <string>

namespace {

int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Windows vanish while we watch them; that is not an error here.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

struct ThreadCounters {
  int64_t CpuNs = 0;
  int64_t Wakeups = 0;
};

// Sums the counters of every thread of the process.
ThreadCounters ReadCounters(pid_t pid) {
  ThreadCounters total;
  std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return total;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::string task = dir + "/" + e->d_name;
    std::ifstream sched(task + "/schedstat");
    int64_t ns = 0;
    if (sched >> ns) total.CpuNs += ns;
    std::ifstream status(task + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total.Wakeups += std::atoll(line.c_str() + 24);
    }
  }
  closedir(d);
  return total;
}

class Watcher {
 public:
  explicit Watcher(Display* dpy, int damageEvent) : dpy_(dpy), damageEvent_(damageEvent) {}

  // Handles every X event that is waiting, or waits up to timeoutMs for one.
  void Pump(int timeoutMs) {
    if (XPending(dpy_) == 0) {
      pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
      poll(&p, 1, timeoutMs);
    }
    while (XPending(dpy_) > 0) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      Handle(ev);
    }
  }

  int64_t MappedNs = -1;
  int64_t FirstFrameNs = -1;
  int64_t DamageEvents = 0;

 private:
  void Handle(const XEvent& ev) {
    if (ev.type == CreateNotify) {
      // Watch every new top-level window from its creation, before it can draw.
      Window w = ev.xcreatewindow.window;
      XDamageCreate(dpy_, w, XDamageReportRawRectangles);
      watched_.insert(w);
    } else if (ev.type == MapNotify) {
      if (watched_.count(ev.xmap.window) != 0 && !ev.xmap.override_redirect) {
        mapped_.insert(ev.xmap.window);
        if (MappedNs < 0) MappedNs = NowNs();
      }
    } else if (ev.type == damageEvent_ + XDamageNotify) {
      const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(ev);
      if (mapped_.count(d.drawable) == 0) return;
      ++DamageEvents;
      if (FirstFrameNs < 0) FirstFrameNs = NowNs();
    }
  }

  Display* dpy_;
  int damageEvent_;
  std::set<Window> watched_;
  std::set<Window> mapped_;
};

int Usage() {
  std::fprintf(stderr, "usage: window_probe [--settle MS] [--idle MS] -- PROGRAM [ARGS...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int settleMs = 6000;
  int idleMs = 6000;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) return Usage();
    if (a == "--settle") {
      settleMs = std::atoi(argv[++i]);
    } else if (a == "--idle") {
      idleMs = std::atoi(argv[++i]);
    } else {
      return Usage();
    }
  }
  if (i >= argc || idleMs <= 0 || settleMs < 0) return Usage();

  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "window_probe: cannot open the display\n");
    return 1;
  }
  int damageEvent = 0;
  int damageError = 0;
  if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
    std::fprintf(stderr, "window_probe: the X server has no Damage extension\n");
    return 1;
  }
  XSetErrorHandler(IgnoreXErrors);
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  XSync(dpy, False);

  const int64_t start = NowNs();
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("window_probe: fork");
    return 1;
  }
  if (pid == 0) {
    close(ConnectionNumber(dpy));
    execvp(argv[i], argv + i);
    std::perror("window_probe: exec");
    _exit(127);
  }

  Watcher watch(dpy, damageEvent);
  auto exited = [pid]() {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
  };
  const int64_t giveUp = start + 20LL * 1000000000;
  while (watch.FirstFrameNs < 0 && NowNs() < giveUp) {
    watch.Pump(50);
    if (watch.FirstFrameNs < 0 && exited()) {
      std::fprintf(stderr, "window_probe: %s ended before it drew\n", argv[i]);
      return 1;
    }
  }
  if (watch.FirstFrameNs < 0) {
    std::fprintf(stderr, "window_probe: %s drew nothing within 20 s\n", argv[i]);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return 1;
  }

  auto pumpUntil = [&watch](int64_t until) {
    for (int64_t now = NowNs(); now < until; now = NowNs())
      watch.Pump(static_cast<int>(std::max<int64_t>(1, (until - now) / 1000000)));
  };
  pumpUntil(watch.FirstFrameNs + static_cast<int64_t>(settleMs) * 1000000);
  const int64_t idleStart = NowNs();
  const ThreadCounters before = ReadCounters(pid);
  const int64_t damageBefore = watch.DamageEvents;
  pumpUntil(idleStart + static_cast<int64_t>(idleMs) * 1000000);
  const ThreadCounters after = ReadCounters(pid);
  const int64_t idleNs = NowNs() - idleStart;
  const int64_t damageIdle = watch.DamageEvents - damageBefore;

  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;

  const double seconds = static_cast<double>(idleNs) / 1e9;
  std::printf("map_ms=%.1f frame_ms=%.1f rss_kb=%ld idle_cpu_pct=%.3f wakeups_per_s=%.1f draws_per_s=%.1f exit=%s\n",
              static_cast<double>(watch.MappedNs - start) / 1e6, static_cast<double>(watch.FirstFrameNs - start) / 1e6,
              usage.ru_maxrss, 100.0 * static_cast<double>(after.CpuNs - before.CpuNs) / static_cast<double>(idleNs),
              static_cast<double>(after.Wakeups - before.Wakeups) / seconds, static_cast<double>(damageIdle) / seconds,
              clean ? "clean" : "unclean");
  XCloseDisplay(dpy);
  return clean ? 0 : 1;
}
