/*
 * Draws pictures, captions and push buttons, and runs timers on their form's queue. Most setters
 * drop an unchanged value, then repaint, resize or restart as the change needs. ReadProperty feeds
 * layout values mostly through those same setters and hands names it does not know to the base
 * class. Loaded then settles what depends on the finished layout: an image's alignment and a
 * label's measured size. A button keeps held_ for the mouse and spaceHeld_ for the Space key, and
 * both act on the one pressed_ look that Paint shows.
 */
#include "toolkit/Widgets.h"

#include <algorithm>

#include "toolkit/Properties.h"

// --- TImage ---

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  width_ = 105;
  height_ = 105;
}

// The area is invalidated before the swap and again after it, because AdjustSize may change the
// bounds in between. Assigning the same graphic again skips the repaint but still restores the
// automatic size.
void TImage::SetPicture(const TPicture& picture) {
  bool changed = picture.Shared() != picture_.Shared();
  if (changed) Invalidate();
  picture_ = picture;
  AdjustSize();
  if (changed) Invalidate();
}

void TImage::AdjustSize() {
  // AutoSize acts only here: when a picture is assigned (or AutoSize switched on).
  if (autoSize_ && align_ == TAlign::alNone && picture_.HasGraphic())
    SetBounds(left_, top_, picture_.Width(), picture_.Height());
}

void TImage::SetAutoSize(bool v) {
  if (v == autoSize_) return;
  autoSize_ = v;
  AdjustSize();
}

void TImage::SetStretch(bool v) {
  if (v == stretch_) return;
  stretch_ = v;
  Invalidate();
}

void TImage::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  Invalidate();
}

// Going back to alNone leaves the bounds as they are: Realign acts only for alClient, and AutoSize
// is not applied here.
void TImage::SetAlign(TAlign a) {
  if (a == align_) return;
  align_ = a;
  Realign();
}

// Takes the parent's size as it stands at this call. While a layout is read that size may still
// change, so Loaded calls this once more.
void TImage::Realign() {
  if (align_ == TAlign::alClient && parent_ != nullptr) SetBounds(0, 0, parent_->Width(), parent_->Height());
}

void TImage::Loaded() { Realign(); }

void TImage::Paint(TCanvas& canvas) {
  if (!picture_.HasGraphic()) return;
  if (stretch_)
    canvas.StretchDraw({0, 0, width_, height_}, picture_, transparent_);
  else
    canvas.Draw(0, 0, picture_, transparent_);
}

// Names the part that Paint surely covers, and is empty when that can't be promised. An
// unstretched 40 by 200 bitmap in a 105 by 105 image gives {0, 0, 40, 105}: the bitmap limits the
// width, the control the height.
TRect TImage::OpaqueRect() const {
  const TBitmap* bmp = picture_.Bitmap();
  if (bmp == nullptr || bmp->Empty() || transparent_) return {};
  if (stretch_) return {0, 0, width_, height_};
  return {0, 0, std::min(width_, bmp->Width()), std::min(height_, bmp->Height())};
}

bool TImage::ReadProperty(const std::string& name, const LayoutValue& v, LayoutReader& r) {
  if (name == "Picture") {
    SetPicture(r.Picture(v));
  } else if (name == "AutoSize") {
    SetAutoSize(r.Boolean(v));
  } else if (name == "Stretch") {
    SetStretch(r.Boolean(v));
  } else if (name == "Transparent") {
    SetTransparent(r.Boolean(v));
  } else if (name == "Center") {
    if (r.Boolean(v)) r.Fail(v, "True", "centred pictures are not supported");
  } else if (name == "Align") {
    // The names must stay in the order of TAlign's enumerators, since the result is cast straight
    // to it.
    SetAlign(static_cast<TAlign>(r.Choice(v, {"alNone", "alClient"})));
  } else {
    return TGraphicControl::ReadProperty(name, v, r);
  }
  return true;
}

// --- TLabel ---

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  width_ = 65;
  height_ = 17;
}

