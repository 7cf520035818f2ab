// The launcher's start-up sequence: a desktop that starts the game from its menu
// shows a busy pointer or a spinner until the game's window says it has come.
#pragma once

#include <SDL.h>

// Before the window is shown: on X11 the start-up id the launcher gave
// (DESKTOP_STARTUP_ID) goes on the window as _NET_STARTUP_ID, so that the window
// manager ties the window to the launch.
void TagLaunch(SDL_Window* window);

// Once the window is shown: on X11 the sequence is ended with a "remove" message
// to the root window. On Wayland SDL has handed the compositor the launcher's
// token (XDG_ACTIVATION_TOKEN) as it showed the window, where the compositor
// offers activation. On both, the launcher's variables leave the environment,
// so that nothing the game starts later (the desktop's opener) takes the
// finished launch for its own.
void CompleteLaunch(SDL_Window* window);
