// The floor the game is measured against: what any SDL2 program with a line of text
// pays to open a window surface of the game's size and show its first frame. Like
// the game it starts SDL's X11 input method with an empty compose table, and it
// starts its text stack before the first frame: fontconfig matches one face, SDL2_ttf
// opens it and draws one line into the frame. QUILLOCK_SCALE=2 makes the window and
// the text twice the size, as the game's.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

constexpr int kFloorWidth = 976;
constexpr int kFloorHeight = 662;

// 2 when QUILLOCK_SCALE says 2, else 1.
inline int FloorScale() {
  const char* s = std::getenv("QUILLOCK_SCALE");
  return s != nullptr && std::strcmp(s, "2") == 0 ? 2 : 1;
}

// Matches, opens and draws one line of a level title's font at its spot on the
// ladder. False when the text stack cannot start or has no face.
inline bool DrawFloorText(SDL_Surface* surface, int scale, const char* caption) {
  if (TTF_Init() != 0 || FcInit() != FcTrue) {
    std::fprintf(stderr, "%s: cannot start the text libraries\n", caption);
    return false;
  }
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Arial Black"));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FcChar8* file = nullptr;
  std::string path;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
    path = reinterpret_cast<const char*>(file);
  if (match != nullptr) FcPatternDestroy(match);
  TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), 21 * scale);
  if (font == nullptr) {
    std::fprintf(stderr, "%s: no face for the text\n", caption);
    return false;
  }
  SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Level 1", SDL_Color{255, 255, 255, 255});
  if (text != nullptr) {
    SDL_Rect at{(748 + 64) * scale, (8 + 456 + 69) * scale, 0, 0};
    SDL_BlitSurface(text, nullptr, surface, &at);
    SDL_FreeSurface(text);
  }
  TTF_CloseFont(font);
  return true;
}

// Opens the window, fills it, draws its line of text and shows it whole: the first
// frame. Null on failure.
inline SDL_Window* OpenFloorWindow(const char* caption) {
  const int scale = FloorScale();
  // The same kind of window surface as the game's: plain shared memory, no renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The game reads keys, not text: its input method starts with no compose sequences.
  const char* compose = std::getenv("XCOMPOSEFILE");
  const std::string saved = compose != nullptr ? compose : "";
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  const int started = SDL_Init(SDL_INIT_VIDEO);
  if (compose != nullptr)
    setenv("XCOMPOSEFILE", saved.c_str(), 1);
  else
    unsetenv("XCOMPOSEFILE");
  if (started != 0) {
    std::fprintf(stderr, "%s: %s\n", caption, SDL_GetError());
    return nullptr;
  }
  SDL_Window* window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kFloorWidth * scale,
                                        kFloorHeight * scale, SDL_WINDOW_SHOWN);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) {
    std::fprintf(stderr, "%s: %s\n", caption, SDL_GetError());
    SDL_Quit();
    return nullptr;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (!DrawFloorText(surface, scale, caption)) {
    SDL_Quit();
    return nullptr;
  }
  SDL_UpdateWindowSurface(window);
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
