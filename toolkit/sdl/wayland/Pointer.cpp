/*
 * Keeps a cursor image on a surface of our own while the seat's pointer is over the window's
 * surface. Start binds the globals on a private event queue. The enter and leave handlers run only
 * when that queue is dispatched, and an enter just records its serial and marks the cursor as due.
 * Pumped, called after SDL has read the connection, dispatches the queue and then applies what is
 * due, while Show and Resize apply at once if the pointer is inside. Images are made on first use
 * and kept by id until Resize or destruction.
 */
#include "toolkit/sdl/wayland/Pointer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// The theme's names for the two shapes, the usual first.
const char* const kArrowNames[] = {"left_ptr", "default", "arrow"};
const char* const kHandNames[] = {"pointer", "hand2", "hand1", "pointing_hand"};

// One image ready to attach: a buffer of w x h pixels and its hot spot in pixels.
struct Image {
  // Null marks an image that could not be made; ImageFor neither stores nor returns such a one.
  wl_buffer* Buffer = nullptr;
  int Width = 0;
  int Height = 0;
  int HotX = 0;
  int HotY = 0;
  // A picture's own memory (the theme's images are the theme's).
  void* Pixels = nullptr;
  // The mapping's length for munmap, four bytes a pixel: 32 x 32 makes 4096. It stays 0 for the
  // theme's images.
  size_t Bytes = 0;
};

class Pointer : public WaylandPointer {
 public:
  Pointer(wl_display* display, wl_surface* window, int size, int scale)
      : display_(display), window_(window), size_(size), scale_(scale) {}
  Pointer(const Pointer&) = delete;
  Pointer& operator=(const Pointer&) = delete;

  // Each member is tested because Start may have stopped halfway. The queue goes last, since the
  // objects attached to it must be gone before it.
  ~Pointer() override {
    DropImages();
    if (cursor_ != nullptr) wl_surface_destroy(cursor_);
    if (pointer_ != nullptr) wl_pointer_destroy(pointer_);
    if (seat_ != nullptr) wl_seat_destroy(seat_);
    if (shm_ != nullptr) wl_shm_destroy(shm_);
    if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
    if (registry_ != nullptr) wl_registry_destroy(registry_);
    if (wrapper_ != nullptr) wl_proxy_wrapper_destroy(wrapper_);
    if (queue_ != nullptr) wl_event_queue_destroy(queue_);
  }

