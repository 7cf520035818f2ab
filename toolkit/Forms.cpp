#include "toolkit/Forms.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "toolkit/Layout.h"
#include "toolkit/Resource.h"
#include "toolkit/Timers.h"

namespace {

// The desktop's double-click rules: a second press within this time and box.
constexpr int64_t kDoubleClickMs = 500;
constexpr int kDoubleClickBox = 2;

void CollectTabStops(const TWinControl* container, std::vector<TWinControl*>& out) {
  for (TWinControl* w : container->WindowedChildrenInTabOrder()) {
    if (!w->CanFocus()) continue;
    if (w->TabStop) out.push_back(w);
    CollectTabStops(w, out);
  }
}

}  // namespace

TForm::TForm(TComponent* owner) : TCustomForm(owner), host_(dynamic_cast<TFormHost*>(owner)) {
  ParentFont = false;
  accessible_.Role = AccessibleRole::Frame;
  width_ = 320;
  height_ = 240;
}

TForm::~TForm() {
  capture_ = nullptr;
  pressTarget_ = nullptr;
  active_ = nullptr;
  popup_ = nullptr;
}

TextEngine* TForm::Text() const { return host_ != nullptr ? host_->Text() : nullptr; }

TTimerQueue* TForm::Timers() const { return host_ != nullptr ? &host_->Timers() : nullptr; }

TFormHost& TForm::RunningHost() const {
  if (host_ == nullptr || host_->Text() == nullptr)
    throw std::logic_error("the window '" + Name + "' has no application to run it");
  return *host_;
}

TextEngine& TForm::RunningText() const { return *RunningHost().Text(); }

void TForm::LoadLayout(std::string_view text, const Resource& resource) {
  // The layout's timers start together, however long the reading takes.
  TTimerQueue::Hold hold(Timers());
  loading_ = true;
  try {
    ReadLayout(text, *this, *this, resource);
  } catch (...) {
    loading_ = false;
    throw;
  }
  loading_ = false;
  for (const std::string& name : UnboundFields()) throw LayoutError(0, name, "the layout has no object for the field");
  InvalidateAll();
  if (OnCreate) OnCreate(this);
}

void TForm::LoadLayoutResource(const std::string& name) {
  const Resource& res = Resource::Program();
  const Resource::Entry* e = res.Find(ResourceKind::Layout, name);
  if (e == nullptr) throw LayoutError(0, name, "the program has no layout of this name");
  LoadLayout(e->Data, res);
}

bool TForm::ReadProperty(const std::string& name, const LayoutValue& v, LayoutReader& r) {
  if (name == "Caption") {
    Caption = r.String(v);
  } else if (name == "ClientWidth") {
    SetBounds(0, 0, r.Size(v), height_);
  } else if (name == "ClientHeight") {
    SetBounds(0, 0, width_, r.Size(v));
  } else if (name == "Left") {
    DesignLeft = r.Position(v);
  } else if (name == "Top") {
    DesignTop = r.Position(v);
  } else if (name == "Position") {
    Position = static_cast<TPosition>(r.Choice(v, {"poDesigned", "poScreenCenter"}));
  } else if (name == "BorderStyle") {
    BorderStyle = static_cast<TBorderStyle>(r.Choice(v, {"bsNone", "bsSingle", "bsSizeable"}));
  } else if (name == "BorderIcons") {
    BorderIcons = r.SetOf(v, {"biSystemMenu", "biMinimize", "biMaximize"});
  } else if (name == "Icon") {
    Icon = r.GetResource().Icon(r.Ident(v));
    if (!Icon) r.Fail(v, r.Ident(v), "unknown icon");
  } else if (name == "OnCreate") {
    OnCreate = r.NotifyHandler(v);
  } else if (name == "PixelsPerInch" || name == "TextHeight") {
    // The layout is always laid out at 96 dpi: the board's pixels are the code's
    // pixels, so scaling is left to the desktop's uniform scaling of the window.
    r.Integer(v);
  } else {
    return TWinControl::ReadProperty(name, v, r);
  }
  return true;
}

