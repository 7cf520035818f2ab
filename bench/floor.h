/* The floor the game is measured against: what a plain SDL2 program with a line of
 * text pays to open a window of the game's size and show its first frame, doing
 * what the game does and no more. It starts SDL with an empty compose table (the
 * game reads keys, not text) and, where no session bus is there, with D-Bus told
 * so, rather than have libdbus launch one; it opens its one face straight from its
 * file, as the game opens its faces, with no fontconfig, and draws one line of it
 * into the frame. On X11 the frame is SDL's plain shared-memory window surface; on
 * Wayland, as the game's, one shared-memory buffer of its own on the window's bare
 * surface (SDL's decorations included). QUILLOCK_SCALE=2 makes the frame and the
 * text twice the size, as the game's.
 *
 * Written in the subset of C that is also C++, so that the same floor can be built
 * both ways: as C, and as C++ to show what the C++ runtime alone costs. */
#pragma once

/* memfd_create */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <SDL.h>
#include <SDL_syswm.h>
#include <SDL_ttf.h>
#include <SDL_vulkan.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wayland-client.h>

#ifdef __cplusplus
#define FLOOR_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define FLOOR_EXPORT __attribute__((visibility("default")))
#endif

enum { kFloorWidth = 976, kFloorHeight = 662 };

/* The face of the ladder's level title ("Arial Black", bold), which the game finds
 * at this file. */
static const char* const kFloorFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

/* The frame: SDL's window surface on X11, the buffer on Wayland. */
typedef struct FloorFrame {
  SDL_Window* window;
  SDL_Surface* pixels;
  int scale;
  /* Wayland only. */
  struct wl_display* display;
  struct wl_surface* surface;
  struct wl_shm* shm;
  struct wl_buffer* buffer;
} FloorFrame;

/* 2 when QUILLOCK_SCALE says 2, else 1. */
static int FloorScale(void) {
  const char* s = getenv("QUILLOCK_SCALE");
  return s != NULL && strcmp(s, "2") == 0 ? 2 : 1;
}

/* True when a session bus is there to be reached: an address is set, or the
 * user's bus socket exists. */
static int FloorSessionBus(void) {
  const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != NULL && address[0] != '\0') return 1;
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime == NULL || runtime[0] == '\0') return 0;
  char socket[4096];
  snprintf(socket, sizeof socket, "%s/bus", runtime);
  struct stat st;
  return stat(socket, &st) == 0 && S_ISSOCK(st.st_mode);
}

/* What SDL reads of a Vulkan loader before it makes a bare Wayland surface (a
 * window "for Vulkan"): the two surface extensions. No Vulkan is ever used. */
typedef struct FloorVulkanExtension {
  char name[256];
  uint32_t version;
} FloorVulkanExtension;

static int32_t FloorTellExtensions(const char* layer, uint32_t* count, FloorVulkanExtension* properties) {
  static const char* const names[] = {"VK_KHR_surface", "VK_KHR_wayland_surface"};
  if (layer != NULL || count == NULL) return 0;
  if (properties == NULL) {
    *count = 2;
    return 0;
  }
  const uint32_t told = *count < 2 ? *count : 2;
  for (uint32_t i = 0; i < told; ++i) {
    memset(&properties[i], 0, sizeof properties[i]);
    strncpy(properties[i].name, names[i], sizeof properties[i].name - 1);
    properties[i].version = 1;
  }
  *count = told;
  return told < 2 ? 5 : 0; /* VK_INCOMPLETE, VK_SUCCESS */
}

typedef void (*FloorVoidFunction)(void);

FLOOR_EXPORT FloorVoidFunction vkGetInstanceProcAddr(void* instance, const char* name) {
  (void)instance;
  if (name != NULL && strcmp(name, "vkEnumerateInstanceExtensionProperties") == 0)
    return (FloorVoidFunction)FloorTellExtensions;
  return NULL;
}

static void FloorOnGlobal(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                          uint32_t version) {
  (void)version;
  FloorFrame* frame = (FloorFrame*)data;
  if (frame->shm == NULL && strcmp(interface, wl_shm_interface.name) == 0)
    frame->shm = (struct wl_shm*)wl_registry_bind(registry, name, &wl_shm_interface, 1);
}

static void FloorOnGlobalRemove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

/* One shared-memory buffer of the frame's size for the window's surface. Zero
 * when the compositor offers none. */
static int FloorWaylandBuffer(FloorFrame* frame, int width, int height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(frame->window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) return 0;
  frame->display = info.info.wl.display;
  frame->surface = info.info.wl.surface;
  static const struct wl_registry_listener listener = {FloorOnGlobal, FloorOnGlobalRemove};
  struct wl_registry* registry = wl_display_get_registry(frame->display);
  wl_registry_add_listener(registry, &listener, frame);
  wl_display_roundtrip(frame->display);
  wl_registry_destroy(registry);
  if (frame->shm == NULL) return 0;
  const int stride = width * 4;
  const size_t bytes = (size_t)stride * (size_t)height;
  const int fd = memfd_create("floor-frame", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, (off_t)bytes) != 0) return 0;
  void* pixels = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    close(fd);
    return 0;
  }
  struct wl_shm_pool* pool = wl_shm_create_pool(frame->shm, fd, (int32_t)bytes);
  frame->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  frame->pixels = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, stride, SDL_PIXELFORMAT_RGB888);
  return frame->pixels != NULL;
}