const TFont& TLabel::EffectiveFont() const { return FontOf(parentFont_, font_); }

void TLabel::SetCaption(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
  if (accessible_.Role != AccessibleRole::None) AccessibleChanged();
  // Invalidated before AdjustSize, while the bounds still cover the old text; a shorter caption
  // may shrink them.
  Invalidate();
  AdjustSize();
}

void TLabel::SetFont(const TFont& f) {
  parentFont_ = false;
  if (f == font_) return;
  font_ = f;
  Invalidate();
  AdjustSize();
}

// Starts from the font in effect, so a label that followed its parent keeps that family and size,
// but has a font of its own from then on.
void TLabel::SetFontColor(TColor c) {
  TFont f = EffectiveFont();
  f.Color = c;
  SetFont(f);
}

void TLabel::SetFontStyle(TFontStyles s) {
  TFont f = EffectiveFont();
  f.Style = s;
  SetFont(f);
}

void TLabel::SetParentFont(bool v) {
  if (v == parentFont_) return;
  parentFont_ = v;
  Invalidate();
  AdjustSize();
}

void TLabel::SetAutoSize(bool v) {
  if (v == autoSize_) return;
  autoSize_ = v;
  AdjustSize();
}

void TLabel::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  Invalidate();
}

void TLabel::AdjustSize() {
  // While the layout is read the label is measured once, after its last property
  // (Loaded): each font property on the way would open a face of its own.
  const TCustomForm* form = OwnerForm();
  if (form == nullptr || !form->Loading()) MeasureText();
}

void TLabel::MeasureText() {
  if (!autoSize_) return;
  // The text is measured by the window's text engine; a form that no application
  // runs has none, and its labels keep their stored size.
  const TCustomForm* form = OwnerForm();
  TextEngine* text = form != nullptr ? form->Text() : nullptr;
  if (text == nullptr) return;
  TPoint size = text->Measure(caption_, EffectiveFont());
  // Only the size follows the text. The top left corner stays put, whatever Alignment says.
  SetBounds(left_, top_, size.X, size.Y);
}

void TLabel::Loaded() { MeasureText(); }

void TLabel::DescribeAccessible(AccessibleNode& node) const {
  TGraphicControl::DescribeAccessible(node);
  // A name already set by the base class wins over the caption.
  if (node.Name.empty()) node.Name = caption_;
}

void TLabel::Paint(TCanvas& canvas) {
  if (!transparent_ && parent_ != nullptr) canvas.FillRect({0, 0, width_, height_}, parent_->Color);
  const TFont& font = EffectiveFont();
  int x = 0;
  if (Alignment != TAlignment::taLeftJustify) {
    int textWidth = canvas.Text().Measure(caption_, font).X;
    // In a label 65 wide, text 25 wide starts at 20 when centred and at 40 when right-justified.
    // Text wider than the label gives a negative x, so its start falls outside the left edge.
    x = Alignment == TAlignment::taCenter ? (width_ - textWidth) / 2 : width_ - textWidth;
  }
  canvas.TextOut(x, 0, caption_, font);
}

bool TLabel::ReadProperty(const std::string& name, const LayoutValue& v, LayoutReader& r) {
  if (name == "Caption") {
    SetCaption(r.String(v));
  } else if (name == "AutoSize") {
    SetAutoSize(r.Boolean(v));
  } else if (name == "Transparent") {
    SetTransparent(r.Boolean(v));
  } else if (name == "ParentFont") {
    SetParentFont(r.Boolean(v));
  } else if (name == "Alignment") {
    Alignment = static_cast<TAlignment>(r.Choice(v, {"taLeftJustify", "taRightJustify", "taCenter"}));
  } else if (name.rfind("Font.", 0) == 0) {
    // Each Font property changes one part of the font in effect, so several in a row add up. The
    // first one also ends ParentFont, through SetFont.
    TFont f = EffectiveFont();
    r.ReadFontProperty(f, name, v) ? SetFont(f) : r.Fail(v, name, "unknown property");
  } else {
    return TGraphicControl::ReadProperty(name, v, r);
  }
  return true;
}

