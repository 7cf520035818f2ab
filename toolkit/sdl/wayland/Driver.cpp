#include "toolkit/sdl/wayland/Driver.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>

#include "toolkit/sdl/wayland/Pointer.h"
#include "toolkit/sdl/wayland/Surface.h"

namespace {

// A cursor as the program asked for it: a theme's shape, or its picture made for
// the pointer size of that moment, and the same picture for the pointer size now.
struct AskedCursor {
  TCursor Shape = crDefault;
  bool IsPicture = false;
  CursorImage Picture;
  int MadeFor = 0;
  CursorImage Now;
};

// The picture made for one pointer size, made again for another: back to its own
// size (a whole multiple of 32 pixels, as the program's cursors are), then up to
// the whole multiple nearest the new size.
CursorImage ForPointerSize(const CursorImage& made, int madeFor, int size) {
  const int was = CursorFactor(madeFor, 32);
  if (was <= 1 && CursorFactor(size, made.Width) <= 1) return made;
  if (made.Width % was != 0 || made.Height % was != 0) return made;
  CursorImage own;
  own.Width = made.Width / was;
  own.Height = made.Height / was;
  own.HotX = made.HotX / was;
  own.HotY = made.HotY / was;
  own.Pixels.resize(static_cast<size_t>(own.Width) * own.Height);
  for (int y = 0; y < own.Height; ++y)
    for (int x = 0; x < own.Width; ++x)
      own.Pixels[static_cast<size_t>(y) * own.Width + x] =
          made.Pixels[static_cast<size_t>(y * was) * made.Width + x * was];
  return ScaledCursor(own, CursorFactor(size, own.Width));
}

class WaylandDriver : public WindowDriver, public PointerImages {
 public:
  explicit WaylandDriver(ScaleChoice scale) : scale_(scale.Scale), follows_(!scale.Forced) {}

  PointerImages* Pointer() override { return this; }

  // --- the pointer ---
  int PointerSize() const override { return WaylandPointerSize(scale_); }
  CursorHandle System(TCursor shape) override {
    if (shape != crHandPoint) shape = crDefault;
    for (size_t i = 0; i < asked_.size(); ++i)
      if (!asked_[i].IsPicture && asked_[i].Shape == shape) return i + 1;
    AskedCursor a;
    a.Shape = shape;
    asked_.push_back(a);
    return asked_.size();
  }
  CursorHandle Create(const CursorImage& image) override {
    if (image.Width <= 0 || image.Height <= 0 || image.Pixels.size() < static_cast<size_t>(image.Width) * image.Height)
      return 0;
    asked_.push_back({crDefault, true, image, PointerSize(), image});
    return asked_.size();
  }
  void Show(CursorHandle cursor) override {
    shown_ = cursor != 0 && cursor <= asked_.size() ? cursor : System(crDefault);
    ShowPointer();
  }

  int Scale() const override { return scale_; }
  // The window keeps the layout's size at any scale: its buffers are at the
  // window's scale.
  int UnitsPerLayoutUnit() const override { return 1; }
  bool OnWayland() const override { return true; }
  std::string CannotOpen(int width, int height) const override {
    return SharedMemoryPastFileLimit(width, height, scale_);
  }

  // A bare surface for our own buffers, where SDL makes one.
  // The window follows its outputs' scale unless the user chose one: SDL then
  // keeps, from the outputs' enter and leave, the largest scale of those the
  // window is on, and tells a new one as a new size in pixels.
  uint32_t CreateFlags() override {
    bare_ = PrepareBareSurface();
    return (bare_ ? SDL_WINDOW_VULKAN : 0) | (follows_ ? SDL_WINDOW_ALLOW_HIGHDPI : 0);
  }
  void Created() override {
    if (bare_) BareSurfaceDone();
    bare_ = false;
  }

  // Our own buffers come only with the window shown: the compositor shows it with
  // the first frame it is sent, and its title bar (libdecor) is drawn for its
  // first state before that frame goes out. (SDL's window surface is never asked
  // for here: SDL would start a GL renderer to make it.)
  void Open(SDL_Window* window, const WindowSpec& request, const SDL_Rect&) override {
    window_ = window;
    width_ = request.ClientWidth;
    height_ = request.ClientHeight;
    SDL_ShowWindow(window);
    std::string reason;
    buffers_ =
        WaylandBuffers::Create(window, request.ClientWidth * scale_, request.ClientHeight * scale_, scale_, reason);
    if (!buffers_) throw std::runtime_error("cannot open a window: " + reason);
    madeFor_ = scale_;
    scale_ = buffers_->Scale();
    // The pointer over the window is ours where the compositor lets us: SDL's
    // would be enlarged at any scale but 1.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_WAYLAND)
      pointer_ = WaylandPointer::Create(info.info.wl.display, info.info.wl.surface, PointerSize(), scale_);
    if (pointer_) {
      SDL_ShowCursor(SDL_DISABLE);
      if (shown_ == 0) shown_ = System(crDefault);
      Refit();
      ShowPointer();
    }
  }

