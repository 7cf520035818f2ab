#include "toolkit/sdl/wayland/Surface.h"

#include <SDL_syswm.h>
#include <SDL_vulkan.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "toolkit/sdl/wayland/BufferRing.h"

namespace {

// The system's words for an error, and for one a resource limit makes, the limit
// by name and size ("Too many open files (ulimit -n: 8)").
std::string ErrorWithLimit(int error) {
  std::string said = std::strerror(error);
  rlimit limit{};
  if ((error == EMFILE && getrlimit(RLIMIT_NOFILE, &limit) == 0) ||
      (error == ENOMEM && getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)) {
    said += error == EMFILE ? " (ulimit -n: " + std::to_string(limit.rlim_cur) + ")"
                            : " (ulimit -v: " + std::to_string(limit.rlim_cur / 1024) + " KB)";
  }
  return said;
}

// How long a frame waits for the compositor to release a buffer (it does once it
// has taken the next one, within a frame of its output) before it is composed
// apart.
constexpr int kReleaseWaitMs = 50;

// The window's buffers in shared memory, taking turns on its surface: the
// protocol's side, with the ring's bookkeeping (toolkit/sdl/wayland/BufferRing.h).
class ShmBuffers : public WaylandBuffers {
 public:
  ShmBuffers(wl_display* display, wl_surface* surface, int width, int height, int scale)
      : display_(display), surface_(surface), width_(width), height_(height), scale_(scale) {}

  ShmBuffers(const ShmBuffers&) = delete;
  ShmBuffers& operator=(const ShmBuffers&) = delete;

  ~ShmBuffers() override {
    for (Buffer& b : buffers_) {
      if (b.buffer != nullptr) wl_buffer_destroy(b.buffer);
      munmap(ring_.Pixels(b.index), b.bytes);
    }
    if (shm_ != nullptr) wl_shm_destroy(shm_);
    if (registry_ != nullptr) wl_registry_destroy(registry_);
    if (wrapper_ != nullptr) wl_proxy_wrapper_destroy(wrapper_);
    if (queue_ != nullptr) wl_event_queue_destroy(queue_);
  }

