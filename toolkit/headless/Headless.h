// The headless backend: a virtual clock, scripted pointer and keys at window
// coordinates, and an in-memory frame. Tests drive the program through it.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Platform.h"

class TApplication;

class HeadlessPlatform : public Platform {
 public:
  // Uses the shared TrueType text engine unless another is given.
  explicit HeadlessPlatform(std::unique_ptr<TextEngine> text = nullptr);
  ~HeadlessPlatform() override;

  int64_t NowMs() override { return now_; }
  std::optional<PlatformEvent> WaitEvent(int64_t deadlineMs) override;
  std::vector<PlatformEvent> QueuedEvents() override;
  void OpenWindow(const WindowSpec& request) override;
  void ShowWindow() override;
  // The frame below is composed in place, as in a real window.
  PixelView FrameBuffer() override { return windowOpen_ ? frame_.View() : PixelView{}; }
  void Present(const PixelView& frame, const std::vector<TRect>& rects) override;
  CursorHandle SystemCursor(TCursor shape) override;
  int PointerSize() const override { return pointerSize_; }
  CursorHandle CreateCursor(const CursorImage& image) override;
  void ShowCursor(CursorHandle cursor) override { cursor_ = cursor; }
  void SetClipboardText(const std::string& text) override { clipboard_ = text; }
  void OpenAddress(const std::string& text) override { opened_.push_back(text); }
  void Randomize() override { ++seedCount_; }
  int Random(int n) override;
  TextEngine& Text() override { return *text_; }
  int Scale() const override { return scale_; }

  // --- for tests ---
  // The window's scale (before it opens). The driver's pointer is then at device
  // pixels, divided down as a real backend does.
  void SetScale(int scale) { scale_ = scale; }
  TPoint ToLayout(int x, int y) const;
  void SetNow(int64_t ms) { now_ = ms; }
  // The desktop's pointer size (24 unless set), before the cursors are made.
  void SetPointerSize(int size) { pointerSize_ = size; }
  // Puts an event in the queue that the next pass of the loop empties.
  void Queue(const PlatformEvent& ev) { queue_.push_back(ev); }
  // The next values Random returns (each taken modulo n); then 0.
  void ScriptRandom(std::vector<int> values);
  int SeedCount() const { return seedCount_; }
  const std::string& ClipboardText() const { return clipboard_; }
  const std::vector<std::string>& Opened() const { return opened_; }
  void ClearOpened() { opened_.clear(); }
  CursorHandle ShownCursor() const { return cursor_; }
  const std::vector<CursorImage>& CreatedCursors() const { return cursors_; }
  const WindowSpec& Window() const { return window_; }
  bool WindowOpen() const { return windowOpen_; }
  // The frame the window held when it was shown; empty until then.
  const Surface& ShownFirst() const { return shownFirst_; }
  // The window's frame as last presented.
  const Surface& Frame() const { return frame_; }
  // The rectangles last presented, in device pixels.
  const std::vector<TRect>& LastPresented() const { return lastPresented_; }

  // Handles of the system shapes, for comparing with ShownCursor.
  static constexpr CursorHandle kArrow = 1;
  static constexpr CursorHandle kHand = 2;

 private:
  std::unique_ptr<TextEngine> text_;
  int scale_ = 1;
  int pointerSize_ = 24;
  int64_t now_ = 1000;
  std::vector<PlatformEvent> queue_;
  std::deque<int> random_;
  int seedCount_ = 0;
  std::string clipboard_;
  std::vector<std::string> opened_;
  CursorHandle cursor_ = kArrow;
  std::vector<CursorImage> cursors_;
  WindowSpec window_;
  bool windowOpen_ = false;
  Surface frame_;
  Surface shownFirst_;
  std::vector<TRect> lastPresented_;
};

// Drives an application on a headless platform the way a player would.
class HeadlessDriver {
 public:
  HeadlessDriver(HeadlessPlatform& platform, TApplication& app) : platform_(platform), app_(app) {}

  // Shows the main window (first paint, focus) as Run would.
  void Start();
  // Lets ms of virtual time pass: every timer due in it ticks at its due time,
  // and the window is repainted after each pass. A timer still due after a pass
  // that ticked it (its deadline does not move) is a fault, not a wait for ever:
  // std::logic_error, naming the timer.
  void Advance(int64_t ms);
  // The process is stopped (as by SIGSTOP): time still passes, but no pass of the
  // loop runs, and the player's input waits in the queue.
  void Stop();
  // It runs again: one pass handles what waits, then time goes on as usual.
  void Continue();

  void MoveTo(int x, int y, TShiftState shift = 0);
  void Press(int x, int y, TMouseButton b = TMouseButton::mbLeft);
  void Release(int x, int y, TMouseButton b = TMouseButton::mbLeft);
  // Move there, press and release.
  void Click(int x, int y);
  // Two clicks 100 ms apart at the same place.
  void DoubleClick(int x, int y);
  void RightClick(int x, int y);
  // A key pressed and let go.
  void Key(TKey key, TShiftState shift = 0);
  // A key going down, or the desktop's repeat of a key held down, and going up.
  void KeyDown(TKey key, TShiftState shift = 0, bool repeat = false);
  void KeyUp(TKey key, TShiftState shift = 0);
  // A screen reader does action `action` of the accessible object `id`.
  void Act(int id, int action);
  void Close();

  const Surface& Frame() const { return platform_.Frame(); }
  HeadlessPlatform& GetPlatform() { return platform_; }

 private:
  void Send(PlatformEvent ev);
  void SendPointer(PlatformEvent::Kind kind, int x, int y, TMouseButton b, TShiftState shift);
  HeadlessPlatform& platform_;
  TApplication& app_;
  int lastX_ = 0;
  int lastY_ = 0;
  bool stopped_ = false;
};