  void Close() override {
    pointer_.reset();
    retired_.reset();
    buffers_.reset();
    window_ = nullptr;
  }

  bool HoldsFrameUnshown() const override { return false; }
  void Show() override {}

  // The buffers the compositor reads take turns: the one lent holds the last
  // frame, and the frame is composed in it once the compositor has let it go.
  PixelView FrameBuffer() override { return buffers_ ? buffers_->Lend() : PixelView{}; }

  // The rectangles (layout units) in the frame's device pixels.
  void Present(const PixelView& frame, const std::vector<TRect>& rects) override {
    if (!buffers_) return;
    const int k = frame.Scale;
    std::vector<TRect> shown;
    shown.reserve(rects.size());
    for (const TRect& r : rects) shown.push_back(TRect{r.Left * k, r.Top * k, r.Right * k, r.Bottom * k});
    buffers_->Present(frame, shown);
    holdsFrame_ = buffers_->HoldsFrame();
    // The buffers of the scale before go once the new ones show a whole frame.
    if (holdsFrame_) retired_.reset();
  }

  void Flush() override {
    if (buffers_) buffers_->Flush();
  }

  // Where the pointer came in, SDL hid its cursor as it read the compositor's
  // events, and ours goes over it; our pointer's other events (it hears them over
  // the title bar too) are let go of at once.
  void Pumped() override {
    if (pointer_) pointer_->Pumped();
  }
  bool HoldsFrame() const override { return holdsFrame_; }

  // The title bar is ours to draw on Wayland (libdecor), and a new state of it
  // (focus, first configure) shows only with our next commit: the last frame is
  // committed again.
  // A new scale (SDL has set it on the surface for the next commit) is taken
  // before anything is committed again: new buffers, whose first frame is whole.
  void Noticed(const SDL_WindowEvent& event) override {
    if (!buffers_) return;
    if (const int now = ScaleNow(); now != madeFor_) {
      Rescale(now);
      return;
    }
    if (event.event != SDL_WINDOWEVENT_CLOSE && event.event != SDL_WINDOWEVENT_ENTER &&
        event.event != SDL_WINDOWEVENT_LEAVE)
      buffers_->Commit();
  }

  // Committed again just before, as every window event is.
  bool ShowAgain() override { return holdsFrame_ && buffers_ != nullptr; }
  void Forget() override { holdsFrame_ = false; }

 private:
  // The scale SDL's window is at now: its size in pixels against its size (the
  // one the buffers were made for where the window does not follow its outputs).
  int ScaleNow() const {
    if (!follows_ || window_ == nullptr) return madeFor_;
    int w = 0;
    int h = 0;
    int pw = 0;
    int ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowSizeInPixels(window_, &pw, &ph);
    if (w <= 0 || pw <= 0) return madeFor_;
    return std::clamp((pw + w / 2) / w, 1, 2);
  }

  // Buffers at the new scale, the frame to be composed whole in them (the
  // platform's next Expose), and the pointer's images made again for it. The old
  // buffers stay on the surface until then.
  void Rescale(int scale) {
    // Asked once: where the compositor's surfaces know no buffer scale the buffers
    // stay at 1 whatever SDL says.
    madeFor_ = scale;
    std::string reason;
    std::unique_ptr<WaylandBuffers> fresh =
        WaylandBuffers::Create(window_, width_ * scale, height_ * scale, scale, reason);
    if (!fresh) return;
    retired_ = std::move(buffers_);
    buffers_ = std::move(fresh);
    scale_ = buffers_->Scale();
    holdsFrame_ = false;
    Refit();
  }

  // The pictures made again for the pointer size now, and the pointer told.
  void Refit() {
    const int size = PointerSize();
    for (AskedCursor& a : asked_)
      if (a.IsPicture) a.Now = ForPointerSize(a.Picture, a.MadeFor, size);
    if (pointer_) pointer_->Resize(size, scale_);
  }
  void ShowPointer() {
    if (!pointer_ || shown_ == 0 || shown_ > asked_.size()) return;
    const AskedCursor& a = asked_[shown_ - 1];
    pointer_->Show(static_cast<int>(shown_), {a.Shape, a.IsPicture ? &a.Now : nullptr});
  }

  int scale_;
  const bool follows_;
  int madeFor_ = 0;  // the scale the buffers were last made for
  SDL_Window* window_ = nullptr;
  int width_ = 0;  // the window's size in the compositor's units
  int height_ = 0;
  std::unique_ptr<WaylandBuffers> retired_;
  // The cursors asked for, by handle less one; the one shown (0 before any).
  std::deque<AskedCursor> asked_;
  CursorHandle shown_ = 0;
  std::unique_ptr<WaylandPointer> pointer_;
  bool bare_ = false;
  std::unique_ptr<WaylandBuffers> buffers_;
  // The buffers hold everything presented since the first whole frame.
  bool holdsFrame_ = false;
};

}  // namespace

std::unique_ptr<WindowDriver> MakeWaylandDriver(ScaleChoice scale) { return std::make_unique<WaylandDriver>(scale); }
