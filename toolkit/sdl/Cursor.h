// The desktop's pointer size, for the cursors the program draws itself.
#pragma once

// In the pixels a cursor made with SDL_CreateCursor is shown in. On X11, as the X
// cursor library works out the size of the desktop's themed pointer: XCURSOR_SIZE,
// else the Xcursor.size resource, else 16 pixels for each 72 dots per inch of
// Xft.dpi, else a 48th of the screen's shorter side. On Wayland, where SDL 2 shows
// such a cursor in the compositor's units and its own arrow at XCURSOR_SIZE or
// else 24 of them: the same.
int DesktopPointerSize(bool wayland);