  // Finds the compositor's shared memory on a queue of our own (SDL dispatches
  // the display's default queue; our buffers' releases wait in ours until we
  // look) and makes the first buffer.
  bool Start(std::string& error) {
    queue_ = wl_display_create_queue(display_);
    wrapper_ = queue_ != nullptr ? static_cast<wl_display*>(wl_proxy_create_wrapper(display_)) : nullptr;
    if (wrapper_ == nullptr) {
      error = "no event queue for the frame";
      return false;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_), queue_);
    registry_ = wl_display_get_registry(wrapper_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    if (wl_display_roundtrip_queue(display_, queue_) < 0 || shm_ == nullptr) {
      // A connection that failed on our side (too many open files to pass the
      // compositor one more) is no fault of the compositor's.
      const int failed = wl_display_get_error(display_);
      error = failed != 0 ? "the connection to the compositor failed: " + ErrorWithLimit(failed)
                          : "the compositor offers no shared memory (wl_shm)";
      return false;
    }
    // Buffer scale came with version 3 of the surface, damage in buffer pixels with 4.
    const uint32_t version = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_));
    if (version < WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION && scale_ != 1) {
      width_ /= scale_;
      height_ /= scale_;
      scale_ = 1;
    }
    damageInBuffer_ = version >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
    ring_ = BufferRing(width_, height_, scale_);
    // Two at most, and their listeners point into the vector: it never moves.
    buffers_.reserve(2);
    return AddBuffer(error);
  }

  int Scale() const override { return scale_; }

  PixelView Lend() override {
    std::optional<size_t> b = FreeBuffer(ring_.Newest().Data);
    // Held both: the compositor lets one go once it has taken the other, unless it
    // shows nothing of the window; a wait that came to nothing is not waited
    // again until a buffer comes back.
    if (!b && !starved_ && WaitForRelease()) b = FreeBuffer(ring_.Newest().Data);
    starved_ = !b;
    if (!b) return {};
    return ring_.Lend(*b);
  }

  void Present(const PixelView& frame, const std::vector<TRect>& rects) override {
    // Composed in place in the buffer lent, that buffer holds the whole frame.
    if (const std::optional<size_t> own = ring_.Presented(frame, rects)) {
      Attach(*own);
      return;
    }
    Show();
  }

  void Flush() override {
    if (!ring_.Damage().empty()) Show();
  }

  void Commit() override {
    if (!ring_.Damage().empty()) {
      Show();
      if (!ring_.Damage().empty()) return;
    }
    if (!holdsFrame_) return;
    wl_surface_commit(surface_);
    wl_display_flush(display_);
  }

  bool HoldsFrame() const override { return holdsFrame_; }

 private:
  // A buffer's protocol object and mapping; its pixels and bookkeeping are the
  // ring's entry `index`.
  struct Buffer {
    ShmBuffers* frame = nullptr;
    size_t index = 0;
    wl_buffer* buffer = nullptr;
    size_t bytes = 0;
  };

  bool AddBuffer(std::string& error) {
    const int stride = width_ * 4;
    const size_t bytes = static_cast<size_t>(stride) * height_;
    const int fd = memfd_create("quillock-buffer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
      error = "no shared memory for the frame: " + ErrorWithLimit(errno);
      if (fd >= 0) close(fd);
      return false;
    }
    // The compositor maps it too: it may never shrink under it.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
      error = "no shared memory for the frame: " + ErrorWithLimit(errno);
      close(fd);
      return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<int32_t>(bytes));
    // Our pixels are 0x00RRGGBB words: the compositor's XRGB8888.
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width_, height_, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    buffers_.push_back(Buffer{this, ring_.Add(static_cast<Pixel*>(pixels)), buffer, bytes});
    wl_buffer_add_listener(buffer, &kBufferListener, &buffers_.back());
    return true;
  }

  // A buffer the compositor does not hold, after the releases that came in: the
  // one with those pixels where it is free (the second is made when the first is
  // held).
  std::optional<size_t> FreeBuffer(const Pixel* preferred = nullptr) {
    wl_display_dispatch_queue_pending(display_, queue_);
    if (std::optional<size_t> free = ring_.Free(preferred)) return free;
    if (buffers_.size() < 2) {
      std::string error;
      if (AddBuffer(error)) return buffers_.back().index;
    }
    return std::nullopt;
  }

  // Reads the display until a buffer of ours is released, at most kReleaseWaitMs;
  // what comes in for SDL waits in its own queue. False when none was.
  bool WaitForRelease() {
    const Uint64 deadline = SDL_GetTicks64() + kReleaseWaitMs;
    while (!ring_.AnyFree()) {
      if (wl_display_prepare_read_queue(display_, queue_) != 0) {
        if (wl_display_dispatch_queue_pending(display_, queue_) < 0) return false;
        continue;
      }
      wl_display_flush(display_);
      const Uint64 now = SDL_GetTicks64();
      pollfd ready{wl_display_get_fd(display_), POLLIN, 0};
      if (now >= deadline || poll(&ready, 1, static_cast<int>(deadline - now)) <= 0) {
        wl_display_cancel_read(display_);
        return false;
      }
      if (wl_display_read_events(display_) < 0 || wl_display_dispatch_queue_pending(display_, queue_) < 0) return false;
    }
    return true;
  }

  // Attaches buffer i with every change since the last commit.
  void Attach(size_t i) {
    wl_surface_attach(surface_, buffers_[i].buffer, 0, 0);
    wl_surface_set_buffer_scale(surface_, scale_);
    for (const TRect& r : ring_.Damage()) {
      if (damageInBuffer_)
        wl_surface_damage_buffer(surface_, r.Left, r.Top, r.Width(), r.Height());
      else  // in the compositor's units, outward
        wl_surface_damage(surface_, r.Left / scale_, r.Top / scale_, (r.Right + scale_ - 1) / scale_ - r.Left / scale_,
                          (r.Bottom + scale_ - 1) / scale_ - r.Top / scale_);
    }
    ring_.Attached(i);
    wl_surface_commit(surface_);
    wl_display_flush(display_);
    if (!holdsFrame_) TakeFirstAnswer();
    holdsFrame_ = true;
  }

  // The compositor answers the first frame with a new state of the window (it
  // takes the focus as it maps), and the title bar (libdecor) redraws for it,
  // letting go of its pictures that the compositor has not yet read. Were that to
  // reach the compositor apart from our next commit, which brings the new ones,
  // a repaint between the two would show the decoration without its pictures (a
  // black window under a GL compositor). So the answer is read at once, the title
  // bar redrawn, and the frame committed again in the same message.
  void TakeFirstAnswer() {
    bool answered = false;
    wl_callback* sync = wl_display_sync(wrapper_);
    static const wl_callback_listener kListener{
        [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }};
    wl_callback_add_listener(sync, &kListener, &answered);
    const Uint64 deadline = SDL_GetTicks64() + kReleaseWaitMs;
    while (!answered) {
      if (wl_display_prepare_read_queue(display_, queue_) != 0) {
        if (wl_display_dispatch_queue_pending(display_, queue_) < 0) break;
        continue;
      }
      wl_display_flush(display_);
      const Uint64 now = SDL_GetTicks64();
      pollfd ready{wl_display_get_fd(display_), POLLIN, 0};
      if (now >= deadline || poll(&ready, 1, static_cast<int>(deadline - now)) <= 0) {
        wl_display_cancel_read(display_);
        break;
      }
      if (wl_display_read_events(display_) < 0 || wl_display_dispatch_queue_pending(display_, queue_) < 0) break;
    }
    wl_callback_destroy(sync);
    if (!answered) return;
    wl_display_dispatch_pending(display_);
    wl_surface_commit(surface_);
    wl_display_flush(display_);
  }

  // A frame composed apart: copied into a free buffer with what that missed, or
  // left waiting while the compositor holds both.
  void Show() {
    if (ring_.Damage().empty() || ring_.Newest().Empty()) return;
    const std::optional<size_t> b = FreeBuffer();
    if (!b) return;
    ring_.Fill(*b);
    Attach(*b);
  }

  static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* self = static_cast<ShmBuffers*>(data);
    if (self->shm_ == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0)
      self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
  static void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
  static void OnRelease(void* data, wl_buffer*) {
    const auto* b = static_cast<const Buffer*>(data);
    b->frame->ring_.Released(b->index);
  }

  static constexpr wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};
  static constexpr wl_buffer_listener kBufferListener{OnRelease};

  wl_display* display_;
  wl_surface* surface_;
  int width_;
  int height_;
  int scale_;
  bool damageInBuffer_ = true;
  wl_event_queue* queue_ = nullptr;
  wl_display* wrapper_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_shm* shm_ = nullptr;
  BufferRing ring_;
  std::vector<Buffer> buffers_;
  bool holdsFrame_ = false;
  // A wait for a release came to nothing, and no buffer has come back since.
  bool starved_ = false;
};

