/* The timer floor: the bare window running the timers the settled game runs, on
 * one grid, and repainting with plain fills the rectangles the settled game
 * repaints at level 1: the scrolling title of the ladder panel every 100 ms and
 * the blinking cards and goal every 500 ms. The two 50 ms timers of a board at rest
 * repaint nothing; the 5000 ms one ticks once and stops. At scale 2 the rectangles
 * are twice the size, as the game's. */
#include "bench/floor.h"

typedef struct FloorTimer {
  int interval;
  Sint64 due;
  int once;
  int on;
} FloorTimer;

/* The title's strip on the ladder panel and the title itself, in window units. */
enum { kStripLeft = 748, kStripTop = 533, kStripWidth = 200, kTitleWidth = 84, kTitleHeight = 25 };
enum { kTimers = 5, kMostDirty = 3 };

int main(void) {
  FloorFrame frame;
  if (!OpenFloorWindow(&frame, "floor_timers")) return 1;
  const int k = frame.scale;
  /* What the card blink repaints: the card strip and the goal stick. */
  static const SDL_Rect blink[] = {{16, 225, 693, 121}, {511, 456, 100, 100}};

  const Sint64 start = (Sint64)SDL_GetTicks64();
  FloorTimer timers[kTimers] = {{50, start + 50, 0, 1},
                                {50, start + 50, 0, 1},
                                {100, start + 100, 0, 1},
                                {500, start + 500, 0, 1},
                                {5000, start + 5000, 1, 1}};
  int titleLeft = kStripWidth; /* the title's left edge on the strip */
  int lit = 0;
  for (;;) {
    Sint64 next = -1;
    for (int i = 0; i < kTimers; ++i)
      if (timers[i].on && (next < 0 || timers[i].due < next)) next = timers[i].due;
    Sint64 wait = next - (Sint64)SDL_GetTicks64();
    if (wait < 0) wait = 0;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, (int)wait) != 0) {
      if (FloorIsQuit(&e)) break;
      FloorShowAgainIfExposed(&frame, &e);
      continue;
    }
    const Sint64 now = (Sint64)SDL_GetTicks64();
    SDL_Rect dirty[kMostDirty];
    int count = 0;
    for (int i = 0; i < kTimers; ++i) {
      FloorTimer* t = &timers[i];
      if (!t->on || t->due > now) continue;
      t->due += t->interval;
      if (t->due <= now) t->due += ((now - t->due) / t->interval + 1) * t->interval;
      if (t->once) t->on = 0;
      if (t->interval == 100) {
        /* The title steps 5 pixels left; past -100 it starts again at the right edge. */
        titleLeft -= 5;
        if (titleLeft < -100) titleLeft = kStripWidth;
        const int left = titleLeft > 0 ? titleLeft : 0;
        const int right = titleLeft + kTitleWidth + 5 < kStripWidth ? titleLeft + kTitleWidth + 5 : kStripWidth;
        if (right > left) {
          SDL_Rect r = {kStripLeft + left, kStripTop, right - left, kTitleHeight};
          dirty[count++] = r;
        }
      } else if (t->interval == 500) {
        lit = !lit;
        dirty[count++] = blink[0];
        dirty[count++] = blink[1];
      }
    }
    if (count == 0) continue;
    const Uint32 colour =
        lit ? SDL_MapRGB(frame.pixels->format, 250, 200, 40) : SDL_MapRGB(frame.pixels->format, 20, 60, 20);
    for (int i = 0; i < count; ++i) {
      SDL_Rect r = {dirty[i].x * k, dirty[i].y * k, dirty[i].w * k, dirty[i].h * k};
      dirty[i] = r;
      SDL_FillRect(frame.pixels, &dirty[i], colour);
    }
    FloorShow(&frame, dirty, count);
  }
  SDL_DestroyWindow(frame.window);
  SDL_Quit();
  return 0;
}
