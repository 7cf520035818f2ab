#include "toolkit/sdl/x11/Driver.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "toolkit/sdl/x11/Placement.h"
#include "toolkit/sdl/x11/Show.h"

namespace {

class X11Driver : public WindowDriver {
 public:
  explicit X11Driver(ScaleChoice scale) : scale_(scale.Scale), scaleChoice_(scale) {}

  int Scale() const override { return scale_; }
  int UnitsPerLayoutUnit() const override { return scale_; }
  bool OnWayland() const override { return false; }

  uint32_t CreateFlags() override { return 0; }
  void Created() override {}

  void Open(SDL_Window* window, const WindowSpec& request, const SDL_Rect& screen) override {
    window_ = window;
    FitScale(request, screen);
    if (request.Centered && !SDL_RectEmpty(&screen)) CentreWithBorder(window_, screen);
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) {
      const std::string reason = SDL_GetError();
      throw std::runtime_error("cannot open a window: no window surface" + (reason.empty() ? "" : ": " + reason));
    }
  }

  void Close() override {
    surface_ = nullptr;
    window_ = nullptr;
  }

  bool HoldsFrameUnshown() const override { return true; }

  void Show() override {
    // Mapped with the first frame as its background, the window shows the board
    // from its first moment; without, it would stand black until the frame is sent.
    frameBackground_ = holdsFrame_ && ShowFrameOnMap(window_, surface_);
    SDL_ShowWindow(window_);
  }

  // Our pixels are 0x00RRGGBB words, SDL's XRGB8888. A window surface of that form
  // (the usual one on X11) is composed in place; any other gets a converted copy.
  PixelView FrameBuffer() override {
    if (surface_ == nullptr) surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr || SDL_MUSTLOCK(surface_) || surface_->format->format != SDL_PIXELFORMAT_RGB888 ||
        surface_->pitch % 4 != 0)
      return {};
    return {static_cast<Pixel*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch / 4, scale_};
  }

  void Present(const PixelView& frame, const std::vector<TRect>& rects) override {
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

  void Flush() override {}
  bool HoldsFrame() const override { return holdsFrame_; }

  void Noticed(const SDL_WindowEvent& event) override {
    if (event.event == SDL_WINDOWEVENT_EXPOSED && frameBackground_) {
      DropFrameBackground(window_);
      frameBackground_ = false;
    }
  }

  // The surface still holds the whole frame: it is sent again as it is, with
  // nothing recomposed.
  bool ShowAgain() override { return holdsFrame_ && surface_ != nullptr && SDL_UpdateWindowSurface(window_) == 0; }

  void Forget() override {
    // The old surface may be gone.
    surface_ = SDL_GetWindowSurface(window_);
    holdsFrame_ = false;
  }

 private:
  // The desktop's 2 only where the doubled window and its border fit the work
  // area (the screen less its panels); else 1, before the window is seen.
  void FitScale(const WindowSpec& request, const SDL_Rect& screen) {
    SDL_Rect area{0, 0, 0, 0};
    if (scale_ != 2 || SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) return;
    const int width = request.ClientWidth * scale_;
    const int height = request.ClientHeight * scale_;
    if (WindowScale(scaleChoice_, width, height, RequestBorderExtents(window_).value_or(BorderExtents{}), area.w,
                    area.h) != 1)
      return;
    scale_ = 1;
    SDL_SetWindowSize(window_, request.ClientWidth, request.ClientHeight);
    if (request.Centered && !SDL_RectEmpty(&screen)) {
      const SDL_Point corner = CentredCorner(screen, request.ClientWidth, request.ClientHeight);
      SDL_SetWindowPosition(window_, corner.x, corner.y);
    }
  }

  int scale_;
  const ScaleChoice scaleChoice_;
  SDL_Window* window_ = nullptr;
  // The window's pixels: SDL's window surface.
  SDL_Surface* surface_ = nullptr;
  // The surface holds everything presented since it was made: a whole frame, then
  // every change on top of it.
  bool holdsFrame_ = false;
  // The window's background is its first frame, until its first Expose.
  bool frameBackground_ = false;
};

}  // namespace

std::unique_ptr<WindowDriver> MakeX11Driver(ScaleChoice scale) { return std::make_unique<X11Driver>(scale); }
