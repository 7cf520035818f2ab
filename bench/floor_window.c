/* The bare window: opens the game-sized window, shows its first frame once and
 * waits. */
#include "bench/floor.h"

int main(void) {
  FloorFrame frame;
  if (!OpenFloorWindow(&frame, "floor_window")) return 1;
  SDL_Event e;
  while (SDL_WaitEvent(&e) != 0 && !FloorIsQuit(&e)) FloorShowAgainIfExposed(&frame, &e);
  SDL_DestroyWindow(frame.window);
  SDL_Quit();
  return 0;
}
