// Showing the window with its first frame already in it (X11).
#pragma once

#include <SDL.h>

// Before the window is first shown: makes the frame held in the window's surface
// the window's background, so that the X server paints it the moment the window
// is mapped (where a window manager frames it, too) instead of leaving it black
// until the first frame has been sent. False where it cannot (not X11, or a
// surface the server's pixels do not match).
bool ShowFrameOnMap(SDL_Window* window, const SDL_Surface* surface);
// Once the window has been exposed: the background goes again (an uncovered part
// is repainted from the surface, and the server need not keep a copy of the frame).
void DropFrameBackground(SDL_Window* window);
