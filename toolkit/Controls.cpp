#include "toolkit/Controls.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory_resource>

#include "toolkit/Properties.h"

// --- TComponent ---

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  // Owned components go first.
  DestroyComponents();
  if (owner_ != nullptr) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* c = components_.back();
    components_.pop_back();
    c->owner_ = nullptr;
    delete c;
  }
}

void TComponent::RemoveComponent(TComponent* c) {
  components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* c : components_)
    if (c->Name == name) return c;
  return nullptr;
}

TCustomForm* TComponent::OwnerForm() const {
  for (const TComponent* c = this; c != nullptr; c = c->owner_)
    if (auto* form = dynamic_cast<TCustomForm*>(const_cast<TComponent*>(c))) return form;
  return nullptr;
}

bool TComponent::ReadProperty(const std::string& name, const LayoutValue& value, LayoutReader& reader) {
  (void)name;
  (void)value;
  (void)reader;
  return false;
}

// --- TControl ---

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  if (parent_ != nullptr) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  Invalidate();
  if (parent_ != nullptr) parent_->RemoveControl(this);
  parent_ = parent;
  if (parent_ != nullptr) parent_->InsertControl(this);
  Invalidate();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  if (accessible_.Role != AccessibleRole::None) AccessibleChanged();
  if (left == left_ && top == top_ && !PaintDependsOnSize()) {
    // Only the strips between the old and the new size change.
    InvalidateRect({std::min(width, width_), 0, std::max(width, width_), std::max(height, height_)});
    InvalidateRect({0, std::min(height, height_), std::max(width, width_), std::max(height, height_)});
    width_ = width;
    height_ = height;
    return;
  }
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Invalidate();
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  AccessibleChanged();
  if (v) {
    visible_ = true;
    Invalidate();
  } else {
    Invalidate();
    visible_ = false;
    if (TCustomForm* form = ParentForm(); form != nullptr && form != this) form->ControlHidden(this);
  }
}

void TControl::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  AccessibleChanged();
  Invalidate();
  if (TCustomForm* form = ParentForm(); !v && form != nullptr && form != this) form->ControlDisabled(this);
}

bool TControl::Holds(const TControl* c) const {
  for (; c != nullptr; c = c->parent_)
    if (c == this) return true;
  return false;
}

bool TControl::Showing() const {
  for (const TControl* c = this; c != nullptr; c = c->parent_)
    if (!c->visible_ && c->parent_ != nullptr) return false;
  return true;
}

TPoint TControl::WindowOrigin() const {
  if (parent_ == nullptr) return {0, 0};  // the form: its client area is the window
  TPoint p = parent_->WindowOrigin();
  return {p.X + left_, p.Y + top_};
}

TRect TControl::WindowRect() const {
  TPoint o = WindowOrigin();
  return TRect::FromBounds(o.X, o.Y, width_, height_);
}

TRect TControl::VisibleWindowRect() const {
  TRect r = WindowRect();
  for (const TControl* c = parent_; c != nullptr; c = c->parent_) r = r.Intersect(c->WindowRect());
  return r;
}

TCustomForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->parent_ != nullptr) c = c->parent_;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

void TControl::Invalidate() const { InvalidateRect({0, 0, width_, height_}); }

