#include "toolkit/sdl/Scale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int XftDpi() {
  // The desktop's settings live in the root window's RESOURCE_MANAGER text, one
  // "name:\tvalue" a line. A connection of our own, before any window.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 0;
  int dpi = 0;
  if (const char* resources = XResourceManagerString(display)) {
    const std::string text = resources;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(at, end - at);
      at = end + 1;
      const std::string key = "Xft.dpi:";
      if (line.compare(0, key.size(), key) != 0) continue;
      dpi = static_cast<int>(std::lround(std::strtod(line.c_str() + key.size(), nullptr)));
    }
  }
  XCloseDisplay(display);
  return dpi;
}

namespace {

// The outputs' scales, as they are told to one connection.
struct OutputScales {
  std::vector<wl_output*> outputs;
  int largest = 0;

  static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    // Version 2 tells the scale.
    if (std::strcmp(interface, wl_output_interface.name) != 0 || version < WL_OUTPUT_SCALE_SINCE_VERSION) return;
    auto* self = static_cast<OutputScales*>(data);
    auto* output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    wl_output_add_listener(output, &kOutputListener, self);
    self->outputs.push_back(output);
  }
  static void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
  static void OnGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                         int32_t) {}
  static void OnMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
  static void OnDone(void*, wl_output*) {}
  static void OnText(void*, wl_output*, const char*) {}
  static void OnScale(void* data, wl_output*, int32_t factor) {
    auto* self = static_cast<OutputScales*>(data);
    self->largest = std::max(self->largest, static_cast<int>(factor));
  }

  static constexpr wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};
  static constexpr wl_output_listener kOutputListener{OnGeometry, OnMode, OnDone, OnScale, OnText, OnText};
};

}  // namespace

std::optional<int> WaylandOutputScale() {
  // SDL 2 tells no output's scale (its display modes and bounds are alike in the
  // compositor's units), and it lends its own connection only with a window.
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return std::nullopt;
  OutputScales scales;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &OutputScales::kRegistryListener, &scales);
  // The first round trip brings the globals, the second what the outputs say.
  const bool told = wl_display_roundtrip(display) >= 0 && wl_display_roundtrip(display) >= 0;
  for (wl_output* output : scales.outputs) wl_output_destroy(output);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!told || scales.largest < 1) return std::nullopt;
  return scales.largest;
}
