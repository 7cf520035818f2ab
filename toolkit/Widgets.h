// The controls a stored layout can name: image, label, panel, push button, timer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/Controls.h"
#include "toolkit/Timers.h"

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);

  const TPicture& Picture() const { return picture_; }
  // Assigns a copy of the picture. With AutoSize the image takes its size.
  void SetPicture(const TPicture& picture);

  void SetAutoSize(bool v);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign a);
  // Fills the parent's client area while aligned alClient.
  void Realign();

  void Paint(TCanvas& canvas) override;
  bool PaintDependsOnSize() const override { return stretch_; }
  // A picture drawn with no colour left out covers the image's rectangle when
  // stretched, and its own rectangle from the corner otherwise.
  TRect OpaqueRect() const override;
  bool ReadProperty(const std::string& name, const LayoutValue& value, LayoutReader& reader) override;
  void Loaded() override;

 private:
  void AdjustSize();
  TPicture picture_;
  bool autoSize_ = false;
  bool stretch_ = false;
  bool transparent_ = false;
  TAlign align_ = TAlign::alNone;
};

// One line of text. AutoSize is on by default: the size follows the text.
class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& text);

  // The label's own font, used unless ParentFont is on.
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& f);
  void SetFontColor(TColor c);
  void SetFontStyle(TFontStyles s);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool v);
  // The font the label draws with.
  const TFont& EffectiveFont() const;

  void SetAutoSize(bool v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  TAlignment Alignment = TAlignment::taLeftJustify;

  void Paint(TCanvas& canvas) override;
  void DescribeAccessible(AccessibleNode& node) const override;
  // A label that is not transparent fills its rectangle before the text.
  bool Opaque() const override { return !transparent_ && parent_ != nullptr; }
  bool ReadProperty(const std::string& name, const LayoutValue& value, LayoutReader& reader) override;
  void Loaded() override;

 protected:
  // Follows the text's size with AutoSize, unless the layout is still being read.
  void AdjustSize();

 private:
  void MeasureText();
  std::string caption_;
  TFont font_;
  bool parentFont_ = true;
  bool autoSize_ = true;
  bool transparent_ = false;
};

// A plain rectangle in its colour that holds other controls (no bevel, no caption).
class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner) : TWinControl(owner) {}
  bool ReadProperty(const std::string& name, const LayoutValue& value, LayoutReader& reader) override;
};

// The desktop's push button: a tab stop that Enter and Space press.
class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& text);
  bool Pressed() const { return pressed_; }

  void Paint(TCanvas& canvas) override;
  void DescribeAccessible(AccessibleNode& node) const override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void CaptureLost() override;
  // Enter presses it; Space holds it down and presses it when it comes up.
  bool KeyDown(TKey key, TShiftState shift, bool repeat) override;
  bool KeyUp(TKey key, TShiftState shift) override;
  void KeyCancel() override;
  bool ReadProperty(const std::string& name, const LayoutValue& value, LayoutReader& reader) override;

 private:
  // Shows the button held down (or up again) from the keyboard.
  void SetPushed(bool down);
  std::string caption_;
  bool pressed_ = false;
  bool held_ = false;       // by the pointer
  bool spaceHeld_ = false;  // by Space, until it comes up
};

// Ticks OnTimer every Interval ms while enabled; ticks come only from the message loop.
// Switching on a running timer changes nothing; switching on from off starts a full
// period; switching off cancels the pending tick. A timer counts on the timer queue
// of the application that runs its form; one on a form that no application runs
// never ticks.
class TTimer : public TComponent, private TTimerQueue::Entry {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  int Interval() const { return interval_; }
  // A new interval restarts a running timer's period. An interval of 0 or less holds
  // the timer still: it never ticks until it is given one above 0.
  void SetInterval(int ms);
  TNotifyEvent OnTimer;

  // When the next tick is due, on the platform clock (meaningful while enabled).
  int64_t DueMs() const { return dueMs_; }
  bool ReadProperty(const std::string& name, const LayoutValue& value, LayoutReader& reader) override;

 private:
  void Due() override;
  std::string Describe() const override;
  void Restart();
  TTimerQueue* queue_ = nullptr;
};
