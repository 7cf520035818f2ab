// The bare window: opens the game-sized window surface, shows it once and waits.
#include "bench/Floor.h"

int main() {
  SDL_Window* window = OpenFloorWindow("floor_window");
  if (window == nullptr) return 1;
  SDL_Event e;
  while (SDL_WaitEvent(&e) != 0 && !IsQuit(e)) ShowAgainIfExposed(window, e);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
