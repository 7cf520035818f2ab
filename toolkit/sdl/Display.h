// A lost connection to the display, on X11 and on Wayland.
#pragma once

#include <SDL.h>

#include <string>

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

struct wl_display;
// The compositor's connection under the window; nullptr on X11.
wl_display* WaylandDisplayOf(SDL_Window* window);
// Before SDL pumps the compositor's events: a connection that is gone ends the
// program here (DieOfLostDisplay). The title bar's library would otherwise spin
// for ever on the events left queued behind the error, each time SDL pumps.
void CheckWaylandConnection(wl_display* display);
// Before a sleep on the compositor's socket: false when events wait in SDL's queue
// already (pump instead); else what we asked for is sent, and the socket may be
// slept on. What comes is left for SDL to read and dispatch as it pumps.
bool ReadyToSleepOnCompositor(wl_display* display);
// Sleeps until the compositor's socket has something to read, at most timeoutMs
// (-1: no limit), or a signal comes.
void SleepOnCompositor(wl_display* display, int timeoutMs);
// The compositor's socket, for a sleep on more than it.
int WaylandSocket(wl_display* display);
// Over SDL's own handlers (SDL_INIT_EVENTS): SIGTERM and SIGINT still end the game
// through SDL's quit, and if the desktop holds that end up (a stopped compositor
// keeps SDL in a round trip that no signal breaks, as it starts or as it ends), one
// line and status 1 a second later: "WHO did not let the game end within a second
// (WHERE)", WHERE the display in use when empty. Called again, it changes only the line.
void EndWithinASecondOfASignal(const std::string& who, const std::string& where);
// SDL's own handlers again (X11, where the end may take its time: the clipboard's
// hand-over to a manager).
void EndAsSdlEnds();
// While the window is being opened, what the Wayland library says on stderr is held
// (a start that fails says why in one line of its own: "error marshalling
// arguments ... Too many open files" is what its one line names); once the window is
// open, what was held is said, and the library speaks as before.
void HoldWaylandMessages();
void ReleaseWaylandMessages();
// Says that the display is gone and ends the process at once, status 1.
[[noreturn]] void DieOfLostDisplay();
