#include "toolkit/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>
#include <vector>

#include "toolkit/TtfText.h"

namespace {

TShiftState ModifierState() {
  SDL_Keymod mod = SDL_GetModState();
  TShiftState s = 0;
  if ((mod & KMOD_SHIFT) != 0) s |= ssShift;
  if ((mod & KMOD_CTRL) != 0) s |= ssCtrl;
  if ((mod & KMOD_ALT) != 0) s |= ssAlt;
  return s;
}

TShiftState ButtonState(Uint32 buttons) {
  TShiftState s = 0;
  if ((buttons & SDL_BUTTON_LMASK) != 0) s |= ssLeft;
  if ((buttons & SDL_BUTTON_RMASK) != 0) s |= ssRight;
  if ((buttons & SDL_BUTTON_MMASK) != 0) s |= ssMiddle;
  return s;
}

TKey KeyOf(const SDL_Keysym& key) {
  // The digits by their place, so that every keyboard layout has them.
  switch (key.scancode) {
    case SDL_SCANCODE_1:
    case SDL_SCANCODE_KP_1: return TKey::Digit1;
    case SDL_SCANCODE_2:
    case SDL_SCANCODE_KP_2: return TKey::Digit2;
    case SDL_SCANCODE_3:
    case SDL_SCANCODE_KP_3: return TKey::Digit3;
    default: break;
  }
  switch (key.sym) {
    case SDLK_TAB: return TKey::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return TKey::Enter;
    case SDLK_SPACE: return TKey::Space;
    case SDLK_ESCAPE: return TKey::Escape;
    case SDLK_LEFT: return TKey::Left;
    case SDLK_RIGHT: return TKey::Right;
    case SDLK_UP: return TKey::Up;
    case SDLK_DOWN: return TKey::Down;
    default: return TKey::Other;
  }
}

class SdlPlatform : public Platform {
 public:
  SdlPlatform() : text_(MakeTtfTextEngine()) {}

  ~SdlPlatform() override {
    for (SDL_Cursor* c : cursors_) SDL_FreeCursor(c);
    if (arrow_ != nullptr) SDL_FreeCursor(arrow_);
    if (hand_ != nullptr) SDL_FreeCursor(hand_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    text_.reset();
    SDL_Quit();
  }

  int64_t NowMs() override { return static_cast<int64_t>(SDL_GetTicks64()); }

  std::optional<PlatformEvent> WaitEvent(int64_t deadlineMs) override {
    // Sleeps in SDL_WaitEventTimeout until an event or the deadline; an event we
    // have no use for sends us back to sleep for what is left.
    for (;;) {
      SDL_Event e;
      int got = 0;
      if (deadlineMs < 0) {
        got = SDL_WaitEvent(&e);
      } else {
        int64_t left = deadlineMs - NowMs();
        if (left <= 0) return std::nullopt;
        got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(left, 1 << 30)));
      }
      if (got == 0) {
        if (deadlineMs >= 0 && NowMs() >= deadlineMs) return std::nullopt;
        continue;
      }
      if (auto ev = Translate(e)) return ev;
    }
  }

  std::vector<PlatformEvent> QueuedEvents() override {
    // What the desktop has sent so far, and no more: input that comes in while
    // these are handled waits for the next pass.
    SDL_PumpEvents();
    std::vector<PlatformEvent> events;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
      if (auto ev = Translate(e)) events.push_back(*ev);
    return events;
  }

