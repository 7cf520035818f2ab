// The real window: the window surface (X11) or our own buffers (Wayland) for the
// dirty rectangles, the desktop's
// cursors, clipboard and opener, and SDL's events as the toolkit's.
#include <SDL.h>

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
#include "toolkit/sdl/Window.h"
#include "toolkit/sdl/wayland/Surface.h"
#include "toolkit/sdl/x11/Clipboard.h"
#include "toolkit/sdl/x11/Launch.h"
#include "toolkit/sdl/x11/Placement.h"
#include "toolkit/sdl/x11/Show.h"
#include "toolkit/text/TtfText.h"

namespace {

// How long a clipboard manager may take to save what was copied, at exit.
constexpr int kClipboardHandOverMs = 1000;
// The longest sleep on the compositor: a signal (SIGTERM) that comes just before
// the sleep is seen no later.
constexpr int64_t kSignalSeenMs = 500;

class SdlPlatform : public Platform {
 public:
  SdlPlatform(bool wayland, ScaleChoice scale)
      : wayland_(wayland),
        scale_(scale.Scale),
        scaleChoice_(scale),
        text_(MakeTtfTextEngine([this](const MissingFace& missing) { missingFaces_.push_back(missing); })) {}

  int Scale() const override { return scale_; }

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
    frame_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    text_.reset();
    SDL_Quit();
  }

  int64_t NowMs() override { return static_cast<int64_t>(SDL_GetTicks64()); }