void TControl::InvalidateRect(TRect local) const {
  if (!visible_ || local.IsEmpty()) return;
  // Only what can be seen needs repainting: every container must be showing.
  for (const TControl* c = parent_; c != nullptr; c = c->parent_)
    if (!c->visible_ && c->parent_ != nullptr) return;
  TCustomForm* form = ParentForm();
  if (form == nullptr) return;
  TPoint o = WindowOrigin();
  // Clipped by the containers only: a strip given up by a shrinking control lies outside it.
  TRect clip = parent_ != nullptr ? parent_->VisibleWindowRect() : WindowRect();
  form->InvalidateWindowRect(local.Offset(o.X, o.Y).Intersect(clip));
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
void TControl::Click() {
  if (OnClick) OnClick(this);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

// --- what a screen reader is told ---

void TControl::AccessibleChanged() const {
  if (TCustomForm* form = ParentForm()) form->AccessibleChanged();
}

void TControl::SetAccessible(const AccessibleInfo& info) {
  accessible_ = info;
  AccessibleChanged();
}

bool TControl::Usable() const {
  for (const TControl* c = this; c != nullptr; c = c->parent_)
    if ((!c->visible_ && c->parent_ != nullptr) || !c->enabled_) return false;
  return true;
}

void TControl::DescribeAccessible(AccessibleNode& node) const {
  node.Role = accessible_.Role;
  node.Name = accessible_.Name;
  node.Description = accessible_.Description;
  // A control out of view is seen, and reached, where its stand-in picture is.
  const TControl* seen = accessible_.StandIn != nullptr ? accessible_.StandIn : this;
  node.Extents = seen->VisibleWindowRect();
  node.States = 0;
  if (visible_) node.States |= asVisible;
  if (Showing() && seen->Showing() && !node.Extents.IsEmpty()) node.States |= asShowing;
  bool enabled = true;
  for (const TControl* c = this; c != nullptr; c = c->parent_) enabled = enabled && c->enabled_;
  if (enabled) node.States |= asEnabled;
  if (Usable()) node.States |= asSensitive;
  node.Actions.clear();
  if (node.Role == AccessibleRole::PushButton || node.Role == AccessibleRole::Link) node.Actions.emplace_back("click");
  if (PopupMenu != nullptr) node.Actions.emplace_back("menu");
}

void TControl::DoAccessibleAction(size_t action) {
  AccessibleNode node;
  DescribeAccessible(node);
  // Only what the player could do with the pointer or the keys now.
  if (action >= node.Actions.size() || (node.States & asSensitive) == 0) return;
  const std::string& name = node.Actions[action];
  if (name == "click") {
    Click();
  } else if (name == "menu") {
    TCustomForm* form = ParentForm();
    const TRect r = node.Extents;
    if (form != nullptr) form->ShowPopup(PopupMenu, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
  }
}

bool TControl::ReadProperty(const std::string& name, const LayoutValue& v, LayoutReader& r) {
  if (name == "Left") {
    SetLeft(r.Position(v));
  } else if (name == "Top") {
    SetTop(r.Position(v));
  } else if (name == "Width") {
    SetWidth(r.Size(v));
  } else if (name == "Height") {
    SetHeight(r.Size(v));
  } else if (name == "Visible") {
    SetVisible(r.Boolean(v));
  } else if (name == "Enabled") {
    SetEnabled(r.Boolean(v));
  } else if (name == "Cursor") {
    Cursor = r.Cursor(v);
  } else if (name == "OnClick") {
    OnClick = r.NotifyHandler(v);
  } else if (name == "OnDblClick") {
    OnDblClick = r.NotifyHandler(v);
  } else if (name == "OnMouseDown") {
    OnMouseDown = r.MouseHandler(v);
  } else if (name == "OnMouseUp") {
    OnMouseUp = r.MouseHandler(v);
  } else if (name == "OnMouseMove") {
    OnMouseMove = r.MouseMoveHandler(v);
  } else {
    return TComponent::ReadProperty(name, v, r);
  }
  return true;
}

// --- TWinControl ---

const TFont& TControl::FontOf(bool parentFont, const TFont& own) const {
  return parentFont && parent_ != nullptr ? parent_->EffectiveFont() : own;
}

const TFont& TWinControl::EffectiveFont() const { return FontOf(ParentFont, Font); }

TWinControl::~TWinControl() {
  // The owner may free the children after this container is gone (a form owns every
  // control of its layout): they must not reach back into it then.
  for (TControl* c : children_) c->parent_ = nullptr;
}

void TWinControl::InsertControl(TControl* c) { children_.push_back(c); }

void TWinControl::RemoveControl(TControl* c) {
  children_.erase(std::remove(children_.begin(), children_.end(), c), children_.end());
}

std::vector<TWinControl*> TWinControl::WindowedChildrenInTabOrder() const {
  std::vector<TWinControl*> wins;
  for (TControl* c : children_)
    if (c->IsWindowed()) wins.push_back(static_cast<TWinControl*>(c));
  std::stable_sort(wins.begin(), wins.end(),
                   [](const TWinControl* a, const TWinControl* b) { return a->TabOrder < b->TabOrder; });
  return wins;
}

TControl* TWinControl::ControlAtPos(int x, int y) {
  // Windowed children lie above every graphic child; a later one above an earlier one.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    TControl* c = *it;
    if (c->IsWindowed() && c->Visible() && c->BoundsRect().Contains(x, y))
      return static_cast<TWinControl*>(c)->ControlAtPos(x - c->Left(), y - c->Top());
  }
  // Then the last visible graphic child whose rectangle holds the point, whatever it draws.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    TControl* c = *it;
    if (!c->IsWindowed() && c->Visible() && c->BoundsRect().Contains(x, y)) return c;
  }
  return this;
}

namespace {

// What is left of the rectangles once `cut` is taken away from them.
void Subtract(std::pmr::vector<TRect>& rects, TRect cut) {
  // In place: what overlaps the cut gives way to its pieces at the end.
  const size_t count = rects.size();
  bool cutAny = false;
  for (size_t i = 0; i < count; ++i) {
    const TRect r = rects[i];
    if (!r.Overlaps(cut)) continue;
    cutAny = true;
    rects[i] = TRect{};
    TRect mid{r.Left, std::max(r.Top, cut.Top), r.Right, std::min(r.Bottom, cut.Bottom)};
    for (TRect piece :
         {TRect{r.Left, r.Top, r.Right, cut.Top}, TRect{r.Left, cut.Bottom, r.Right, r.Bottom},
          TRect{mid.Left, mid.Top, cut.Left, mid.Bottom}, TRect{cut.Right, mid.Top, mid.Right, mid.Bottom}})
      if (!piece.IsEmpty()) rects.push_back(piece);
  }
  if (cutAny)
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const TRect& r) { return r.IsEmpty(); }), rects.end());
}

}  // namespace

