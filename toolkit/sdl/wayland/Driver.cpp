#include "toolkit/sdl/wayland/Driver.h"

#include <stdexcept>
#include <string>

#include "toolkit/sdl/wayland/Surface.h"

namespace {

class WaylandDriver : public WindowDriver {
 public:
  explicit WaylandDriver(int scale) : scale_(scale) {}

  int Scale() const override { return scale_; }
  // The window keeps the layout's size at any scale: its buffers are at the
  // window's scale.
  int UnitsPerLayoutUnit() const override { return 1; }
  bool OnWayland() const override { return true; }

  // A bare surface for our own buffers, where SDL makes one.
  uint32_t CreateFlags() override {
    bare_ = PrepareBareSurface();
    return bare_ ? SDL_WINDOW_VULKAN : 0;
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
    SDL_ShowWindow(window);
    std::string reason;
    buffers_ =
        WaylandBuffers::Create(window, request.ClientWidth * scale_, request.ClientHeight * scale_, scale_, reason);
    if (!buffers_) throw std::runtime_error("cannot open a window: " + reason);
    scale_ = buffers_->Scale();
  }

  void Close() override { buffers_.reset(); }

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
  }

  void Flush() override {
    if (buffers_) buffers_->Flush();
  }
  bool HoldsFrame() const override { return holdsFrame_; }

  // The title bar is ours to draw on Wayland (libdecor), and a new state of it
  // (focus, first configure) shows only with our next commit: the last frame is
  // committed again.
  void Noticed(const SDL_WindowEvent& event) override {
    if (buffers_ && event.event != SDL_WINDOWEVENT_CLOSE && event.event != SDL_WINDOWEVENT_ENTER &&
        event.event != SDL_WINDOWEVENT_LEAVE)
      buffers_->Commit();
  }

  // Committed again just before, as every window event is.
  bool ShowAgain() override { return holdsFrame_ && buffers_ != nullptr; }
  void Forget() override { holdsFrame_ = false; }

 private:
  int scale_;
  bool bare_ = false;
  std::unique_ptr<WaylandBuffers> buffers_;
  // The buffers hold everything presented since the first whole frame.
  bool holdsFrame_ = false;
};

}  // namespace

std::unique_ptr<WindowDriver> MakeWaylandDriver(int scale) { return std::make_unique<WaylandDriver>(scale); }
