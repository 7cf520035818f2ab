// The real window over either desktop: SDL's window and events as the toolkit's,
// the desktop's cursors, clipboard and opener; the window's pixels, size and scale
// are its desktop's driver's (toolkit/sdl/driver/WindowDriver.h).
#include "toolkit/sdl/Platform.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>  // program_invocation_short_name
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/sdl/Accessibility.h"
#include "toolkit/sdl/Cursor.h"
#include "toolkit/sdl/Display.h"
#include "toolkit/sdl/Keys.h"
#include "toolkit/sdl/Opener.h"
#include "toolkit/sdl/driver/WindowDriver.h"
#include "toolkit/sdl/x11/Clipboard.h"
#include "toolkit/sdl/x11/Launch.h"
#include "toolkit/sdl/x11/Placement.h"
#include "toolkit/text/TtfText.h"

namespace {

// How long a clipboard manager may take to save what was copied, at exit.
constexpr int kClipboardHandOverMs = 1000;
// The longest sleep on the compositor: a signal (SIGTERM) that comes just before
// the sleep is seen no later.
constexpr int64_t kSignalSeenMs = 500;

class SdlPlatform : public Platform {
 public:
  explicit SdlPlatform(std::unique_ptr<WindowDriver> driver)
      : driver_(std::move(driver)),
        text_(MakeTtfTextEngine([this](const MissingFace& missing) { missingFaces_.push_back(missing); })) {}

  int Scale() const override { return driver_->Scale(); }

  ~SdlPlatform() override {
    if (window_ != nullptr && handOver_.Pending()) {
      // The window goes at once; the copied text stays with the desktop's
      // clipboard manager, if one runs.
      SDL_HideWindow(window_);
      handOver_.Run(window_, kClipboardHandOverMs);
    }
    accessibility_.reset();
    for (SDL_Cursor* c : cursors_) SDL_FreeCursor(c);
    if (arrow_ != nullptr) SDL_FreeCursor(arrow_);
    if (hand_ != nullptr) SDL_FreeCursor(hand_);
    driver_->Close();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    text_.reset();
    SDL_Quit();
  }

  int64_t NowMs() override { return static_cast<int64_t>(SDL_GetTicks64()); }

  std::optional<PlatformEvent> WaitEvent(int64_t deadlineMs) override {
    // Sleeps until an event or the deadline; an event we have no use for sends us
    // back to sleep for what is left.
    for (;;) {
      if (std::optional<PlatformEvent> action = ServeAccessibility()) return action;
      SDL_Event e;
      Waited waited = Waited::Again;
      if (waylandDisplay_ != nullptr)
        waited = WaitOnCompositor(deadlineMs, e);
      else if ((accessibility_ || watch_) && displayFd_ >= 0)
        waited = WaitOnDisplayAndBus(deadlineMs, e);
      else
        waited = WaitInSdl(deadlineMs, e);
      if (waited == Waited::Out) return std::nullopt;
      if (waited == Waited::Event)
        if (auto ev = Translate(e)) return ev;
    }
  }

  void PublishAccessible(AccessibleSource* source) override {
    if (source == nullptr) accessibility_.reset();  // it stops listening while the window still lives
    accessibleSource_ = source;
  }

  std::vector<PlatformEvent> QueuedEvents() override {
    // What the desktop has sent so far, and no more: input that comes in while
    // these are handled waits for the next pass. After a wait that ran out, SDL has
    // pumped them already: what comes later wakes the next wait at once.
    if (!pumped_) {
      CheckWaylandConnection(waylandDisplay_);
      SDL_PumpEvents();
      driver_->Pumped();
    }
    pumped_ = false;
    driver_->Flush();
    std::vector<PlatformEvent> events;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
      if (auto ev = Translate(e)) events.push_back(*ev);
    while (std::optional<PlatformEvent> action = ServeAccessibility()) events.push_back(*action);
    return events;
  }

