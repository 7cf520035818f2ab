// The application object, the screen's cursor table and the clipboard: what runs
// the program's windows on a platform, and the globals that stand for them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Forms.h"
#include "toolkit/Platform.h"
#include "toolkit/Timers.h"

// The screen-wide cursor table: 0 is the arrow, negative numbers are built-in shapes,
// positive entries are filled by the program.
class TScreen {
 public:
  // The native cursor for a cursor number (the arrow for an empty entry). An entry
  // filled later is made now, once.
  CursorHandle Cursor(TCursor n) const;
  void SetCursor(TCursor n, CursorHandle handle);  // handle 0 empties the entry
  // Fills the entry when it is first asked for, with what make gives then (0
  // empties it): a cursor the player may never see costs nothing at start.
  void SetCursorLater(TCursor n, std::function<CursorHandle()> make);
  bool HasEntry(TCursor n) const { return entries_.count(n) != 0 || later_.count(n) != 0; }

 private:
  friend class TApplication;
  Platform* platform_ = nullptr;
  mutable std::map<TCursor, CursorHandle> entries_;
  mutable std::map<TCursor, std::function<CursorHandle()>> later_;
};

class TClipboard {
 public:
  void SetAsText(const std::string& text);

 private:
  friend class TApplication;
  Platform* platform_ = nullptr;
};

// The host of its forms: they reach its text engine, timers and cursors through
// the form's host interface (Forms.h), never through this header.
class TAccessibleTree;

class TApplication : public TComponent, public TFormHost {
 public:
  TApplication();
  ~TApplication() override;

  // Attaches the platform that runs the program (a real window or the test driver).
  void Initialize(Platform& platform);
  std::string Title;

  // Creates a form owned by the application; the first one is the main window.
  template <class T>
  void CreateForm(T*& reference) {
    reference = new T(this);
    if (mainForm_ == nullptr) mainForm_ = reference;
  }

  // Shows the main window and processes messages until it is closed.
  void Run();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // --- the loop, step by step (the headless driver uses these) ---
  // Opens the main window and gives it the keyboard focus.
  void ShowMainForm();
  void Dispatch(const PlatformEvent& ev);
  // Ticks the timers that are due (TTimerQueue::RunDue).
  void RunDueTimers() { timers_.RunDue(); }
  // One pass of the loop: every event already waiting, then the due timers, then
  // painting. Input that waits is never put behind a timer.
  void RunPass();
  // Tells a screen reader's adapter, if one listens, what changed on the window.
  void ReportAccessible();
  // The main window's accessible objects; nullptr before there is a main window.
  TAccessibleTree* Accessibility();
  // Recomposes and presents what is dirty. Returns the rectangles presented.
  std::vector<TRect> PaintPending();
  // The earliest due time of an enabled timer, or -1.
  int64_t NextDeadline() const { return timers_.NextDeadline(); }

  // What the windows reach through their application.
  bool HasPlatform() const { return platform_ != nullptr; }
  Platform& GetPlatform() const { return *platform_; }
  int64_t Now() const { return timers_.Now(); }
  TTimerQueue& Timers() override { return timers_; }
  TextEngine* Text() override { return platform_ != nullptr ? &platform_->Text() : nullptr; }
  int Scale() const override { return platform_->Scale(); }
  void ShowCursor(TCursor shape) override { platform_->ShowCursor(screen_.Cursor(shape)); }
  TScreen& GetScreen() { return screen_; }
  TClipboard& GetClipboard() { return clipboard_; }
  // Makes a native cursor from the program's own resource, at the whole multiple of
  // its picture nearest to the desktop's pointer size; 0 when it has none of that name.
  CursorHandle LoadCursorResource(const std::string& name);
  // Fills the screen's entry n with that cursor the first time it is shown, or
  // empties it now when the resource has none of that name.
  void SetCursorResource(TCursor n, const std::string& name);

 private:
  Platform* platform_ = nullptr;
  TForm* mainForm_ = nullptr;
  std::unique_ptr<TAccessibleTree> accessibility_;
  TTimerQueue timers_;
  TScreen screen_;
  TClipboard clipboard_;
  bool terminated_ = false;
  bool shown_ = false;
};

// The globals of the program: its application object and its screen.
extern TApplication* Application;
extern TScreen* Screen;

// The application's random source: Randomize seeds it once; Random(n) gives 0 .. n-1.
void Randomize();
int Random(int n);