  std::optional<PlatformEvent> WaitEvent(int64_t deadlineMs) override {
    // Sleeps in SDL_WaitEventTimeout until an event or the deadline; an event we
    // have no use for sends us back to sleep for what is left.
    for (;;) {
      if (std::optional<PlatformEvent> action = ServeAccessibility()) return action;
      SDL_Event e;
      int got = 0;
      if (waylandDisplay_ != nullptr) {
        // Not SDL's own wait on Wayland: SDL 2.26 answers each event that comes in
        // while it waits with a wl_display.sync whose callback it never destroys
        // (its wake-up, Wayland_SendWakeupEvent), 80 bytes for every pointer
        // motion. SDL pumps; the sleep on the compositor's socket is ours.
        CheckWaylandConnection(waylandDisplay_);
        SDL_PumpEvents();
        got = SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (got == 0) {
          const int64_t now = NowMs();
          if (deadlineMs >= 0 && now >= deadlineMs) {
            pumped_ = true;
            return std::nullopt;
          }
          // A signal that comes between the pump and the sleep is seen this late.
          const int left =
              static_cast<int>(std::min<int64_t>(deadlineMs < 0 ? kSignalSeenMs : deadlineMs - now, kSignalSeenMs));
          if (ReadyToSleepOnCompositor(waylandDisplay_)) {
            if (accessibility_)
              accessibility_->Wait(WaylandSocket(waylandDisplay_), left);
            else
              SleepOnCompositor(waylandDisplay_, left);
          }
          continue;
        }
      } else if (accessibility_ && displayFd_ >= 0) {
        // A screen reader listens: sleep on the display's connection and the bus
        // together, so that both are answered at once.
        SDL_PumpEvents();
        got = SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (got == 0) {
          const int64_t left = deadlineMs < 0 ? -1 : deadlineMs - NowMs();
          if (deadlineMs >= 0 && left <= 0) return std::nullopt;
          accessibility_->Wait(displayFd_, static_cast<int>(std::min<int64_t>(left, 1 << 30)));
          continue;
        }
      } else if (deadlineMs < 0 && !accessibility_) {
        got = SDL_WaitEvent(&e);
      } else {
        int64_t left = deadlineMs < 0 ? kAccessibilityWakeMs : deadlineMs - NowMs();
        if (left <= 0) return std::nullopt;
        if (accessibility_) left = std::min<int64_t>(left, kAccessibilityWakeMs);
        got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(left, 1 << 30)));
      }
      if (got == 0) {
        if (deadlineMs >= 0 && NowMs() >= deadlineMs) {
          // SDL pumped as the wait began and nothing came while it slept.
          pumped_ = true;
          return std::nullopt;
        }
        continue;
      }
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
    }
    pumped_ = false;
    if (frame_) frame_->Flush();
    std::vector<PlatformEvent> events;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
      if (auto ev = Translate(e)) events.push_back(*ev);
    while (std::optional<PlatformEvent> action = ServeAccessibility()) events.push_back(*action);
    return events;
  }

  void OpenWindow(const WindowSpec& request) override {
    if (window_ != nullptr) return;
    int x = request.Left;
    int y = request.Top;
    SDL_Rect screen{0, 0, 0, 0};
    const bool knownScreen = SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0;
    // The window's size in the desktop's units: on Wayland the layout's size, its
    // buffers at the window's scale; on X11 the device pixels of the frame.
    int width = wayland_ ? request.ClientWidth : request.ClientWidth * scale_;
    int height = wayland_ ? request.ClientHeight : request.ClientHeight * scale_;
    if (request.Centered && knownScreen) {
      // Until the desktop tells the frame's size the client area is centred; a
      // window larger than the screen keeps its top-left corner on it.
      SDL_Point corner = CentredCorner(screen, width, height);
      x = corner.x;
      y = corner.y;
    } else if (request.Centered) {
      x = y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    }
    // Hidden until it stands in its place.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    // A fixed window: most window managers then offer no maximise box either.
    if (request.Resizable) flags |= SDL_WINDOW_RESIZABLE;
    // On Wayland a bare surface for our own buffers, where SDL makes one.
    const bool bare = wayland_ && PrepareBareSurface();
    if (bare) flags |= SDL_WINDOW_VULKAN;
    window_ = SDL_CreateWindow(request.Caption.c_str(), x, y, width, height, flags);
    if (bare) BareSurfaceDone();
    if (window_ == nullptr) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    WatchWindow(window_);
    if (request.Icon && request.Icon->Width > 0 && request.Icon->Height > 0) {
      std::vector<uint32_t> argb = request.Icon->Argb;  // SDL copies the icon, but wants writable pixels
      SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), request.Icon->Width, request.Icon->Height, 32,
                                                             request.Icon->Width * 4, SDL_PIXELFORMAT_ARGB8888);
      if (icon != nullptr) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
      }
    }
    // The desktop's 2 only where the doubled window and its frame fit the work
    // area (the screen less its panels); else 1, before the window is seen. (On
    // Wayland the window keeps the layout's size at any scale.)
    SDL_Rect area{0, 0, 0, 0};
    if (scale_ == 2 && !wayland_ && SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0 &&
        WindowScale(scaleChoice_, width, height, RequestFrameExtents(window_).value_or(FrameExtents{}), area.w,
                    area.h) == 1) {
      scale_ = 1;
      width = request.ClientWidth;
      height = request.ClientHeight;
      SDL_SetWindowSize(window_, width, height);
      if (request.Centered && knownScreen) {
        const SDL_Point corner = CentredCorner(screen, width, height);
        SDL_SetWindowPosition(window_, corner.x, corner.y);
      }
    }
    if (request.Centered && knownScreen) CentreFrame(window_, screen);
    TagLaunch(window_);
    // On X11 the window is shown once its first frame is in its surface
    // (ShowWindow); on Wayland our own buffers come only with the window shown.
    if (wayland_) {
      waylandDisplay_ = WaylandDisplayOf(window_);
      SDL_ShowWindow(window_);
      CompleteLaunch(window_);
      // Our own buffers on the window's surface (SDL's window surface is never
      // asked for there: SDL would start a GL renderer to make it).
      std::string reason;
      frame_ =
          WaylandFrame::Create(window_, request.ClientWidth * scale_, request.ClientHeight * scale_, scale_, reason);
      if (!frame_) throw std::runtime_error("cannot open a window: " + reason);
      scale_ = frame_->Scale();
      return;
    }
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) {
      const std::string reason = SDL_GetError();
      throw std::runtime_error("cannot open a window: no window surface" + (reason.empty() ? "" : ": " + reason));
    }
  }

  // On Wayland the window is shown as it opens: the compositor shows it with the
  // first frame it is sent, and its title bar (libdecor) is drawn for its first
  // state before that frame goes out.
  bool HoldsFrameUnshown() const override { return !wayland_; }

  void ShowWindow() override {
    if (window_ == nullptr || wayland_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0) return;
    // Mapped with the first frame as its background, the window shows the board
    // from its first moment; without, it would stand black until the frame is sent.
    frameBackground_ = holdsFrame_ && ShowFrameOnMap(window_, surface_);
    SDL_ShowWindow(window_);
    CompleteLaunch(window_);
  }

  // Our pixels are 0x00RRGGBB words, SDL's XRGB8888. A window surface of that form
  // (the usual one on X11) is composed in place; any other gets a converted copy.
  // On Wayland the buffers the compositor reads take turns: the one lent holds the
  // last frame (brought up to date from the other), and the frame is composed in
  // it once the compositor has let it go.
  PixelView FrameBuffer() override {
    if (frame_) return frame_->Lend();
    if (window_ == nullptr || wayland_) return {};
    if (surface_ == nullptr) surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr || SDL_MUSTLOCK(surface_) || surface_->format->format != SDL_PIXELFORMAT_RGB888 ||
        surface_->pitch % 4 != 0)
      return {};
    return {static_cast<Pixel*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch / 4, scale_};
  }

  void Present(const PixelView& frame, const std::vector<TRect>& rects) override {
    SayMissingFaces();
    if (window_ == nullptr || rects.empty()) return;
    if (frame_) {
      PresentWayland(frame, rects);
      return;
    }
    if (surface_ == nullptr) surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) return;
    TRect bounds{0, 0, std::min(frame.Width, surface_->w), std::min(frame.Height, surface_->h)};
    const bool inPlace = frame.Data == surface_->pixels;
    std::vector<SDL_Rect> shown;
    shown.reserve(rects.size());
    if (!inPlace && SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    // The rectangles come in layout units; the frame is at the window's scale.
    const int k = frame.Scale;
    for (const TRect& r : rects) {
      TRect c = TRect{r.Left * k, r.Top * k, r.Right * k, r.Bottom * k}.Intersect(bounds);
      if (c.IsEmpty()) continue;
      if (!inPlace) {
        auto* dst = static_cast<Uint8*>(surface_->pixels) + static_cast<size_t>(c.Top) * surface_->pitch +
                    static_cast<size_t>(c.Left) * surface_->format->BytesPerPixel;
        SDL_ConvertPixels(c.Width(), c.Height(), SDL_PIXELFORMAT_RGB888, &frame.At(c.Left, c.Top), frame.Stride * 4,
                          surface_->format->format, dst, surface_->pitch);
      }
      shown.push_back(SDL_Rect{c.Left, c.Top, c.Width(), c.Height()});
    }
    if (!inPlace && SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    if (!shown.empty() && SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size())) != 0) {
      // The surface went stale (the window was resized or re-created): the next
      // Expose brings a fresh one and a whole repaint.
      surface_ = nullptr;
      holdsFrame_ = false;
      return;
    }
    for (const SDL_Rect& r : shown)
      if (r.x == 0 && r.y == 0 && r.w == surface_->w && r.h == surface_->h) holdsFrame_ = true;
  }

  CursorHandle SystemCursor(TCursor shape) override {
    if (shape == crHandPoint) {
      if (hand_ == nullptr) hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
      return reinterpret_cast<CursorHandle>(hand_);
    }
    return reinterpret_cast<CursorHandle>(Arrow());
  }

  int PointerSize() const override {
    if (pointerSize_ == 0) pointerSize_ = DesktopPointerSize(wayland_);
    return pointerSize_;
  }

  CursorHandle CreateCursor(const CursorImage& image) override {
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
    StartOpener(text);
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
  // Starts the screen readers' adapter once the first frame is shown (if it is
  // asked for, so that it costs nothing otherwise), then answers the bus and hands
  // out the actions it asked for, one at a time.
  std::optional<PlatformEvent> ServeAccessibility() {
    if (!accessibilityTried_ && accessibleSource_ != nullptr && holdsFrame_) {
      accessibilityTried_ = true;
      AccessibilityHost host;
      host.Scale = wayland_ ? 1 : scale_;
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
      accessibility_ = StartAccessibility(*accessibleSource_, host);
      if (accessibility_) displayFd_ = DisplayConnectionFd(window_);
    }
    if (!accessibility_) return std::nullopt;
    if (actions_.empty()) accessibility_->Iterate();
    if (actions_.empty()) return std::nullopt;
    PlatformEvent ev = actions_.front();
    actions_.erase(actions_.begin());
    return ev;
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

  // The rectangles (layout units) in the frame's device pixels.
  void PresentWayland(const PixelView& frame, const std::vector<TRect>& rects) {
    const int k = frame.Scale;
    std::vector<TRect> shown;
    shown.reserve(rects.size());
    for (const TRect& r : rects) shown.push_back(TRect{r.Left * k, r.Top * k, r.Right * k, r.Bottom * k});
    frame_->Present(frame, shown);
    holdsFrame_ = frame_->HoldsFrame();
  }

  // Window coordinates to layout units (where SDL's window is in device pixels:
  // on X11; a Wayland window is in the compositor's units, the layout's).
  int Down(int v) const {
    const int k = wayland_ ? 1 : scale_;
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
        if (frame_ && e.window.event != SDL_WINDOWEVENT_CLOSE && e.window.event != SDL_WINDOWEVENT_ENTER &&
            e.window.event != SDL_WINDOWEVENT_LEAVE) {
          // The title bar is ours to draw on Wayland (libdecor), and a new state
          // of it (focus, first configure) shows only with our next commit:
          // commit the last frame again.
          frame_->Commit();
        }
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
            if (frameBackground_) {
              DropFrameBackground(window_);
              frameBackground_ = false;
            }
            [[fallthrough]];
          case SDL_WINDOWEVENT_RESTORED:
            // Uncovered or restored: the surface still holds the whole frame, so it
            // is shown again as it is (on Wayland that was done just above), with
            // nothing recomposed.
            if (holdsFrame_ && (frame_ || (surface_ != nullptr && SDL_UpdateWindowSurface(window_) == 0)))
              return std::nullopt;
            [[fallthrough]];
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The old surface may be gone; the toolkit repaints the whole window.
            if (!frame_) surface_ = SDL_GetWindowSurface(window_);
            holdsFrame_ = false;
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
        ev.Type = e.type == SDL_KEYDOWN ? PlatformEvent::Kind::KeyDown : PlatformEvent::Kind::KeyUp;
        ev.Key = KeyOf(e.key.keysym);
        ev.Shift = ModifierState();
        ev.Repeat = e.key.repeat != 0;
        return ev;
      default: return std::nullopt;
    }
  }

  const bool wayland_;
  int scale_;
  const ScaleChoice scaleChoice_;
  std::unique_ptr<TextEngine> text_;
  SDL_Window* window_ = nullptr;
  // The window's pixels: SDL's window surface (X11), or our buffers (Wayland).
  SDL_Surface* surface_ = nullptr;
  std::unique_ptr<WaylandFrame> frame_;
  // The surface holds everything presented since it was made: a whole frame, then
  // every change on top of it.
  bool holdsFrame_ = false;
  bool pumped_ = false;  // the last wait ran out after SDL had pumped the events
  // The window's background is its first frame, until its first Expose (X11).
  bool frameBackground_ = false;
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
  int displayFd_ = -1;
  wl_display* waylandDisplay_ = nullptr;  // the compositor's connection, once the window is open
  // Actions a screen reader asked for, waiting to be handled as messages.
  std::vector<PlatformEvent> actions_;
};

}  // namespace

std::unique_ptr<Platform> MakeSdlWindowPlatform(bool wayland, ScaleChoice scale) {
  return std::make_unique<SdlPlatform>(wayland, scale);
}