void TWinControl::Paint(TCanvas& canvas) {
  // The colour is filled only where no opaque child will paint over it, and each
  // child is painted only where no later opaque one covers it (at most a few pieces;
  // past that, painting it all is cheaper than keeping count).
  constexpr size_t kMostPieces = 32;
  // The lists of one pass live on the stack: a container is painted a few times for
  // each repainted rectangle, and the heap need not be asked each time.
  std::array<std::byte, 4096> space;
  std::pmr::monotonic_buffer_resource arena(space.data(), space.size());
  std::pmr::vector<TRect> uncovered(
      {TRect{0, 0, width_, height_}.Intersect(canvas.Clip().Offset(-canvas.Origin().X, -canvas.Origin().Y))}, &arena);
  for (const TControl* c : children_) {
    if (uncovered.empty() || uncovered.size() > kMostPieces) break;
    if (c->Visible()) Subtract(uncovered, c->OpaqueRect().Offset(c->Left(), c->Top()));
  }
  if (uncovered.size() > kMostPieces) uncovered.assign(1, TRect{0, 0, width_, height_});
  for (const TRect& r : uncovered) canvas.FillRect(r, Color);
  // Graphic children first, then windowed ones, each in layout order.
  std::pmr::vector<TControl*> order(&arena);
  order.reserve(children_.size());
  for (TControl* c : children_)
    if (!c->IsWindowed() && c->Visible()) order.push_back(c);
  for (TControl* c : children_)
    if (c->IsWindowed() && c->Visible()) order.push_back(c);
  const TPoint o = canvas.Origin();
  // What each child covers of the clip, in layout order.
  struct Cover {
    size_t Index;
    TRect Rect;
  };
  std::pmr::vector<Cover> covers(&arena);
  covers.reserve(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const TControl* c = order[i];
    const TRect r = c->OpaqueRect().Offset(o.X + c->Left(), o.Y + c->Top()).Intersect(canvas.Clip());
    if (!r.IsEmpty()) covers.push_back({i, r});
  }
  std::pmr::vector<TRect> seen(&arena);
  seen.reserve(8);
  size_t above = 0;  // the first cover of a later child
  for (size_t i = 0; i < order.size(); ++i) {
    TControl* c = order[i];
    while (above < covers.size() && covers[above].Index <= i) ++above;
    TRect own = c->BoundsRect().Offset(o.X, o.Y);
    TRect clip = own.Intersect(canvas.Clip());
    if (clip.IsEmpty()) continue;
    seen.assign(1, clip);
    for (size_t j = above; j < covers.size() && !seen.empty() && seen.size() <= kMostPieces; ++j)
      Subtract(seen, covers[j].Rect);
    if (seen.size() > kMostPieces) seen.assign(1, clip);
    for (const TRect& piece : seen) {
      TCanvas child = canvas.Within({own.Left, own.Top}, piece);
      c->Paint(child);
    }
  }
}

bool TWinControl::ReadProperty(const std::string& name, const LayoutValue& v, LayoutReader& r) {
  if (name == "Color") {
    Color = r.Color(v);
  } else if (name == "TabOrder") {
    TabOrder = r.Integer(v);
  } else if (name == "TabStop") {
    TabStop = r.Boolean(v);
  } else if (name == "ParentFont") {
    ParentFont = r.Boolean(v);
  } else if (r.ReadFontProperty(Font, name, v)) {
    ParentFont = false;
  } else {
    return TControl::ReadProperty(name, v, r);
  }
  return true;
}

bool TWinControl::Focused() const {
  TCustomForm* f = ParentForm();
  return f != nullptr && f->ActiveControl() == this;
}

bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c != nullptr; c = c->Parent())
    if ((!c->Visible() && c->Parent() != nullptr) || !c->Enabled()) return false;
  return true;
}

void TWinControl::DescribeAccessible(AccessibleNode& node) const {
  TControl::DescribeAccessible(node);
  if (TabStop && CanFocus()) node.States |= asFocusable;
  // An open popup menu has the keyboard: its lit item is the focused object.
  const TCustomForm* form = ParentForm();
  if (Focused() && (form == nullptr || form->OpenPopup() == nullptr)) node.States |= asFocused;
}

void TWinControl::SetFocus() {
  if (TCustomForm* f = ParentForm()) f->SetActiveControl(this);
}

bool TWinControl::KeyDown(TKey key, TShiftState shift, bool repeat) {
  (void)key;
  (void)shift;
  (void)repeat;
  return false;
}

bool TWinControl::KeyUp(TKey key, TShiftState shift) {
  (void)key;
  (void)shift;
  return false;
}
