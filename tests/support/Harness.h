// The toolkit's test harness: an application on the headless backend, driven the
// way a player drives it (the pointer at window coordinates, time on the virtual
// clock), and the points a player aims at, worked out from the controls' own
// places. It knows nothing of the game: the toolkit's tests use it alone, the
// main window's tests through tests/support/MainWindow.h.
#pragma once

#include <cstdint>

#include "toolkit/Application.h"
#include "toolkit/headless/Headless.h"

// --- points in a control, in window coordinates ---

// The point (dx, dy) from the control's top-left corner.
inline TPoint PointIn(const TControl& c, int dx, int dy) {
  const TPoint o = c.WindowOrigin();
  return {o.X + dx, o.Y + dy};
}
// The middle of the control.
inline TPoint MiddleOf(const TControl& c) { return PointIn(c, c.Width() / 2, c.Height() / 2); }
// The middle of item i of the window's open popup menu.
inline TPoint MiddleOfMenuItem(const TForm& form, size_t i) {
  const TRect r = form.PopupItemRect(i);
  return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
}

// --- an application on the headless backend ---

// At scale 2 the player aims at the window's device pixels: a point in layout
// units becomes the lower right of the four pixels that show it.
template <class PlatformT = HeadlessPlatform>
struct HeadlessRun {
  explicit HeadlessRun(int scale = 1) {
    platform.SetScale(scale);
    app.Initialize(platform);
  }

  TPoint Device(TPoint p) const {
    const int k = platform.Scale();
    return {p.X * k + k / 2, p.Y * k + k / 2};
  }
  void MoveTo(TPoint p) { drive.MoveTo(Device(p).X, Device(p).Y); }
  void Press(TPoint p) { drive.Press(Device(p).X, Device(p).Y); }
  void Release(TPoint p) { drive.Release(Device(p).X, Device(p).Y); }
  void Click(TPoint p) { drive.Click(Device(p).X, Device(p).Y); }
  void DoubleClick(TPoint p) { drive.DoubleClick(Device(p).X, Device(p).Y); }
  void RightClick(TPoint p) { drive.RightClick(Device(p).X, Device(p).Y); }
  int64_t Now() { return platform.NowMs(); }

  // Lets time pass in steps until the condition holds; false if it never does
  // within the limit.
  template <class Cond>
  bool AdvanceUntil(Cond cond, int64_t limitMs = 5000, int64_t stepMs = 50) {
    for (int64_t t = 0; t <= limitMs; t += stepMs) {
      if (cond()) return true;
      drive.Advance(stepMs);
    }
    return cond();
  }

  PlatformT platform;
  TApplication app;
  HeadlessDriver drive{platform, app};
};
