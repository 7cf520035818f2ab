/*
 * Stands in for a desktop: the clock moves only when told to, input comes from calls, and the
 * window is a surface in memory. The driver turns each scripted action into an event stamped with
 * the platform's time, then either dispatches it to the application at once or, while stopped,
 * leaves it in the platform's queue. Timers run when the driver advances the clock from one
 * deadline to the next.
 */
#include "toolkit/headless/Headless.h"

#include <stdexcept>
#include <string>

#include "toolkit/Application.h"
#include "toolkit/text/TtfText.h"

HeadlessPlatform::HeadlessPlatform(std::unique_ptr<TextEngine> text)
    : text_(text ? std::move(text) : MakeTtfTextEngine()) {}

HeadlessPlatform::~HeadlessPlatform() = default;

std::optional<PlatformEvent> HeadlessPlatform::WaitEvent(int64_t deadlineMs) {
  // Nothing arrives on its own here: time jumps straight to the deadline.
  if (deadlineMs > now_) now_ = deadlineMs;
  return std::nullopt;
}

// With scale 2, -1 becomes (-1 - 2 + 1) / 2 = -1; plain division would truncate it to 0, inside
// the window.
TPoint HeadlessPlatform::ToLayout(int x, int y) const {
  // Rounding down also left of and above the window.
  auto down = [k = scale_](int v) { return v >= 0 ? v / k : (v - k + 1) / k; };
  return {down(x), down(y)};
}

std::vector<PlatformEvent> HeadlessPlatform::QueuedEvents() {
  std::vector<PlatformEvent> events;
  // The swap leaves the member empty, so each event is handed out once.
  events.swap(queue_);
  return events;
}

void HeadlessPlatform::OpenWindow(const WindowSpec& request) {
  window_ = request;
  windowOpen_ = true;
  // The scale is fixed into the surface here, so a later SetScale would change ToLayout but not
  // the frame.
  frame_ = Surface(request.ClientWidth, request.ClientHeight, scale_);
}

void HeadlessPlatform::ShowWindow() {
  if (shownFirst_.Pixels.empty()) shownFirst_ = frame_;
}

void HeadlessPlatform::Present(const PixelView& frame, const std::vector<TRect>& rects) {
  // The rectangles come in layout units; the frame is at the window's scale.
  const int k = frame.Scale;
  // A frame composed in FrameBuffer's own pixels is already in place; only another buffer needs
  // copying.
  const bool apart = frame.Data != frame_.Pixels.data();
  if (apart && (frame_.Width != frame.Width || frame_.Height != frame.Height || frame_.Scale != k))
    frame_ = Surface(frame.Width / k, frame.Height / k, k);
  lastPresented_.clear();
  for (const TRect& layout : rects) {
    const TRect device{layout.Left * k, layout.Top * k, layout.Right * k, layout.Bottom * k};
    // Recorded before clipping, so these may reach past the frame's edges.
    lastPresented_.push_back(device);
    if (!apart) continue;
    // Composed apart: copy what is shown.
    const TRect r = device.Intersect({0, 0, frame.Width, frame.Height});
    for (int y = r.Top; y < r.Bottom; ++y)
      std::copy(&frame.At(r.Left, y), &frame.At(r.Left, y) + r.Width(), &frame_.At(r.Left, y));
  }
}

CursorHandle HeadlessPlatform::SystemCursor(TCursor shape) { return shape == crHandPoint ? kHand : kArrow; }

CursorHandle HeadlessPlatform::CreateCursor(const CursorImage& image) {
  cursors_.push_back(image);
  // Taken after the push, so the first handle is 101, apart from the system shapes 1 and 2.
  return 100 + cursors_.size();
}

void HeadlessPlatform::ScriptRandom(std::vector<int> values) { random_.assign(values.begin(), values.end()); }

int HeadlessPlatform::Random(int n) {
  if (random_.empty()) return 0;
  int v = random_.front();
  random_.pop_front();
  // The second modulo brings negative values into range: -1 with n = 6 gives -1 + 6 = 5. n must be
  // positive here.
  return ((v % n) + n) % n;
}

// --- driver ---

void HeadlessDriver::Start() {
  app_.ShowMainForm();
  app_.PaintPending();
}

