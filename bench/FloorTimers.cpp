// The timer floor: the bare window running the timers the settled game runs, on one
// grid, and repainting with plain fills the rectangles the settled game repaints at
// level 1: the scrolling title of the ladder panel every 100 ms and the blinking
// cards and goal every 500 ms. The two 50 ms timers of a board at rest repaint
// nothing; the 5000 ms one ticks once and stops. At scale 2 the rectangles are twice
// the size, as the game's.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/Floor.h"

namespace {

struct Timer {
  int Interval;
  int64_t Due;
  bool Once;
  bool On = true;
};

// The title's strip on the ladder panel and the title itself, in window pixels.
constexpr int kStripLeft = 748;
constexpr int kStripTop = 533;
constexpr int kStripWidth = 200;
constexpr int kTitleWidth = 84;
constexpr int kTitleHeight = 25;
// What the card blink repaints: the card strip and the goal stick.
constexpr SDL_Rect kBlink[] = {{16, 225, 693, 121}, {511, 456, 100, 100}};

}  // namespace

int main() {
  SDL_Window* window = OpenFloorWindow("floor_timers");
  if (window == nullptr) return 1;
  const int k = FloorScale();

  const int64_t start = static_cast<int64_t>(SDL_GetTicks64());
  std::vector<Timer> timers = {{50, start + 50, false},
                               {50, start + 50, false},
                               {100, start + 100, false},
                               {500, start + 500, false},
                               {5000, start + 5000, true}};
  int titleLeft = kStripWidth;  // the title's left edge on the strip
  bool lit = false;
  for (;;) {
    int64_t next = -1;
    for (const Timer& t : timers)
      if (t.On && (next < 0 || t.Due < next)) next = t.Due;
    const int64_t wait = std::max<int64_t>(0, next - static_cast<int64_t>(SDL_GetTicks64()));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(wait)) != 0) {
      if (IsQuit(e)) break;
      ShowAgainIfExposed(window, e);
      continue;
    }
    const int64_t now = static_cast<int64_t>(SDL_GetTicks64());
    std::vector<SDL_Rect> dirty;
    for (Timer& t : timers) {
      if (!t.On || t.Due > now) continue;
      t.Due += t.Interval;
      if (t.Due <= now) t.Due += ((now - t.Due) / t.Interval + 1) * t.Interval;
      if (t.Once) t.On = false;
      if (t.Interval == 100) {
        // The title steps 5 pixels left; past -100 it starts again at the right edge.
        titleLeft -= 5;
        if (titleLeft < -100) titleLeft = kStripWidth;
        const int left = std::max(0, titleLeft);
        const int right = std::min(kStripWidth, titleLeft + kTitleWidth + 5);
        if (right > left) dirty.push_back({kStripLeft + left, kStripTop, right - left, kTitleHeight});
      } else if (t.Interval == 500) {
        lit = !lit;
        dirty.insert(dirty.end(), std::begin(kBlink), std::end(kBlink));
      }
    }
    if (dirty.empty()) continue;
    for (SDL_Rect& r : dirty) r = {r.x * k, r.y * k, r.w * k, r.h * k};
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) continue;
    const Uint32 colour = lit ? SDL_MapRGB(surface->format, 250, 200, 40) : SDL_MapRGB(surface->format, 20, 60, 20);
    for (const SDL_Rect& r : dirty) SDL_FillRect(surface, &r, colour);
    SDL_UpdateWindowSurfaceRects(window, dirty.data(), static_cast<int>(dirty.size()));
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