  // The seat, its pointer and the shared memory, on a queue of our own that SDL
  // never dispatches.
  bool Start() {
    queue_ = wl_display_create_queue(display_);
    wrapper_ = queue_ != nullptr ? static_cast<wl_display*>(wl_proxy_create_wrapper(display_)) : nullptr;
    if (wrapper_ == nullptr) return false;
    // Objects made through the wrapper inherit its queue, so no event of theirs can slip into the
    // default queue first, and display_ itself stays on the queue SDL uses.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_), queue_);
    registry_ = wl_display_get_registry(wrapper_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The globals, then the seat's capabilities.
    if (wl_display_roundtrip_queue(display_, queue_) < 0 || compositor_ == nullptr || shm_ == nullptr ||
        seat_ == nullptr || wl_display_roundtrip_queue(display_, queue_) < 0)
      return false;
    cursor_ = wl_compositor_create_surface(compositor_);
    return cursor_ != nullptr;
  }

  // The look's picture is borrowed and may be read much later, at an enter or a Resize, so it must
  // stay alive at the same address. An id already in images_ is shown from there without reading
  // the look again, so an id has to mean the same image until Resize.
  void Show(int id, const PointerLook& look) override {
    shownId_ = id;
    shown_ = look;
    if (inside_) Apply();
  }

  // The scale must be at least 1, as Apply divides by it.
  void Resize(int size, int scale) override {
    if (size == size_ && scale == scale_) return;
    // The images on the cursor surface stay until the new one is attached.
    std::map<int, Image> old;
    // With the map empty and the theme null, Apply below has to make the image again at the new
    // size instead of finding the old one.
    old.swap(images_);
    wl_cursor_theme* oldTheme = theme_;
    theme_ = nullptr;
    size_ = size;
    scale_ = scale;
    if (inside_ && shownId_ != 0) Apply();
    for (auto& [id, image] : old) FreePicture(image);
    if (oldTheme != nullptr) wl_cursor_theme_destroy(oldTheme);
  }

  void Pumped() override {
    // Runs the handlers for events already read into our queue; it neither reads the connection
    // nor blocks.
    wl_display_dispatch_queue_pending(display_, queue_);
    // An enter and a leave in one batch leave due_ set but inside_ false, so nothing is set until
    // the next enter brings a fresh serial.
    if (due_ && inside_) Apply();
  }

 private:
  // Sets the cursor surface with the shown image over the window.
  void Apply() {
    // Cleared before the image is sought, so one that fails is not tried again at every pump, only
    // at the next Show, Resize or enter.
    due_ = false;
    const Image* image = ImageFor(shownId_, shown_);
    if (image == nullptr || pointer_ == nullptr) return;
    // At the window's scale where the image divides by it; else as it is.
    const int k = image->Width % scale_ == 0 && image->Height % scale_ == 0 ? scale_ : 1;
    // Hot spot and damage are in surface units. At scale 2 a 48 x 48 image with its hot spot at
    // 10,6 gives k = 2, hot spot 5,3 and damage 24 x 24; a 25 pixel wide one gives k = 1, because
    // a buffer's size must be a multiple of its scale.
    wl_pointer_set_cursor(pointer_, enterSerial_, cursor_, image->HotX / k, image->HotY / k);
    wl_surface_set_buffer_scale(cursor_, k);
    wl_surface_attach(cursor_, image->Buffer, 0, 0);
    wl_surface_damage(cursor_, 0, 0, image->Width / k, image->Height / k);
    // Scale, buffer and damage are pending until this commit, which makes them take effect
    // together.
    wl_surface_commit(cursor_);
    wl_display_flush(display_);
  }

  // The pointer returned leads into a std::map, so adding other images does not move it.
  const Image* ImageFor(int id, const PointerLook& look) {
    if (auto it = images_.find(id); it != images_.end()) return &it->second;
    Image image = look.Picture != nullptr ? Picture(*look.Picture) : Themed(look.Shape);
    if (image.Buffer == nullptr) return nullptr;
    return &images_.emplace(id, image).first->second;
  }

  Image Themed(TCursor shape) {
    if (theme_ == nullptr) {
      const char* name = std::getenv("XCURSOR_THEME");
      // A null name loads the default theme; an empty XCURSOR_THEME counts as unset.
      theme_ = wl_cursor_theme_load(name != nullptr && *name != '\0' ? name : nullptr, size_, shm_);
      if (theme_ == nullptr) return {};
    }
    wl_cursor* cursor = nullptr;
    if (shape == crHandPoint)
      for (const char* name : kHandNames)
        if (cursor == nullptr) cursor = wl_cursor_theme_get_cursor(theme_, name);
    // Also the fallback for a hand the theme lacks; once a cursor is found the remaining names are
    // skipped.
    for (const char* name : kArrowNames)
      if (cursor == nullptr) cursor = wl_cursor_theme_get_cursor(theme_, name);
    if (cursor == nullptr || cursor->image_count == 0) return {};
    // Only the first frame of an animated cursor is used. Its size is read from the image, as the
    // theme may have no image of exactly size_.
    wl_cursor_image* first = cursor->images[0];
    Image image;
    image.Buffer = wl_cursor_image_get_buffer(first);
    image.Width = static_cast<int>(first->width);
    image.Height = static_cast<int>(first->height);
    image.HotX = static_cast<int>(first->hotspot_x);
    image.HotY = static_cast<int>(first->hotspot_y);
    return image;
  }

  // The program's picture in shared memory: black and white, the rest clear
  // (an inverting pixel, which Wayland cannot show, black).
  Image Picture(const CursorImage& picture) {
    Image image;
    image.Width = picture.Width;
    image.Height = picture.Height;
    image.HotX = picture.HotX;
    image.HotY = picture.HotY;
    image.Bytes = static_cast<size_t>(picture.Width) * picture.Height * 4;
    const int fd = memfd_create("quillock-cursor", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(image.Bytes)) != 0) {
      if (fd >= 0) close(fd);
      return {};
    }
    void* pixels = mmap(nullptr, image.Bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
      close(fd);
      return {};
    }
    image.Pixels = pixels;
    auto* argb = static_cast<uint32_t*>(pixels);
    // Bounded by both sizes; pixels the picture does not supply stay 0, which is clear, as a new
    // memfd is zero-filled.
    for (size_t i = 0; i < picture.Pixels.size() && i < image.Bytes / 4; ++i) {
      const uint8_t p = picture.Pixels[i];
      argb[i] = p == 2 ? 0xFFFFFFFFu : (p == 1 || p == 3) ? 0xFF000000u : 0u;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<int32_t>(image.Bytes));
    image.Buffer =
        wl_shm_pool_create_buffer(pool, 0, image.Width, image.Height, image.Width * 4, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    // The mapping and the compositor's pool outlive the descriptor, and the buffer outlives the
    // pool object.
    close(fd);
    return image;
  }

  // Pixels tells who owns the buffer. The fields are not reset, so callers drop the image right
  // after.
  static void FreePicture(Image& image) {
    if (image.Pixels == nullptr) return;  // the theme's
    wl_buffer_destroy(image.Buffer);
    munmap(image.Pixels, image.Bytes);
  }

  void DropImages() {
    for (auto& [id, image] : images_) FreePicture(image);
    images_.clear();
    if (theme_ != nullptr) wl_cursor_theme_destroy(theme_);
    theme_ = nullptr;
  }

  static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* self = static_cast<Pointer*>(data);
    if (self->compositor_ == nullptr && std::strcmp(interface, wl_compositor_interface.name) == 0) {
      // Version 3 brings the buffer scale that Apply sets; surfaces inherit the version bound
      // here.
      self->compositor_ = static_cast<wl_compositor*>(
          wl_registry_bind(registry, name, &wl_compositor_interface, std::min<uint32_t>(version, 3)));
    } else if (self->shm_ == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0) {
      self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (self->seat_ == nullptr && std::strcmp(interface, wl_seat_interface.name) == 0) {
      // Version 1: enter, leave, motion, button and axis are all its pointer tells.
      self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
      // Added in the same dispatch as the bind, before the capabilities can arrive; Start's second
      // roundtrip waits for them.
      wl_seat_add_listener(self->seat_, &kSeatListener, self);
    }
  }
  static void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

  static void OnCapabilities(void* data, wl_seat* seat, uint32_t caps) {
    auto* self = static_cast<Pointer*>(data);
    const bool has = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (has && self->pointer_ == nullptr) {
      self->pointer_ = wl_seat_get_pointer(seat);
      wl_pointer_add_listener(self->pointer_, &kPointerListener, self);
    } else if (!has && self->pointer_ != nullptr) {
      wl_pointer_destroy(self->pointer_);
      self->pointer_ = nullptr;
      // A pointer that is gone sends no leave, so the flag is cleared here.
      self->inside_ = false;
    }
  }
  static void OnName(void*, wl_seat*, const char*) {}

  static void OnEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t, wl_fixed_t) {
    auto* self = static_cast<Pointer*>(data);
    if (surface != self->window_) return;
    // Setting a cursor needs the serial of the latest enter; entering another surface, such as the
    // title bar, leaves it alone.
    self->enterSerial_ = serial;
    self->inside_ = true;
    // Set once SDL has hidden its own for the same enter.
    self->due_ = true;
  }
  static void OnLeave(void* data, wl_pointer*, uint32_t, wl_surface* surface) {
    auto* self = static_cast<Pointer*>(data);
    if (surface == self->window_) self->inside_ = false;
  }
  // Empty rather than null, because libwayland aborts when an event meets a null handler.
  static void OnMotion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}
  static void OnButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {}
  static void OnAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}

  // libwayland keeps the address of a listener, not a copy, so these are static.
  static constexpr wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};
  static constexpr wl_seat_listener kSeatListener{OnCapabilities, OnName};
  // A pointer of version 1 tells no more than these.
  static constexpr wl_pointer_listener kPointerListener{.enter = OnEnter,
                                                        .leave = OnLeave,
                                                        .motion = OnMotion,
                                                        .button = OnButton,
                                                        .axis = OnAxis,
                                                        .frame = nullptr,
                                                        .axis_source = nullptr,
                                                        .axis_stop = nullptr,
                                                        .axis_discrete = nullptr,
                                                        .axis_value120 = nullptr};

  // Borrowed, like window_: neither is destroyed here, and both must outlive this object.
  wl_display* display_;
  wl_surface* window_;
  int size_;
  int scale_;
  wl_event_queue* queue_ = nullptr;
  wl_display* wrapper_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  wl_surface* cursor_ = nullptr;
  wl_cursor_theme* theme_ = nullptr;
  std::map<int, Image> images_;
  int shownId_ = 0;
  PointerLook shown_;
  uint32_t enterSerial_ = 0;
  bool inside_ = false;
  bool due_ = false;
};

}  // namespace

int WaylandPointerSize(int scale) {
  if (const char* text = std::getenv("XCURSOR_SIZE"); text != nullptr) {
    // The variable is taken as pixels, not multiplied by the scale: 48 gives 48 at scale 1 or 2.
    // Text without a leading number reads as 0 and falls through to 24 a unit, 48 at scale 2.
    const long value = std::strtol(text, nullptr, 10);
    if (value > 0 && value < 1024) return static_cast<int>(value);
  }
  return 24 * std::max(scale, 1);
}

std::unique_ptr<WaylandPointer> WaylandPointer::Create(wl_display* display, wl_surface* window, int size, int scale) {
  if (display == nullptr || window == nullptr) return nullptr;
  auto pointer = std::make_unique<Pointer>(display, window, size, std::max(scale, 1));
  // On failure the destructor releases whatever Start had made.
  if (!pointer->Start()) return nullptr;
  return pointer;
}