void HeadlessDriver::Advance(int64_t ms) {
  // Fixed before the loop, which moves the clock itself. From 1000, Advance(100) with a timer
  // every 40 ms runs passes at 1040 and 1080, then ends at 1100.
  const int64_t target = platform_.NowMs() + ms;
  while (!stopped_) {
    int64_t due = app_.NextDeadline();
    // A negative deadline means nothing is due; one exactly at the target still runs.
    if (due < 0 || due > target) break;
    // A deadline already past runs at the present time, so the clock never goes back.
    if (due > platform_.NowMs()) platform_.SetNow(due);
    app_.RunPass();
    // A pass ticks every timer due by now and sets its next due time after now: one
    // still due by now has a deadline that does not move, and time would stand still.
    const int64_t next = app_.NextDeadline();
    if (next >= 0 && next <= platform_.NowMs()) {
      throw std::logic_error(app_.Timers().DescribeNext() + " is still due at " + std::to_string(next) +
                             " ms after ticking at " + std::to_string(platform_.NowMs()) +
                             " ms: its deadline does not move");
    }
  }
  // Reached when stopped too: time passes although no pass ran.
  platform_.SetNow(target);
  if (!stopped_) app_.PaintPending();
}

void HeadlessDriver::Stop() { stopped_ = true; }

void HeadlessDriver::Continue() {
  stopped_ = false;
  app_.RunPass();
}

void HeadlessDriver::Send(PlatformEvent ev) {
  // Stamped before queueing, so an event that waits keeps the time it was sent.
  ev.TimeMs = platform_.NowMs();
  if (stopped_) {
    platform_.Queue(ev);
    return;
  }
  app_.Dispatch(ev);
  app_.ReportAccessible();
  app_.PaintPending();
}

void HeadlessDriver::SendPointer(PlatformEvent::Kind kind, int x, int y, TMouseButton b, TShiftState shift) {
  PlatformEvent ev;
  ev.Type = kind;
  // The window's device pixels to layout units, as a real backend does.
  const TPoint p = platform_.ToLayout(x, y);
  ev.X = p.X;
  ev.Y = p.Y;
  ev.Button = b;
  ev.Shift = shift;
  Send(ev);
}

void HeadlessDriver::MoveTo(int x, int y, TShiftState shift) {
  // Kept in window pixels, as given, for Click and RightClick to compare with.
  lastX_ = x;
  lastY_ = y;
  SendPointer(PlatformEvent::Kind::MouseMove, x, y, TMouseButton::mbLeft, shift);
}

void HeadlessDriver::Press(int x, int y, TMouseButton b) { SendPointer(PlatformEvent::Kind::MouseDown, x, y, b, 0); }

void HeadlessDriver::Release(int x, int y, TMouseButton b) { SendPointer(PlatformEvent::Kind::MouseUp, x, y, b, 0); }

void HeadlessDriver::Click(int x, int y) {
  // No second move is sent where the pointer already is; it starts at 0, 0.
  if (x != lastX_ || y != lastY_) MoveTo(x, y);
  Press(x, y);
  Release(x, y);
}

void HeadlessDriver::DoubleClick(int x, int y) {
  Click(x, y);
  // Timers due within these 100 ms tick between the two clicks.
  Advance(100);
  Click(x, y);
}

void HeadlessDriver::RightClick(int x, int y) {
  if (x != lastX_ || y != lastY_) MoveTo(x, y);
  Press(x, y, TMouseButton::mbRight);
  Release(x, y, TMouseButton::mbRight);
}

void HeadlessDriver::Key(TKey key, TShiftState shift) {
  KeyDown(key, shift);
  KeyUp(key, shift);
}

void HeadlessDriver::KeyDown(TKey key, TShiftState shift, bool repeat) {
  PlatformEvent ev;
  ev.Type = PlatformEvent::Kind::KeyDown;
  ev.Key = key;
  ev.Shift = shift;
  ev.Repeat = repeat;
  Send(ev);
}

void HeadlessDriver::KeyUp(TKey key, TShiftState shift) {
  PlatformEvent ev;
  ev.Type = PlatformEvent::Kind::KeyUp;
  ev.Key = key;
  ev.Shift = shift;
  Send(ev);
}

void HeadlessDriver::Act(int id, int action) {
  PlatformEvent ev;
  ev.Type = PlatformEvent::Kind::Action;
  // An action has no position, so X and Y carry the object's id and the action.
  ev.X = id;
  ev.Y = action;
  Send(ev);
}

void HeadlessDriver::Close() {
  PlatformEvent ev;
  ev.Type = PlatformEvent::Kind::Quit;
  Send(ev);
}