// --- binding ---

const BoundHandler* TForm::FindHandler(const std::string& name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}

bool TForm::BindField(const std::string& name, TComponent* component) {
  auto it = fields_.find(name);
  if (it == fields_.end()) return true;
  if (!it->second(component)) return false;
  filled_[name] = true;
  return true;
}

std::vector<std::string> TForm::UnboundFields() const {
  std::vector<std::string> out;
  for (const auto& [name, fn] : fields_)
    if (!filled_.count(name)) out.push_back(name);
  return out;
}

// --- painting ---

void TForm::InvalidateWindowRect(TRect r) {
  r = r.Intersect({0, 0, width_, height_});
  if (r.IsEmpty()) return;
  // Merge with what it overlaps, so that one area is never composed twice.
  bool merged = true;
  while (merged) {
    merged = false;
    for (auto it = dirty_.begin(); it != dirty_.end(); ++it) {
      if (it->Overlaps(r)) {
        r = r.Union(*it);
        dirty_.erase(it);
        merged = true;
        break;
      }
    }
  }
  dirty_.push_back(r);
}

void TForm::InvalidateAll() {
  dirty_.clear();
  if (width_ > 0 && height_ > 0) dirty_.push_back({0, 0, width_, height_});
}

void TForm::ComposeRect(PixelView target, TRect r) {
  TCanvas canvas(target, {0, 0}, r, RunningText());
  Paint(canvas);
}

std::vector<TRect> TForm::PaintDirty(PixelView target) {
  const int scale = RunningHost().Scale();
  if (target.Empty() || target.Scale != scale || target.Width < width_ * scale || target.Height < height_ * scale) {
    if (frame_.Scale != scale || frame_.Width != width_ * scale || frame_.Height != height_ * scale)
      frame_ = Surface(width_, height_, scale);
    target = frame_.View();
  } else if (!frame_.Pixels.empty()) {
    frame_ = Surface();  // the window lends its own pixels: no second frame is kept
  }
  // Lent pixels hold the last frame, whichever buffer they are; a change between
  // them and the form's own frame, or of the frame's size, repaints all.
  const bool lent = target.Data != frame_.Pixels.data();
  const bool sameSize = target.Width == composed_.Width && target.Height == composed_.Height &&
                        target.Stride == composed_.Stride && target.Scale == composed_.Scale;
  if (composed_.Empty() || lent != composedLent_ || !sameSize || (!lent && target != composed_)) InvalidateAll();
  composed_ = target;
  composedLent_ = lent;
  std::vector<TRect> painted;
  painted.swap(dirty_);
  for (const TRect& r : painted) ComposeRect(target, r);
  return painted;
}

Surface TForm::RenderAll() {
  Surface s(width_, height_, RunningHost().Scale());
  TCanvas canvas(s, {0, 0}, {0, 0, width_, height_}, RunningText());
  Paint(canvas);
  return s;
}

void TForm::Paint(TCanvas& canvas) {
  TWinControl::Paint(canvas);
  if (focusMark_) PaintFocusMark(canvas);
  if (popup_ != nullptr) popup_->Paint(canvas);
}

// --- the focus mark ---

namespace {

// The mark: a ring of black, yellow and black, set in from the picture's edge.
constexpr int kMarkInset = 2;
constexpr int kMarkEdge = 1;
constexpr int kMarkBand = 3;
constexpr TColor kMarkColor = RGB(255, 214, 0);

// Fills the ring between r and r set in by width.
void Ring(TCanvas& canvas, TRect r, int width, TColor color) {
  canvas.FillRect({r.Left, r.Top, r.Right, r.Top + width}, color);
  canvas.FillRect({r.Left, r.Bottom - width, r.Right, r.Bottom}, color);
  canvas.FillRect({r.Left, r.Top + width, r.Left + width, r.Bottom - width}, color);
  canvas.FillRect({r.Right - width, r.Top + width, r.Right, r.Bottom - width}, color);
}

TRect Inset(TRect r, int by) { return {r.Left + by, r.Top + by, r.Right - by, r.Bottom - by}; }

}  // namespace

