// A lost connection to the display, on X11 and on Wayland.
#pragma once

#include <SDL.h>

// From now on a lost connection to the display ends the program with one line
// on stderr and exit status 1 (X11; Wayland is asked through DisplayLost), and
// an event sent to a window that has gone is no longer fatal (X11).
void WatchDisplayConnection();
// From now on the window destroyed by another program ends the program with one
// line on stderr and exit status 1 (X11), rather than the X library's account.
void WatchWindow(SDL_Window* window);
// Whether the Wayland compositor's connection is gone (false on X11).
bool DisplayLost(SDL_Window* window);
// Says that the display is gone and ends the process at once, status 1.
[[noreturn]] void DieOfLostDisplay();
