// Screen readers for the real window: the adapter that publishes a window's
// accessible objects on the desktop's accessibility bus lives in a module of its
// own (quillock-atk.so, with ATK, its bridge and GLib), loaded only when the bus
// says that accessibility is on or QUILLOCK_ACCESSIBILITY=1 asks for it. Nobody
// listening, the game loads none of it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/Accessible.h"

// What the adapter needs of the window it describes.
struct AccessibilityHost {
  // The window's client area on the screen: its top-left corner, in the desktop's
  // pixels, and the desktop's pixels to one layout unit.
  std::function<TPoint()> WindowOrigin;
  int Scale = 1;
  // Queues action `action` of object `id` as a message of the window.
  std::function<void(int id, int action)> Act;
};

// A key going down or up, as the desktop's accessibility bus tells it: X11's
// key symbol, modifier mask and key code (also on Wayland, where the compositor
// numbers the keys the same way), the text it types, and when.
struct KeyStroke {
  bool Press = true;
  unsigned Symbol = 0;     // XK_Return, XK_KP_Enter, 'a', ...
  unsigned Modifiers = 0;  // ShiftMask, LockMask, ControlMask, Mod1Mask (Alt), Mod2Mask (NumLock), Mod4Mask
  unsigned Code = 0;       // the hardware key code (the kernel's number + 8)
  std::string Text;        // what it types, or the symbol's name for a key that types nothing
  uint32_t TimeMs = 0;
};

class AccessibilityAdapter {
 public:
  virtual ~AccessibilityAdapter() = default;
  // Answers what the accessibility bus has sent and sends what is queued, without
  // waiting.
  virtual void Iterate() = 0;
  // Sleeps until the bus or the display's connection (its file descriptor) has
  // something to read, or for timeoutMs (never longer; -1 without limit), then
  // answers the bus: a screen reader's question is answered at once, however long
  // the game would sleep.
  virtual void Wait(int displayFd, int timeoutMs) = 0;
  // The window took the keyboard, or lost it; told once as the adapter starts,
  // then on every change. A screen reader hears the frame's activation and the
  // focused control, as from a window of the desktop's own toolkits.
  virtual void Activated(bool active) = 0;
  // Hands a key to the screen reader's key listeners before the game sees it;
  // true when one of them takes it for itself (the game must not see it then).
  // A reader that does not answer holds the game up a moment at most.
  virtual bool Key(const KeyStroke& key) = 0;
};

// The module's one entry point: an adapter listening to the source, or nullptr
// with the reason in error.
using StartAccessibilityFunction = AccessibilityAdapter* (*)(AccessibleSource& source, const AccessibilityHost& host,
                                                             std::string& error);
#define QUILLOCK_START_ACCESSIBILITY "QuillockStartAccessibility"
// The module's build, asked before anything else of it: the two hand each other
// C++ objects, so the game starts only a module built with it from the same
// declarations (QUILLOCK_ADAPTER_BUILD, which CMakeLists.txt makes for both).
using AdapterBuildFunction = const char* (*)();
#define QUILLOCK_ADAPTER_BUILD_ENTRY "QuillockAdapterBuild"

// The session bus, listened to for accessibility or a screen reader coming on
// later (the desktop's switch turned on, a screen reader started or restarted):
// one connection of our own, whose file descriptor the loop sleeps on beside the
// display's. It asks nothing while nothing changes, and starts nothing.
class AccessibilityWatch {
 public:
  virtual ~AccessibilityWatch() = default;
  // What to sleep on; -1 once the bus is gone (the watch is then of no more use).
  virtual int Fd() const = 0;
  // Reads what the bus has sent, without waiting; true once accessibility or a
  // screen reader is on.
  virtual bool TurnedOn() = 0;
};

// Starts the adapter if QUILLOCK_ACCESSIBILITY is 1, or unless it is 0, if the
// session's accessibility bus says that accessibility or a screen reader is on.
// Without a session bus nothing is tried. When it was asked for and cannot start,
// one line on standard error says why, and the game plays on without it. When it
// was not started but may be later (a session bus, and QUILLOCK_ACCESSIBILITY not
// 0), `watch` is set to watch for it.
std::unique_ptr<AccessibilityAdapter> StartAccessibility(AccessibleSource& source, const AccessibilityHost& host,
                                                         std::unique_ptr<AccessibilityWatch>* watch = nullptr);
// Loads the adapter now (the watch said accessibility came on).
std::unique_ptr<AccessibilityAdapter> LoadAccessibility(AccessibleSource& source, const AccessibilityHost& host);

struct SDL_Window;
// The file descriptor of the window's connection to the display (X11's or the
// Wayland compositor's), to sleep on beside the bus; -1 when there is none.
int DisplayConnectionFd(SDL_Window* window);
constexpr int kAccessibilityWakeMs = 50;