// What SDL reads of a Vulkan loader before it makes a window for Vulkan: the
// instance's extensions, of which it wants the two that make surfaces.
struct VulkanExtension {
  char name[256];
  uint32_t version;
};
constexpr int32_t kVulkanSuccess = 0;
constexpr int32_t kVulkanIncomplete = 5;

int32_t TellSurfaceExtensions(const char* layer, uint32_t* count, VulkanExtension* properties) {
  static constexpr const char* kNames[] = {"VK_KHR_surface", "VK_KHR_wayland_surface"};
  constexpr uint32_t kCount = 2;
  if (layer != nullptr || count == nullptr) return kVulkanSuccess;
  if (properties == nullptr) {
    *count = kCount;
    return kVulkanSuccess;
  }
  const uint32_t told = std::min(*count, kCount);
  for (uint32_t i = 0; i < told; ++i) {
    VulkanExtension& e = properties[i];
    std::memset(&e, 0, sizeof e);
    std::strncpy(e.name, kNames[i], sizeof e.name - 1);
    e.version = 1;
  }
  *count = told;
  return told < kCount ? kVulkanIncomplete : kVulkanSuccess;
}

}  // namespace

// The loader's one exported entry point, found by SDL in this program (the
// link exports it, see CMakeLists.txt). It answers for the extension list only.
extern "C" __attribute__((visibility("default"))) void (*vkGetInstanceProcAddr(void*, const char* name))() {
  if (name != nullptr && std::strcmp(name, "vkEnumerateInstanceExtensionProperties") == 0)
    return reinterpret_cast<void (*)()>(&TellSurfaceExtensions);
  return nullptr;
}

bool PrepareBareSurface() {
  // "" names this program itself to the dynamic loader.
  return SDL_Vulkan_LoadLibrary("") == 0;
}

void BareSurfaceDone() { SDL_Vulkan_UnloadLibrary(); }

std::string SharedMemoryPastFileLimit(int width, int height, int scale) {
  rlimit fileSize{};
  if (getrlimit(RLIMIT_FSIZE, &fileSize) != 0 || fileSize.rlim_cur == RLIM_INFINITY) return {};
  // The title bar's library draws the bar and the shadow round the window in one
  // buffer: 24 pixels of shadow on each side and a bar 24 high. Ours is the window.
  const uint64_t pixel = 4ull * static_cast<uint64_t>(scale) * static_cast<uint64_t>(scale);
  const uint64_t ours = pixel * static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  const uint64_t bar = pixel * static_cast<uint64_t>(width + 48) * static_cast<uint64_t>(height + 72);
  const uint64_t largest = std::max(ours, bar);
  if (largest <= fileSize.rlim_cur) return {};
  return "its shared memory takes files of up to " + std::to_string(largest / 1024) +
         " KB, past the limit of a file's size (ulimit -f: " + std::to_string(fileSize.rlim_cur / 1024) + " KB)";
}

std::unique_ptr<WaylandBuffers> WaylandBuffers::Create(SDL_Window* window, int width, int height, int scale,
                                                       std::string& error) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
      info.info.wl.display == nullptr || info.info.wl.surface == nullptr) {
    error = "the window has no Wayland surface";
    return nullptr;
  }
  auto frame = std::make_unique<ShmBuffers>(info.info.wl.display, info.info.wl.surface, width, height, scale);
  if (!frame->Start(error)) return nullptr;
  return frame;
}