  void OpenWindow(const WindowSpec& request) override {
    if (window_ != nullptr) return;
    int x = request.Centered ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : request.Left;
    int y = request.Centered ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : request.Top;
    Uint32 flags = SDL_WINDOW_SHOWN;
    // A fixed window: most window managers then offer no maximise box either.
    if (request.Resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(request.Caption.c_str(), x, y, request.ClientWidth, request.ClientHeight, flags);
    if (window_ == nullptr) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    if (request.Icon && request.Icon->Width > 0 && request.Icon->Height > 0) {
      std::vector<uint32_t> argb = request.Icon->Argb;  // SDL copies the icon, but wants writable pixels
      SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), request.Icon->Width, request.Icon->Height, 32,
                                                             request.Icon->Width * 4, SDL_PIXELFORMAT_ARGB8888);
      if (icon != nullptr) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
      }
    }
    surface_ = SDL_GetWindowSurface(window_);
  }

  void Present(const Surface& frame, const std::vector<TRect>& rects) override {
    if (window_ == nullptr || rects.empty()) return;
    if (surface_ == nullptr) surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) return;
    TRect bounds{0, 0, std::min(frame.Width, surface_->w), std::min(frame.Height, surface_->h)};
    std::vector<SDL_Rect> shown;
    shown.reserve(rects.size());
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    for (const TRect& r : rects) {
      TRect c = r.Intersect(bounds);
      if (c.IsEmpty()) continue;
      // Our pixels are 0x00RRGGBB words, SDL's XRGB8888; SDL converts to whatever
      // the window surface holds.
      const auto* src = frame.Pixels.data() + static_cast<size_t>(c.Top) * frame.Width + c.Left;
      auto* dst = static_cast<Uint8*>(surface_->pixels) + static_cast<size_t>(c.Top) * surface_->pitch +
                  static_cast<size_t>(c.Left) * surface_->format->BytesPerPixel;
      SDL_ConvertPixels(c.Width(), c.Height(), SDL_PIXELFORMAT_RGB888, src, frame.Width * 4, surface_->format->format,
                        dst, surface_->pitch);
      shown.push_back(SDL_Rect{c.Left, c.Top, c.Width(), c.Height()});
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    if (!shown.empty() && SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size())) != 0) {
      // The surface went stale (the window was resized or re-created): the next
      // Expose brings a fresh one and a whole repaint.
      surface_ = nullptr;
    }
  }

  CursorHandle SystemCursor(TCursor shape) override {
    if (shape == crHandPoint) {
      if (hand_ == nullptr) hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
      return reinterpret_cast<CursorHandle>(hand_);
    }
    return reinterpret_cast<CursorHandle>(Arrow());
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

  void SetClipboardText(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }

  // SDL starts the desktop's opener directly, with no shell in between.
  void OpenAddress(const std::string& text) override { SDL_OpenURL(text.c_str()); }

  void Randomize() override {
    random_.seed(static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
  }

  int Random(int n) override {
    if (n <= 1) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(random_);
  }

  TextEngine& Text() override { return *text_; }

 private:
  SDL_Cursor* Arrow() {
    if (arrow_ == nullptr) arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    return arrow_;
  }

  std::optional<PlatformEvent> Translate(const SDL_Event& e) {
    PlatformEvent ev;
    ev.TimeMs = NowMs();
    switch (e.type) {
      case SDL_QUIT: ev.Type = PlatformEvent::Kind::Quit; return ev;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESTORED:
            // The old surface may be gone; the toolkit repaints the whole window.
            surface_ = SDL_GetWindowSurface(window_);
            ev.Type = PlatformEvent::Kind::Expose;
            return ev;
          case SDL_WINDOWEVENT_FOCUS_GAINED: ev.Type = PlatformEvent::Kind::Activate; return ev;
          case SDL_WINDOWEVENT_CLOSE: ev.Type = PlatformEvent::Kind::Quit; return ev;
          default: return std::nullopt;
        }
      case SDL_MOUSEMOTION:
        ev.Type = PlatformEvent::Kind::MouseMove;
        ev.X = e.motion.x;
        ev.Y = e.motion.y;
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
        ev.X = e.button.x;
        ev.Y = e.button.y;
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

  std::unique_ptr<TextEngine> text_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  SDL_Cursor* shown_ = nullptr;
  std::vector<SDL_Cursor*> cursors_;
  std::mt19937 random_;
};

}  // namespace

std::unique_ptr<Platform> CreateSdlPlatform(std::string& error) {
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The plain software window surface: no renderer, no GL context, no vsync.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A click that brings the window forward still counts as a click.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Left to itself SDL falls back to an invisible off-screen "display" and lets
  // the Wayland library complain on stderr; a desktop game wants a desktop. An
  // explicit SDL_VIDEODRIVER is still honoured.
  if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    bool wayland = SDL_getenv("WAYLAND_DISPLAY") != nullptr;
    bool x11 = SDL_getenv("DISPLAY") != nullptr;
    if (!wayland && !x11) {
      error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
      return nullptr;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && x11 ? "x11,wayland" : wayland ? "wayland" : "x11");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    if (error.empty()) error = "no display";
    return nullptr;
  }
  try {
    return std::make_unique<SdlPlatform>();
  } catch (const std::exception& ex) {
    SDL_Quit();
    error = ex.what();
    return nullptr;
  }
}