  void OpenWindow(const WindowSpec& request) override {
    if (window_ != nullptr) return;
    SDL_Rect screen{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(0, &screen) != 0 || screen.w <= 0 || screen.h <= 0) screen = SDL_Rect{0, 0, 0, 0};
    window_ = CreateWindow(request, screen);
    WatchWindow(window_);
    // The compositor's connection, slept on by the loop (none on X11).
    waylandDisplay_ = WaylandDisplayOf(window_);
    SetIcon(request.Icon);
    driver_->Open(window_, request, screen);
    TagLaunch(window_);
    // Where the driver shows the window as it opens (Wayland), the launch is over.
    if (Shown()) CompleteLaunch(window_);
    ReleaseWaylandMessages();
  }

  bool HoldsFrameUnshown() const override { return driver_->HoldsFrameUnshown(); }

  void ShowWindow() override {
    if (window_ == nullptr || Shown()) return;
    driver_->Show();
    CompleteLaunch(window_);
  }

  PixelView FrameBuffer() override { return window_ != nullptr ? driver_->FrameBuffer() : PixelView{}; }

  void Present(const PixelView& frame, const std::vector<TRect>& rects) override {
    SayMissingFaces();
    if (window_ == nullptr || rects.empty()) return;
    driver_->Present(frame, rects);
  }

  CursorHandle SystemCursor(TCursor shape) override {
    if (PointerImages* own = driver_->Pointer()) return own->System(shape);
    if (shape == crHandPoint) {
      if (hand_ == nullptr) hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
      return reinterpret_cast<CursorHandle>(hand_);
    }
    return reinterpret_cast<CursorHandle>(Arrow());
  }

  int PointerSize() const override {
    if (PointerImages* own = driver_->Pointer()) return own->PointerSize();
    if (pointerSize_ == 0) pointerSize_ = DesktopPointerSize(driver_->OnWayland());
    return pointerSize_;
  }

  CursorHandle CreateCursor(const CursorImage& image) override {
    if (PointerImages* own = driver_->Pointer()) return own->Create(image);
    int w = image.Width;
    int h = image.Height;
    if (w <= 0 || h <= 0 || w % 8 != 0 || image.Pixels.size() < static_cast<size_t>(w) * h) return 0;
    // SDL's bits, most significant first: data 1 mask 1 black, data 0 mask 1 white,
    // data 0 mask 0 transparent, data 1 mask 0 inverted.
    std::vector<Uint8> data(static_cast<size_t>(w / 8) * h, 0);
    std::vector<Uint8> mask(data.size(), 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t p = image.Pixels[static_cast<size_t>(y) * w + x];
        size_t byte = static_cast<size_t>(y) * (w / 8) + x / 8;
        auto bit = static_cast<Uint8>(0x80 >> (x % 8));
        if (p == 1 || p == 3) data[byte] |= bit;
        if (p == 1 || p == 2) mask[byte] |= bit;
      }
    }
    SDL_Cursor* c = SDL_CreateCursor(data.data(), mask.data(), w, h, image.HotX, image.HotY);
    if (c == nullptr) return 0;
    cursors_.push_back(c);
    return reinterpret_cast<CursorHandle>(c);
  }

  void ShowCursor(CursorHandle cursor) override {
    if (PointerImages* own = driver_->Pointer()) {
      own->Show(cursor);
      return;
    }
    SDL_Cursor* c = cursor != 0 ? reinterpret_cast<SDL_Cursor*>(cursor) : Arrow();
    if (c == shown_) return;
    shown_ = c;
    SDL_SetCursor(c);
  }

  void SetClipboardText(const std::string& text) override {
    SDL_SetClipboardText(text.c_str());
    handOver_.Copied(window_);
  }

  // The desktop's opener gets the text as its one argument, with no shell in between.
  void OpenAddress(const std::string& text) override {
    ReapOpeners();
    // A click that opens nothing says so, once for each click.
    std::string why;
    if (!StartOpener(text, why))
      std::fprintf(stderr, "%s: %s was not opened: the desktop's opener could not be started (%s)\n",
                   program_invocation_short_name, text.c_str(), why.c_str());
  }

