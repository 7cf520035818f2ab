// The clipboard's hand-over at exit: what the program copied stays with the
// desktop's clipboard manager after the window has gone (X11).
#pragma once

#include <SDL.h>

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
