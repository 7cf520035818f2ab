#include <algorithm>

#include "toolkit/Forms.h"
#include "toolkit/Resource.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {
TScreen theScreen;
TClipboard theClipboard;
}  // namespace

TApplication::TApplication() : TComponent(nullptr) {
  Application = this;
  Screen = &theScreen;
  theScreen = TScreen();
}

TApplication::~TApplication() {
  // Forms go before the application's own bookkeeping.
  forms_.clear();
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize(Platform& platform) { platform_ = &platform; }

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
  if (mainForm_ == nullptr) mainForm_ = form.get();  // the first form is the main window
  forms_.push_back(std::move(form));
}

int64_t TApplication::Now() const { return platform_ != nullptr ? platform_->NowMs() : 0; }

int TApplication::RegisterTimer(TTimer* t) {
  timers_.push_back(t);
  return ++timerSequence_;
}

void TApplication::UnregisterTimer(TTimer* t) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end());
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
}

void TApplication::Dispatch(const PlatformEvent& ev) {
  if (mainForm_ == nullptr) return;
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
  }
}

void TApplication::RunDueTimers() {
  const int64_t now = Now();
  std::vector<TTimer*> due;
  for (TTimer* t : timers_)
    if (t->enabled_ && t->dueMs_ <= now) due.push_back(t);
  std::sort(due.begin(), due.end(), [](const TTimer* a, const TTimer* b) {
    return a->dueMs_ != b->dueMs_ ? a->dueMs_ < b->dueMs_ : a->sequence_ < b->sequence_;
  });
  for (TTimer* t : due) {
    // An earlier handler of this pass may have switched it off, or off and on again.
    if (!t->enabled_ || t->dueMs_ > now) continue;
    // The next period counts from this due time; a late timer ticks only once.
    int64_t next = t->dueMs_ + t->interval_;
    if (next <= now) next += ((now - next) / t->interval_ + 1) * t->interval_;
    t->dueMs_ = next;
    if (t->OnTimer) t->OnTimer(t);
  }
}

int64_t TApplication::NextDeadline() const {
  int64_t best = -1;
  for (const TTimer* t : timers_)
    if (t->enabled_ && (best < 0 || t->dueMs_ < best)) best = t->dueMs_;
  return best;
}

std::vector<TRect> TApplication::PaintPending() {
  if (!shown_ || mainForm_ == nullptr) return {};
  std::vector<TRect> rects = mainForm_->PaintDirty();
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
  PaintPending();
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

// --- screen, clipboard, shell, random ---

CursorHandle TScreen::Cursor(TCursor n) const {
  Platform& p = Application->GetPlatform();
  if (n == crHandPoint) return p.SystemCursor(crHandPoint);
  auto it = entries_.find(n);
  if (n > 0 && it != entries_.end() && it->second != 0) return it->second;
  return p.SystemCursor(crDefault);
}

void TScreen::SetCursor(TCursor n, CursorHandle handle) {
  if (handle == 0)
    entries_.erase(n);
  else
    entries_[n] = handle;
}

void TClipboard::SetAsText(const std::string& text) { Application->GetPlatform().SetClipboardText(text); }

TClipboard* Clipboard() { return &theClipboard; }

CursorHandle LoadCursorResource(const std::string& name) {
  std::optional<CursorImage> image = Resource::Program().Cursor(name);
  if (!image) return 0;
  return Application->GetPlatform().CreateCursor(*image);
}

void ShellOpen(const std::string& text) { Application->GetPlatform().OpenAddress(text); }

void Randomize() { Application->GetPlatform().Randomize(); }

int Random(int n) { return n <= 0 ? 0 : Application->GetPlatform().Random(n); }
