// The floor the game is measured against: what any SDL2 program pays to open a
// 976 x 662 window surface like the game's and show it, with the text libraries
// loaded and started once the first frame is out (a program with text cannot do
// without them; no face is opened).
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>

constexpr int kFloorWidth = 976;
constexpr int kFloorHeight = 662;

// Opens the window, fills it and shows it whole: the first frame. Null on failure.
inline SDL_Window* OpenFloorWindow(const char* caption) {
  // The same kind of window surface as the game's: plain shared memory, no renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "%s: %s\n", caption, SDL_GetError());
    return nullptr;
  }
  SDL_Window* window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kFloorWidth,
                                        kFloorHeight, SDL_WINDOW_SHOWN);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) {
    std::fprintf(stderr, "%s: %s\n", caption, SDL_GetError());
    SDL_Quit();
    return nullptr;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window);
  if (TTF_Init() != 0 || FcInit() != FcTrue) {
    std::fprintf(stderr, "%s: cannot start the text libraries\n", caption);
    return nullptr;
  }
  return window;
}

// True for the events that end the program.
inline bool IsQuit(const SDL_Event& e) {
  return e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
}

// A window the desktop uncovered shows what its surface holds.
inline void ShowAgainIfExposed(SDL_Window* window, const SDL_Event& e) {
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) SDL_UpdateWindowSurface(window);
}
