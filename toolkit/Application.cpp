#include "toolkit/Application.h"

#include <optional>

#include "toolkit/AccessibleTree.h"
#include "toolkit/Resource.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

TApplication::TApplication() : TComponent(nullptr) {
  Application = this;
  Screen = &screen_;
}

TApplication::~TApplication() {
  // The accessible objects go before the window they describe; their listener is
  // told, whether the platform goes before the application or after it.
  accessibility_.reset();
  // The forms, with their timers, go before the application's own bookkeeping.
  DestroyComponents();
  if (Application == this) Application = nullptr;
  if (Screen == &screen_) Screen = nullptr;
}

void TApplication::Initialize(Platform& platform) {
  platform_ = &platform;
  timers_.SetClock(&platform);
  screen_.platform_ = &platform;
  clipboard_.platform_ = &platform;
}

void TApplication::ShowMainForm() {
  if (mainForm_ == nullptr || shown_) return;
  WindowSpec request;
  request.Caption = mainForm_->Caption;
  request.ClientWidth = mainForm_->ClientWidth();
  request.ClientHeight = mainForm_->ClientHeight();
  request.Centered = mainForm_->Position == TPosition::poScreenCenter;
  request.Left = mainForm_->DesignLeft;
  request.Top = mainForm_->DesignTop;
  request.Resizable = mainForm_->BorderStyle == TBorderStyle::bsSizeable;
  request.MinimizeBox = (mainForm_->BorderIcons & biMinimize) != 0;
  request.MaximizeBox = request.Resizable && (mainForm_->BorderIcons & biMaximize) != 0;
  request.Icon = mainForm_->Icon;
  platform_->OpenWindow(request);
  shown_ = true;
  mainForm_->InvalidateAll();
  mainForm_->Activate();
  // The first frame is composed before the window is shown, so that the first
  // thing the player sees of it is the board, never an empty window. (Where the
  // window is shown at once, the loop's first pass paints it, once the desktop's
  // first answers to the new window have been handled.)
  if (platform_->HoldsFrameUnshown()) PaintPending();
  platform_->ShowWindow();
  platform_->PublishAccessible(Accessibility());
}

void TApplication::Dispatch(const PlatformEvent& ev) {
  if (mainForm_ == nullptr) return;
  TTimerQueue::Hold hold(&timers_);
  using K = PlatformEvent::Kind;
  switch (ev.Type) {
    case K::MouseMove: mainForm_->HandleMouseMove(ev.X, ev.Y, ev.Shift); break;
    case K::MouseDown: mainForm_->HandleMouseDown(ev.Button, ev.X, ev.Y, ev.Shift, ev.TimeMs); break;
    case K::MouseUp: mainForm_->HandleMouseUp(ev.Button, ev.X, ev.Y, ev.Shift); break;
    case K::KeyDown: mainForm_->HandleKey(ev.Key, ev.Shift, ev.Repeat); break;
    case K::KeyUp: mainForm_->HandleKeyUp(ev.Key, ev.Shift); break;
    case K::Activate: mainForm_->Activate(); break;
    case K::Expose: mainForm_->InvalidateAll(); break;
    case K::Quit: Terminate(); break;
    case K::Action: Accessibility()->DoAction(ev.X, ev.Y); break;
  }
}

std::vector<TRect> TApplication::PaintPending() {
  // Nothing to paint asks the platform for no pixels: on Wayland a frame lent while
  // the compositor still holds the last one would be a second buffer made for
  // nothing.
  if (!shown_ || mainForm_ == nullptr || mainForm_->DirtyRegion().empty()) return {};
  std::vector<TRect> rects = mainForm_->PaintDirty(platform_->FrameBuffer());
  if (!rects.empty()) platform_->Present(mainForm_->Frame(), rects);
  return rects;
}

void TApplication::RunPass() {
  // As on the desktop the game was made for, a timer ticks only once no input
  // waits: a click made while the program could not run (it was stopped, or a
  // handler was slow) is handled on the board it was aimed at.
  for (const PlatformEvent& ev : platform_->QueuedEvents()) {
    if (terminated_) break;
    Dispatch(ev);
  }
  if (!terminated_) RunDueTimers();
  ReportAccessible();
  PaintPending();
}

void TApplication::ReportAccessible() {
  if (shown_ && accessibility_ != nullptr) accessibility_->Report();
}

TAccessibleTree* TApplication::Accessibility() {
  if (accessibility_ == nullptr && mainForm_ != nullptr) accessibility_ = std::make_unique<TAccessibleTree>(*mainForm_);
  return accessibility_.get();
}

void TApplication::Run() {
  ShowMainForm();
  while (!terminated_) {
    RunPass();
    if (terminated_) break;
    std::optional<PlatformEvent> ev = platform_->WaitEvent(NextDeadline());
    if (ev) Dispatch(*ev);
  }
}

CursorHandle TApplication::LoadCursorResource(const std::string& name) {
  std::optional<CursorImage> image = Resource::Program().Cursor(name);
  if (!image) return 0;
  return platform_->CreateCursor(ScaledCursor(*image, CursorFactor(platform_->PointerSize(), image->Width)));
}

// --- screen, clipboard, random ---

void TApplication::SetCursorResource(TCursor n, const std::string& name) {
  if (!Resource::Program().HasCursor(name)) {
    screen_.SetCursor(n, 0);
    return;
  }
  screen_.SetCursorLater(n, [this, name] { return LoadCursorResource(name); });
}

CursorHandle TScreen::Cursor(TCursor n) const {
  if (n == crHandPoint) return platform_->SystemCursor(crHandPoint);
  if (auto later = later_.find(n); later != later_.end()) {
    const std::function<CursorHandle()> make = std::move(later->second);
    later_.erase(later);
    const CursorHandle made = make();
    if (made != 0) entries_[n] = made;
  }
  auto it = entries_.find(n);
  if (n > 0 && it != entries_.end() && it->second != 0) return it->second;
  return platform_->SystemCursor(crDefault);
}

void TScreen::SetCursorLater(TCursor n, std::function<CursorHandle()> make) {
  entries_.erase(n);
  later_[n] = std::move(make);
}

void TScreen::SetCursor(TCursor n, CursorHandle handle) {
  later_.erase(n);
  if (handle == 0)
    entries_.erase(n);
  else
    entries_[n] = handle;
}

void TClipboard::SetAsText(const std::string& text) { platform_->SetClipboardText(text); }

void Randomize() { Application->GetPlatform().Randomize(); }

int Random(int n) { return n <= 0 ? 0 : Application->GetPlatform().Random(n); }
