// A lost connection to the display, on X11 and on Wayland.
#pragma once

#include <SDL.h>

// Before SDL starts: an X error about a window that has gone is no longer fatal,
// and one about the game's window destroyed (WatchWindow) is one line. SDL keeps
// this handler beneath its own and puts it back when it ends, so it holds to the
// last connection's close.
void CatchX11Errors();
// From now on a lost connection to the display ends the program with one line
// on stderr and exit status 1 (X11; Wayland is asked through DisplayLost).
void WatchDisplayConnection();
// From now on the window destroyed by another program ends the program with one
// line on stderr and exit status 1 (X11), rather than the X library's account.
void WatchWindow(SDL_Window* window);
// Whether the Wayland compositor's connection is gone (false on X11).
bool DisplayLost(SDL_Window* window);
// Says that the display is gone and ends the process at once, status 1.
[[noreturn]] void DieOfLostDisplay();