/* Shows the given rectangles of the frame (frame pixels; all of it for NULL). */
static void FloorShow(FloorFrame* frame, const SDL_Rect* rects, int count) {
  if (frame->buffer == NULL) {
    if (rects == NULL)
      SDL_UpdateWindowSurface(frame->window);
    else
      SDL_UpdateWindowSurfaceRects(frame->window, rects, count);
    return;
  }
  wl_surface_attach(frame->surface, frame->buffer, 0, 0);
  wl_surface_set_buffer_scale(frame->surface, frame->scale);
  if (rects == NULL) wl_surface_damage_buffer(frame->surface, 0, 0, frame->pixels->w, frame->pixels->h);
  for (int i = 0; rects != NULL && i < count; ++i)
    wl_surface_damage_buffer(frame->surface, rects[i].x, rects[i].y, rects[i].w, rects[i].h);
  wl_surface_commit(frame->surface);
  wl_display_flush(frame->display);
}

/* Opens the level title's face and draws one line of it at its spot on the
 * ladder. Zero when the text library cannot start or the face cannot be opened. */
static int FloorDrawText(SDL_Surface* pixels, int scale, const char* caption) {
  if (TTF_Init() != 0) {
    fprintf(stderr, "%s: cannot start the text library\n", caption);
    return 0;
  }
  TTF_Font* font = TTF_OpenFont(kFloorFace, 21 * scale);
  if (font == NULL) {
    fprintf(stderr, "%s: cannot open %s\n", caption, kFloorFace);
    return 0;
  }
  SDL_Color white = {255, 255, 255, 255};
  SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Level 1", white);
  if (text != NULL) {
    SDL_Rect at = {(748 + 64) * scale, (8 + 456 + 69) * scale, 0, 0};
    SDL_BlitSurface(text, NULL, pixels, &at);
    SDL_FreeSurface(text);
  }
  TTF_CloseFont(font);
  return 1;
}

/* Starts SDL's video as the game does. Zero on failure. */
static int FloorStartVideo(const char* caption) {
  /* The same kind of window surface as the game's on X11: plain shared memory. */
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const int bus = FloorSessionBus();
  if (!bus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  const char* compose = getenv("XCOMPOSEFILE");
  char saved[4096] = "";
  if (compose != NULL) snprintf(saved, sizeof saved, "%s", compose);
  /* Wayland's keyboard library refuses an empty table; X11's input method takes it. */
  const int wayland = getenv("DISPLAY") == NULL && getenv("WAYLAND_DISPLAY") != NULL;
  if (!wayland) setenv("XCOMPOSEFILE", "/dev/null", 1);
  const int started = SDL_Init(SDL_INIT_VIDEO);
  if (!wayland) {
    if (compose != NULL)
      setenv("XCOMPOSEFILE", saved, 1);
    else
      unsetenv("XCOMPOSEFILE");
  }
  if (!bus) unsetenv("DBUS_SESSION_BUS_ADDRESS");
  if (started != 0) {
    fprintf(stderr, "%s: %s\n", caption, SDL_GetError());
    return 0;
  }
  return 1;
}

/* Opens the window, fills its frame, draws the line of text and shows it whole:
 * the first frame. Zero on failure. */
static int OpenFloorWindow(FloorFrame* frame, const char* caption) {
  memset(frame, 0, sizeof *frame);
  frame->scale = FloorScale();
  if (!FloorStartVideo(caption)) return 0;
  const char* driver = SDL_GetCurrentVideoDriver();
  const int wayland = driver != NULL && strcmp(driver, "wayland") == 0;
  /* On Wayland the window keeps its size in the compositor's units at either
   * scale and its buffer has the pixels. */
  const int units = wayland ? 1 : frame->scale;
  Uint32 flags = SDL_WINDOW_SHOWN;
  const int bare = wayland && SDL_Vulkan_LoadLibrary("") == 0;
  if (bare) flags |= SDL_WINDOW_VULKAN;
  frame->window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kFloorWidth * units,
                                   kFloorHeight * units, flags);
  if (bare) SDL_Vulkan_UnloadLibrary();
  if (frame->window != NULL) {
    if (wayland) {
      if (!FloorWaylandBuffer(frame, kFloorWidth * frame->scale, kFloorHeight * frame->scale)) frame->pixels = NULL;
    } else {
      frame->pixels = SDL_GetWindowSurface(frame->window);
    }
  }
  if (frame->pixels == NULL) {
    fprintf(stderr, "%s: no frame for the window: %s\n", caption, SDL_GetError());
    SDL_Quit();
    return 0;
  }
  SDL_FillRect(frame->pixels, NULL, SDL_MapRGB(frame->pixels->format, 0, 0, 0));
  if (!FloorDrawText(frame->pixels, frame->scale, caption)) {
    SDL_Quit();
    return 0;
  }
  FloorShow(frame, NULL, 0);
  return 1;
}

/* True for the events that end the program. */
static int FloorIsQuit(const SDL_Event* e) {
  return e->type == SDL_QUIT || (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_CLOSE);
}

/* A window the desktop uncovered shows what its frame holds. */
static void FloorShowAgainIfExposed(FloorFrame* frame, const SDL_Event* e) {
  if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_EXPOSED) FloorShow(frame, NULL, 0);
}