TRect TForm::FocusMarkRect(const TWinControl* c) const {
  const TControl* seen = c != nullptr ? c->Accessible().StandIn : nullptr;
  if (seen == nullptr || !seen->Showing()) return {};
  return seen->VisibleWindowRect();
}

void TForm::SetFocusMark(bool shown) {
  if (shown == focusMark_) return;
  focusMark_ = shown;
  InvalidateWindowRect(FocusMarkRect(active_));
}

void TForm::PaintFocusMark(TCanvas& canvas) const {
  const TRect r = FocusMarkRect(active_);
  if (r.Width() <= 2 * (kMarkInset + 2 * kMarkEdge + kMarkBand) ||
      r.Height() <= 2 * (kMarkInset + 2 * kMarkEdge + kMarkBand))
    return;
  const TRect outer = Inset(r, kMarkInset);
  if (active_->Accessible().StandInOutline == TControl::AccessibleInfo::Outline::Pill) {
    // Round ends, traced inside the pill's own rim: black, then the yellow band over it.
    const double radius = outer.Height() / 2.0;
    canvas.RoundBand(outer, radius, kMarkBand + 2 * kMarkEdge, clBlack);
    canvas.RoundBand(Inset(outer, kMarkEdge), radius - kMarkEdge, kMarkBand, kMarkColor);
    return;
  }
  Ring(canvas, outer, kMarkEdge, clBlack);
  Ring(canvas, Inset(outer, kMarkEdge), kMarkBand, kMarkColor);
  Ring(canvas, Inset(outer, kMarkEdge + kMarkBand), kMarkEdge, clBlack);
}

void TForm::DescribeAccessible(AccessibleNode& node) const {
  node.Role = AccessibleRole::Frame;
  node.Name = accessible_.Name.empty() ? Caption : accessible_.Name;
  node.Description = accessible_.Description;
  node.Extents = {0, 0, width_, height_};
  // The program's one window, which has the keyboard whenever the program does.
  node.States = asShowing | asVisible | asEnabled | asSensitive | asActive;
}

// --- popup menu ---

void TForm::ShowPopup(TPopupMenu* menu, int x, int y) {
  ClosePopup();
  if (menu == nullptr || menu->Items().empty()) return;
  // The menu takes the pointer and the keyboard: a press held on a control, or a
  // key held down on the focused one, ends here without a click.
  CancelCapture();
  if (active_ != nullptr) active_->KeyCancel();
  popup_ = menu;
  InvalidateWindowRect(menu->Place({x, y}, width_, height_, RunningText(), Font));
  AccessibleChanged();
}

void TForm::ClosePopup() {
  if (popup_ == nullptr) return;
  InvalidateWindowRect(popup_->Bounds());
  popup_ = nullptr;
  AccessibleChanged();
}

void TForm::ChoosePopupItem(size_t i) {
  if (popup_ == nullptr || i >= popup_->Items().size()) return;
  TMenuItem* chosen = popup_->Items()[i];
  ClosePopup();
  if (chosen->OnClick) chosen->OnClick(chosen);
}

TRect TForm::PopupItemRect(size_t i) const { return popup_ != nullptr ? popup_->ItemRect(i) : TRect{}; }

// --- pointer ---

TControl* TForm::ControlAtWindowPos(int x, int y) { return ControlAtPos(x, y); }

void TForm::CancelCapture() {
  TControl* held = capture_;
  capture_ = nullptr;
  pressTarget_ = nullptr;
  pressIsClick_ = false;
  if (held != nullptr) held->CaptureLost();
}

void TForm::ControlHidden(TControl* c) {
  if (c->Holds(capture_)) CancelCapture();
  if (c->Holds(active_)) SetActiveControl(nullptr);
}

void TForm::ControlDisabled(TControl* c) {
  if (c->Holds(capture_)) CancelCapture();
}