  void Randomize() override {
    random_.seed(static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
  }

  int Random(int n) override {
    if (n <= 1) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(random_);
  }

  TextEngine& Text() override { return *text_; }

 private:
  // What a wait came to: an event in e, nothing yet (wait again), or the deadline.
  enum class Waited { Event, Again, Out };

  // Not SDL's own wait on Wayland: SDL 2.26 answers each event that comes in while
  // it waits with a wl_display.sync whose callback it never destroys (its wake-up,
  // Wayland_SendWakeupEvent), 80 bytes for every pointer motion. SDL pumps; the
  // sleep on the compositor's socket is ours.
  Waited WaitOnCompositor(int64_t deadlineMs, SDL_Event& e) {
    CheckWaylandConnection(waylandDisplay_);
    SDL_PumpEvents();
    driver_->Pumped();
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return Waited::Event;
    const int64_t now = NowMs();
    if (deadlineMs >= 0 && now >= deadlineMs) {
      pumped_ = true;
      return Waited::Out;
    }
    // A signal that comes between the pump and the sleep is seen this late.
    const int left =
        static_cast<int>(std::min<int64_t>(deadlineMs < 0 ? kSignalSeenMs : deadlineMs - now, kSignalSeenMs));
    if (ReadyToSleepOnCompositor(waylandDisplay_)) {
      if (accessibility_)
        accessibility_->Wait(WaylandSocket(waylandDisplay_), left);
      else if (watch_)
        WaitOnWatch(left);
      else
        SleepOnCompositor(waylandDisplay_, left);
    }
    return Waited::Again;
  }

  // A screen reader listens, or the session bus is watched for one (X11): sleep on
  // the display's connection and the bus together, so that both are answered at
  // once.
  Waited WaitOnDisplayAndBus(int64_t deadlineMs, SDL_Event& e) {
    SDL_PumpEvents();
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return Waited::Event;
    const int64_t left = deadlineMs < 0 ? -1 : deadlineMs - NowMs();
    if (deadlineMs >= 0 && left <= 0) return Waited::Out;
    const int timeout = static_cast<int>(std::min<int64_t>(left, 1 << 30));
    if (accessibility_) {
      accessibility_->Wait(displayFd_, timeout);
    } else if (!WaitOnWatch(timeout) && deadlineMs >= 0 && NowMs() >= deadlineMs) {
      // Nothing came while it slept, and SDL pumped as the wait began.
      pumped_ = true;
      return Waited::Out;
    }
    return Waited::Again;
  }

  // SDL's own wait (X11): until an event or the deadline, and no longer than the
  // adapter may go unanswered where it cannot be slept on.
  Waited WaitInSdl(int64_t deadlineMs, SDL_Event& e) {
    int got = 0;
    if (deadlineMs < 0 && !accessibility_) {
      got = SDL_WaitEvent(&e);
    } else {
      int64_t left = deadlineMs < 0 ? kAccessibilityWakeMs : deadlineMs - NowMs();
      if (left <= 0) return Waited::Out;
      if (accessibility_) left = std::min<int64_t>(left, kAccessibilityWakeMs);
      got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(left, 1 << 30)));
    }
    if (got != 0) return Waited::Event;
    if (deadlineMs >= 0 && NowMs() >= deadlineMs) {
      // SDL pumped as the wait began and nothing came while it slept.
      pumped_ = true;
      return Waited::Out;
    }
    return Waited::Again;
  }

  // Starts the screen readers' adapter once the first frame is shown (if it is
  // asked for, so that it costs nothing otherwise), then answers the bus and hands
  // out the actions it asked for, one at a time.
  std::optional<PlatformEvent> ServeAccessibility() {
    if (!accessibilityTried_ && accessibleSource_ != nullptr && driver_->HoldsFrame()) {
      accessibilityTried_ = true;
      accessibility_ = StartAccessibility(*accessibleSource_, Host(), &watch_);
      if (accessibility_ || watch_) displayFd_ = DisplayConnectionFd(window_);
      if (displayFd_ < 0) watch_.reset();  // nothing to sleep on beside it
      if (accessibility_) AdapterStarted();
    }
    if (!accessibility_) return std::nullopt;
    if (actions_.empty()) accessibility_->Iterate();
    if (actions_.empty()) return std::nullopt;
    PlatformEvent ev = actions_.front();
    actions_.erase(actions_.begin());
    return ev;
  }

  // Sleeps on the display's connection and the watched session bus for at most
  // timeoutMs; starts the adapter if the bus says accessibility came on. False when
  // nothing came.
  bool WaitOnWatch(int timeoutMs) {
    pollfd fds[2] = {{displayFd_, POLLIN, 0}, {watch_->Fd(), POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0) return false;
    if (fds[1].revents == 0) return true;
    if (watch_->TurnedOn()) {
      watch_.reset();
      accessibility_ = LoadAccessibility(*accessibleSource_, Host());
      if (accessibility_) AdapterStarted();
    } else if (watch_->Fd() < 0) {
      watch_.reset();  // the session bus is gone: no screen reader can come
    }
    return true;
  }

  // A window that has the keyboard already is announced as it would be as it takes it.
  void AdapterStarted() { accessibility_->Activated((SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0); }

  AccessibilityHost Host() {
    AccessibilityHost host;
    host.Scale = driver_->UnitsPerLayoutUnit();
    host.WindowOrigin = [this] {
      int x = 0;
      int y = 0;
      if (window_ != nullptr) SDL_GetWindowPosition(window_, &x, &y);
      return TPoint{x, y};
    };
    host.Act = [this](int id, int action) {
      PlatformEvent ev;
      ev.Type = PlatformEvent::Kind::Action;
      ev.X = id;
      ev.Y = action;
      ev.TimeMs = NowMs();
      actions_.push_back(ev);
    };
    return host;
  }

  SDL_Cursor* Arrow() {
    if (arrow_ == nullptr) arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    return arrow_;
  }

  // Fonts without a face are told once, together, after the first paint that
  // needed them.
  void SayMissingFaces() {
    if (missingFaces_.empty()) return;
    for (const std::string& line : MissingFaceLines(missingFaces_))
      std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
    missingFaces_.clear();
  }

  // SDL's reason for a window it did not make; SDL 2.26 gives none when the X
  // server has no visual of the id SDL_VIDEO_X11_WINDOW_VISUALID names.
  static std::string WhyNoWindow() {
    std::string reason = SDL_GetError();
    if (!reason.empty()) return reason;
    const char* visual = SDL_getenv("SDL_VIDEO_X11_WINDOW_VISUALID");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (visual != nullptr && *visual != '\0' && driver != nullptr && std::string(driver) == "x11")
      return std::string("the X server has no visual SDL_VIDEO_X11_WINDOW_VISUALID=") + visual + " names";
    return "SDL gave no reason";
  }

  // SDL's window for the request, hidden until it stands in its place, at the
  // size the desktop counts in (the layout's size at the driver's units).
  SDL_Window* CreateWindow(const WindowSpec& request, const SDL_Rect& screen) {
    const int k = driver_->UnitsPerLayoutUnit();
    const int width = request.ClientWidth * k;
    const int height = request.ClientHeight * k;
    int x = request.Left;
    int y = request.Top;
    if (request.Centered && !SDL_RectEmpty(&screen)) {
      // Until the desktop tells the frame's size the client area is centred; a
      // window larger than the screen keeps its top-left corner on it.
      const SDL_Point corner = CentredCorner(screen, width, height);
      x = corner.x;
      y = corner.y;
    } else if (request.Centered) {
      x = y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    }
    const std::string cannot = driver_->CannotOpen(request.ClientWidth, request.ClientHeight);
    if (!cannot.empty()) throw std::runtime_error("cannot open a window: " + cannot);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    // A fixed window: most window managers then offer no maximise box either.
    if (request.Resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= driver_->CreateFlags();
    SDL_ClearError();
    SDL_Window* window = SDL_CreateWindow(request.Caption.c_str(), x, y, width, height, flags);
    driver_->Created();
    if (window == nullptr) throw std::runtime_error("cannot open a window: " + WhyNoWindow());
    return window;
  }

  void SetIcon(const std::optional<IconImage>& image) {
    if (!image || image->Width <= 0 || image->Height <= 0) return;
    std::vector<uint32_t> argb = image->Argb;  // SDL copies the icon, but wants writable pixels
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), image->Width, image->Height, 32,
                                                           image->Width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }

  bool Shown() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0; }

  // SDL's window coordinates to layout units.
  int Down(int v) const {
    const int k = driver_->UnitsPerLayoutUnit();
    return v >= 0 ? v / k : (v - k + 1) / k;
  }

  std::optional<PlatformEvent> Translate(const SDL_Event& e) {
    PlatformEvent ev;
    ev.TimeMs = NowMs();
    switch (e.type) {
      case SDL_QUIT:
        // SDL ends the loop this way too when the compositor's connection is gone.
        if (DisplayLost(window_)) DieOfLostDisplay();
        ev.Type = PlatformEvent::Kind::Quit;
        return ev;
      case SDL_WINDOWEVENT:
        driver_->Noticed(e.window);
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESTORED:
            // Uncovered or restored: the window still holds the whole frame, so it
            // is shown again as it is, with nothing recomposed.
            if (driver_->ShowAgain()) return std::nullopt;
            [[fallthrough]];
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The old pixels may be gone; the toolkit repaints the whole window.
            driver_->Forget();
            ev.Type = PlatformEvent::Kind::Expose;
            return ev;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (accessibility_) accessibility_->Activated(true);
            ev.Type = PlatformEvent::Kind::Activate;
            return ev;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (accessibility_) accessibility_->Activated(false);
            return std::nullopt;
          case SDL_WINDOWEVENT_CLOSE: ev.Type = PlatformEvent::Kind::Quit; return ev;
          default: return std::nullopt;
        }
      case SDL_MOUSEMOTION:
        ev.Type = PlatformEvent::Kind::MouseMove;
        ev.X = Down(e.motion.x);
        ev.Y = Down(e.motion.y);
        ev.Shift = ModifierState() | ButtonState(e.motion.state);
        return ev;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        ev.Type = e.type == SDL_MOUSEBUTTONDOWN ? PlatformEvent::Kind::MouseDown : PlatformEvent::Kind::MouseUp;
        switch (e.button.button) {
          case SDL_BUTTON_LEFT: ev.Button = TMouseButton::mbLeft; break;
          case SDL_BUTTON_RIGHT: ev.Button = TMouseButton::mbRight; break;
          case SDL_BUTTON_MIDDLE: ev.Button = TMouseButton::mbMiddle; break;
          default: return std::nullopt;
        }
        ev.X = Down(e.button.x);
        ev.Y = Down(e.button.y);
        ev.Shift = ModifierState() | ButtonState(SDL_GetMouseState(nullptr, nullptr));
        return ev;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // The screen reader hears every key first, and keeps those it uses.
        if (accessibility_ && accessibility_->Key(StrokeOf(e.key))) return std::nullopt;
        ev.Type = e.type == SDL_KEYDOWN ? PlatformEvent::Kind::KeyDown : PlatformEvent::Kind::KeyUp;
        ev.Key = KeyOf(e.key.keysym);
        ev.Shift = ModifierState();
        ev.Repeat = e.key.repeat != 0;
        return ev;
      default: return std::nullopt;
    }
  }

  std::unique_ptr<WindowDriver> driver_;
  std::unique_ptr<TextEngine> text_;
  SDL_Window* window_ = nullptr;
  bool pumped_ = false;          // the last wait ran out after SDL had pumped the events
  mutable int pointerSize_ = 0;  // 0 until asked
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  SDL_Cursor* shown_ = nullptr;
  std::vector<SDL_Cursor*> cursors_;
  std::mt19937 random_;
  ClipboardHandOver handOver_;
  std::vector<MissingFace> missingFaces_;
  AccessibleSource* accessibleSource_ = nullptr;
  bool accessibilityTried_ = false;
  std::unique_ptr<AccessibilityAdapter> accessibility_;
  // The session bus, watched for accessibility coming on, until it does.
  std::unique_ptr<AccessibilityWatch> watch_;
  int displayFd_ = -1;
  wl_display* waylandDisplay_ = nullptr;  // the compositor's connection, once the window is open
  // Actions a screen reader asked for, waiting to be handled as messages.
  std::vector<PlatformEvent> actions_;
};

}  // namespace

std::unique_ptr<Platform> MakeSdlWindowPlatform(std::unique_ptr<WindowDriver> driver) {
  return std::make_unique<SdlPlatform>(std::move(driver));
}
