// The window's place on the screen: centring it in the window manager's border
// before it is shown.
#pragma once

#include <SDL.h>

#include <optional>

#include "toolkit/ScalePolicy.h"

// The top-left corner that centres an outer window of the given size on the
// screen, never left of or above the screen's own corner.
SDL_Point CentredCorner(const SDL_Rect& screen, int outerWidth, int outerHeight);

// The border the X11 window manager will put around a window that is not shown
// yet, as it tells it before mapping; nothing where it cannot be learned (no
// window manager, or not X11).
std::optional<BorderExtents> RequestBorderExtents(SDL_Window* window);

// Moves a window that is not shown yet so that its border, as the X11 window
// manager tells it before mapping, is centred on the screen. Does nothing where
// the border's size cannot be learned (no window manager, or not X11).
void CentreWithBorder(SDL_Window* window, const SDL_Rect& screen);