void TForm::UpdateCursor(int x, int y) {
  TControl* c = capture_ != nullptr ? capture_ : ControlAtWindowPos(x, y);
  TCursor shape = crDefault;
  for (; c != nullptr; c = c->Parent()) {
    if (c->Cursor != crDefault) {
      shape = c->Cursor;
      break;
    }
  }
  if (shape == cursor_) return;
  cursor_ = shape;
  RunningHost().ShowCursor(shape);
}

void TForm::HandleMouseMove(int x, int y, TShiftState shift) {
  if (popup_ != nullptr) {
    const std::vector<TRect> changed = popup_->Track(x, y);
    for (const TRect& r : changed) InvalidateWindowRect(r);
    if (!changed.empty()) AccessibleChanged();
    return;
  }
  TControl* target = capture_ != nullptr ? capture_ : ControlAtWindowPos(x, y);
  if (capture_ != nullptr) shift |= ssLeft;
  TPoint o = target->WindowOrigin();
  target->MouseMove(shift, x - o.X, y - o.Y);
  UpdateCursor(x, y);
}

void TForm::HandleMouseDown(TMouseButton button, int x, int y, TShiftState shift, int64_t timeMs) {
  // The pointer is back: the focus is no longer marked.
  SetFocusMark(false);
  if (popup_ != nullptr) {
    // A press on the menu is taken on release; one elsewhere closes it and goes no further.
    if (popup_->ItemAt(x, y) < 0) {
      ClosePopup();
      swallowRelease_ = true;
    }
    return;
  }
  if (button != TMouseButton::mbLeft) {
    lastPressWindow_ = nullptr;  // another button breaks a double click
    TControl* target = ControlAtWindowPos(x, y);
    TPoint o = target->WindowOrigin();
    target->MouseDown(button, shift | (button == TMouseButton::mbRight ? ssRight : ssMiddle), x - o.X, y - o.Y);
    return;
  }
  TControl* target = capture_ != nullptr ? capture_ : ControlAtWindowPos(x, y);
  // The desktop tells a double click per window: a second press in the same panel or
  // window counts, whichever of its pictures it lands on.
  TWinControl* window = target->IsWindowed() ? static_cast<TWinControl*>(target) : target->Parent();
  bool isDouble = window == lastPressWindow_ && timeMs - lastPressMs_ <= kDoubleClickMs &&
                  std::abs(x - lastPressPos_.X) <= kDoubleClickBox && std::abs(y - lastPressPos_.Y) <= kDoubleClickBox;
  capture_ = target;
  pressTarget_ = target;
  TPoint o = target->WindowOrigin();
  if (isDouble) {
    // The second press of a double click: no click on its release, and a third
    // press starts afresh.
    pressIsClick_ = false;
    lastPressWindow_ = nullptr;
    target->DblClick();
    target->MouseDown(button, shift | ssLeft | ssDouble, x - o.X, y - o.Y);
  } else {
    pressIsClick_ = true;
    lastPressMs_ = timeMs;
    lastPressPos_ = {x, y};
    lastPressWindow_ = window;
    target->MouseDown(button, shift | ssLeft, x - o.X, y - o.Y);
  }
}

void TForm::HandleMouseUp(TMouseButton button, int x, int y, TShiftState shift) {
  if (popup_ != nullptr) {
    int item = popup_->ItemAt(x, y);
    if (item >= 0) ChoosePopupItem(static_cast<size_t>(item));
    return;
  }
  if (swallowRelease_) {
    swallowRelease_ = false;
    return;
  }
  if (button != TMouseButton::mbLeft) {
    TControl* target = ControlAtWindowPos(x, y);
    TPoint o = target->WindowOrigin();
    target->MouseUp(button, shift, x - o.X, y - o.Y);
    if (button == TMouseButton::mbRight && target->PopupMenu != nullptr) ShowPopup(target->PopupMenu, x, y);
    return;
  }
  // A release without a press on this window goes to the control under the pointer.
  TControl* target = capture_ != nullptr ? capture_ : ControlAtWindowPos(x, y);
  capture_ = nullptr;
  TPoint o = target->WindowOrigin();
  bool click = pressIsClick_ && pressTarget_ == target && target->WindowRect().Contains(x, y);
  pressTarget_ = nullptr;
  pressIsClick_ = false;
  if (click) target->Click();
  target->MouseUp(button, shift, x - o.X, y - o.Y);
  UpdateCursor(x, y);
}

