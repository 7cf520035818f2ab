// What the desktops under SDL do differently, for the SDL backend only: the
// frame's place, the clipboard's hand-over at exit and a lost display connection
// on X11 and Wayland, and starting the desktop's opener.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

// The top-left corner that centres an outer window of the given size on the
// screen, never left of or above the screen's own corner.
SDL_Point CentredCorner(const SDL_Rect& screen, int outerWidth, int outerHeight);

// Moves a window that is not shown yet so that its frame, as the X11 window
// manager tells it before mapping, is centred on the screen. Does nothing where
// the frame's size cannot be learned (no window manager, or not X11).
void CentreFrame(SDL_Window* window, const SDL_Rect& screen);

// After the program put text on the clipboard: remembers which window of ours
// owns it (X11; elsewhere nothing).
class ClipboardHandOver {
 public:
  void Copied(SDL_Window* window);
  // While the window still exists: if we still own the clipboard and a
  // clipboard manager runs, asks it to save the copied text and waits for it,
  // at most timeoutMs. SDL answers the manager's requests meanwhile.
  void Run(SDL_Window* window, int timeoutMs);
  bool Pending() const { return owner_ != 0; }

 private:
  unsigned long owner_ = 0;  // the X11 window that owns CLIPBOARD, 0 for none
};

// From now on a lost connection to the display ends the program with one line
// on stderr and exit status 1 (X11; Wayland is asked through DisplayLost), and
// an event sent to a window that has gone is no longer fatal (X11).
void WatchDisplayConnection();
// Whether the Wayland compositor's connection is gone (false on X11).
bool DisplayLost(SDL_Window* window);
// Says that the display is gone and ends the process at once, status 1.
[[noreturn]] void DieOfLostDisplay();

// Starts the desktop's opener with the text as its one argument, without a
// shell, without waiting for it, and with none of our files open beyond
// standard input, output and error. False when it could not be started.
bool StartOpener(const std::string& text);
// Collects the openers that have ended since (at most the last one waits as a
// zombie until the next opening or the end of the program).
void ReapOpeners();

// The desktop's Xft.dpi setting on X11, 0 when it says none.
int XftDpi();
// On Wayland (after SDL started): the first output's scale, where SDL tells it.
std::optional<int> WaylandOutputScale();