// --- TPanel ---

bool TPanel::ReadProperty(const std::string& name, const LayoutValue& v, LayoutReader& r) {
  // Panels here are plain rectangles: no bevel, no caption.
  if (name == "BevelOuter" || name == "BevelInner") {
    // The accepted values, bvNone here and an empty Caption below, are checked but stored nowhere.
    if (r.Ident(v) != "bvNone") r.Fail(v, r.Ident(v), "only bvNone is supported");
  } else if (name == "Caption") {
    if (!r.String(v).empty()) r.Fail(v, name, "panels have no caption");
  } else {
    return TWinControl::ReadProperty(name, v, r);
  }
  return true;
}

// --- TButton ---

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  width_ = 75;
  height_ = 25;
  TabStop = true;
  accessible_.Role = AccessibleRole::PushButton;
}

void TButton::SetCaption(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
  AccessibleChanged();
  Invalidate();
}

void TButton::DescribeAccessible(AccessibleNode& node) const {
  TWinControl::DescribeAccessible(node);
  if (node.Name.empty()) node.Name = caption_;
}

void TButton::Paint(TCanvas& canvas) {
  const int w = width_;
  const int h = height_;
  canvas.FillRect({0, 0, w, h}, clBtnFace);
  bool focused = Focused();
  TRect r{0, 0, w, h};
  if (focused) {
    // The default frame of the focused button.
    canvas.HLine(0, w, 0, clBlack);
    canvas.HLine(0, w, h - 1, clBlack);
    canvas.VLine(0, 0, h, clBlack);
    canvas.VLine(w - 1, 0, h, clBlack);
    // The focus frame takes one pixel on each side, so the edge moves inward: a 75 by 25 button
    // draws it in {1, 1, 74, 24}.
    r = {1, 1, w - 1, h - 1};
  }
  if (pressed_) {
    canvas.HLine(r.Left, r.Right, r.Top, clBtnShadow);
    canvas.VLine(r.Left, r.Top, r.Bottom, clBtnShadow);
    canvas.HLine(r.Left, r.Right, r.Bottom - 1, clBtnShadow);
    canvas.VLine(r.Right - 1, r.Top, r.Bottom, clBtnShadow);
  } else {
    canvas.RaisedEdge(r);
  }
  const TFont& font = EffectiveFont();
  TPoint size = canvas.Text().Measure(caption_, font);
  // A pressed caption moves one pixel right and down. Text 31 wide in a button of 75 starts at 22,
  // or at 23 while pressed.
  int shift = pressed_ ? 1 : 0;
  canvas.TextOut((w - size.X) / 2 + shift, (h - size.Y) / 2 + shift, caption_, font);
  if (focused) canvas.DottedRect({4, 4, w - 4, h - 4}, clBlack);
}

// held_ records that the left button went down here and lasts until release or lost capture;
// pressed_ is only the look, and may change during the hold.
void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    held_ = true;
    pressed_ = true;
    SetFocus();
    Invalidate();
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TButton::MouseMove(TShiftState shift, int x, int y) {
  if (held_) {
    // Right and bottom are exclusive: at width 75, x = 74 is inside and 75 is outside. Dragging
    // out lifts the button and dragging back presses it again.
    bool inside = x >= 0 && y >= 0 && x < width_ && y < height_;
    if (inside != pressed_) {
      pressed_ = inside;
      Invalidate();
    }
  }
  TWinControl::MouseMove(shift, x, y);
}

// The state is cleared before the base class hears of the release, so whatever runs from there
// finds the button up.
void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft && held_) {
    held_ = false;
    pressed_ = false;
    Invalidate();
  }
  TWinControl::MouseUp(button, shift, x, y);
}

void TButton::SetPushed(bool down) {
  if (held_ || down == pressed_) return;  // the mouse has it
  pressed_ = down;
  Invalidate();
}