// --- keyboard ---

std::vector<TWinControl*> TForm::TabStops() const {
  std::vector<TWinControl*> out;
  CollectTabStops(this, out);
  return out;
}

void TForm::SetActiveControl(TWinControl* c) {
  if (c == active_) return;
  // A control holding a key down lets go of it when the focus leaves it.
  if (active_ != nullptr) active_->KeyCancel();
  TWinControl* old = active_;
  active_ = c;
  AccessibleChanged();
  if (old != nullptr) old->Invalidate();
  if (c != nullptr) c->Invalidate();
  if (focusMark_) {
    InvalidateWindowRect(FocusMarkRect(old));
    InvalidateWindowRect(FocusMarkRect(c));
  }
}

void TForm::Activate() {
  if (active_ != nullptr && active_->CanFocus()) return;
  std::vector<TWinControl*> stops = TabStops();
  SetActiveControl(stops.empty() ? nullptr : stops.front());
}

void TForm::HandleKey(TKey key, TShiftState shift, bool repeat) {
  if (popup_ != nullptr) {
    // The open menu has the keyboard: the arrows light its items, Return, Enter or
    // Space chooses the lit one as a click on it would, Escape closes it.
    switch (key) {
      case TKey::Up:
      case TKey::Down:
        for (const TRect& r : popup_->Step(key == TKey::Down ? 1 : -1)) InvalidateWindowRect(r);
        AccessibleChanged();
        break;
      case TKey::Enter:
      case TKey::Space:
        if (!repeat && popup_->Hot() >= 0) ChoosePopupItem(static_cast<size_t>(popup_->Hot()));
        break;
      case TKey::Escape: ClosePopup(); break;
      default: break;
    }
    return;
  }
  // Tab and the arrows move the focus; every other key goes to the focused control
  // first.
  const bool moves =
      key == TKey::Tab || key == TKey::Left || key == TKey::Right || key == TKey::Up || key == TKey::Down;
  // The player steers by the keys: show where the focus is.
  if (moves || SteersFocus(key)) SetFocusMark(true);
  if (!moves && active_ != nullptr && active_->CanFocus() && active_->KeyDown(key, shift, repeat)) return;
  switch (key) {
    case TKey::Tab: {
      std::vector<TWinControl*> stops = TabStops();
      if (stops.empty()) return;
      auto it = std::find(stops.begin(), stops.end(), active_);
      int n = static_cast<int>(stops.size());
      int i = it == stops.end() ? -1 : static_cast<int>(it - stops.begin());
      int next = (shift & ssShift) ? (i <= 0 ? n - 1 : i - 1) : (i + 1) % n;
      SetActiveControl(stops[static_cast<size_t>(next)]);
      break;
    }
    case TKey::Left:
    case TKey::Right:
    case TKey::Up:
    case TKey::Down: {
      if (active_ == nullptr || active_->Parent() == nullptr) return;
      std::vector<TWinControl*> siblings;
      for (TWinControl* w : active_->Parent()->WindowedChildrenInTabOrder())
        if (w->TabStop && w->CanFocus()) siblings.push_back(w);
      auto it = std::find(siblings.begin(), siblings.end(), active_);
      if (it == siblings.end()) return;
      int n = static_cast<int>(siblings.size());
      int i = static_cast<int>(it - siblings.begin());
      bool forward = key == TKey::Right || key == TKey::Down;
      SetActiveControl(siblings[static_cast<size_t>(forward ? (i + 1) % n : (i + n - 1) % n)]);
      break;
    }
    case TKey::Enter:
    case TKey::Space:
    case TKey::Escape: break;
    default:
      if (!repeat) ShortcutKey(key, shift);
      break;
  }
}

void TForm::HandleKeyUp(TKey key, TShiftState shift) {
  if (active_ != nullptr) active_->KeyUp(key, shift);
}