// Ends a hold that gets no MouseUp. With held_ cleared, later moves no longer change the look.
void TButton::CaptureLost() {
  if (!held_) return;
  held_ = false;
  pressed_ = false;
  Invalidate();
}

bool TButton::KeyDown(TKey key, TShiftState shift, bool repeat) {
  (void)shift;
  // A push button is pressed once however long the key is held: Enter on its
  // first press, Space when it comes up; repeats press nothing.
  if (key == TKey::Enter) {
    if (!repeat) Click();
    return true;
  }
  if (key == TKey::Space) {
    if (!repeat) {
      // Clears an earlier Space press whose release never arrived, so the new one starts from the
      // unpressed state.
      KeyCancel();
      spaceHeld_ = true;
      SetPushed(true);
    }
    return true;
  }
  return false;
}

bool TButton::KeyUp(TKey key, TShiftState shift) {
  (void)shift;
  // A release counts only if the press came to this button; a Space that went down elsewhere
  // clicks nothing.
  if (key != TKey::Space || !spaceHeld_) return false;
  // Done before Click, so the handler finds the key state cleared.
  KeyCancel();
  // It may have been disabled while held: then it is not pressed.
  if (CanFocus()) Click();
  return true;
}

void TButton::KeyCancel() {
  // Comes up unpressed.
  if (!spaceHeld_) return;
  spaceHeld_ = false;
  // While the mouse holds the button, SetPushed leaves the look alone and only the key's flag is
  // cleared.
  SetPushed(false);
}

bool TButton::ReadProperty(const std::string& name, const LayoutValue& v, LayoutReader& r) {
  if (name == "Caption") {
    SetCaption(r.String(v));
  } else {
    return TWinControl::ReadProperty(name, v, r);
  }
  return true;
}

// --- TTimer ---

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  // The queue is looked up once, here. A timer without a form has none, so nothing ticks it.
  if (const TCustomForm* form = OwnerForm()) queue_ = form->Timers();
  if (queue_ != nullptr) queue_->Add(this);
  Restart();
}

TTimer::~TTimer() {
  // The queue keeps plain pointers, so the timer must leave it before it goes; the queue has to
  // outlive its timers.
  if (queue_ != nullptr) queue_->Remove(this);
}

// RunDue has already set the next due time, so a change made by the handler stands. A timer of
// 1000 due at 5000 and ticked at 5030 is next due at 6000; if the handler sets the interval to
// 200, Restart makes that 5230.
void TTimer::Due() {
  if (OnTimer) OnTimer(this);
}

std::string TTimer::Describe() const { return Name.empty() ? "a timer without a name" : "the timer '" + Name + "'"; }

// Under a Hold, Now stays fixed: two timers of 500 started while it is held at 2000 both fall due
// at 2500.
void TTimer::Restart() { dueMs_ = (queue_ != nullptr ? queue_->Now() : 0) + interval_; }

void TTimer::SetEnabled(bool v) {
  if (v == enabled_) return;  // a running timer keeps its period
  enabled_ = v;
  // Switching on starts a full period; time counted before it was switched off is lost.
  if (enabled_) Restart();
}

// A disabled timer only stores the new interval and counts from when it is enabled. Zero or less
// is accepted here and stops the ticking, though a layout may not ask for it.
void TTimer::SetInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  if (enabled_) Restart();
}

bool TTimer::ReadProperty(const std::string& name, const LayoutValue& v, LayoutReader& r) {
  if (name == "Interval") {
    int ms = r.Integer(v);
    if (ms <= 0) r.Fail(v, std::to_string(ms), "a timer's interval must be positive");
    SetInterval(ms);
  } else if (name == "Enabled") {
    SetEnabled(r.Boolean(v));
  } else if (name == "OnTimer") {
    OnTimer = r.NotifyHandler(v);
  } else {
    return TComponent::ReadProperty(name, v, r);
  }
  return true;
}
