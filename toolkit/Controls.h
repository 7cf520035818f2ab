// The component and control base classes.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/Accessible.h"
#include "toolkit/Graphics.h"
#include "toolkit/Types.h"

class TComponent;
class TWinControl;
class TCustomForm;
class TPopupMenu;
class TTimerQueue;
struct LayoutValue;
class LayoutReader;

// Owns the components given it as owner; frees them in reverse order of creation.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string Name;
  TComponent* Owner() const { return owner_; }
  const std::vector<TComponent*>& Components() const { return components_; }
  TComponent* FindComponent(const std::string& name) const;
  // The form that owns this component, itself or through its owners; what a
  // component needs of the program that runs it, it reaches through that form.
  TCustomForm* OwnerForm() const;

  // Sets one property read from a stored layout. Returns false when the class has
  // no such property; throws LayoutError when the value does not fit.
  virtual bool ReadProperty(const std::string& name, const LayoutValue& value, LayoutReader& reader);
  // Called once all properties of this component have been read.
  virtual void Loaded() {}

 protected:
  // Frees the owned components now, the last created first.
  void DestroyComponents();

 private:
  void RemoveComponent(TComponent* c);
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  // Moving or resizing repaints the old and the new place; the same bounds change nothing.
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return TRect::FromBounds(left_, top_, width_, height_); }

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);

  TCursor Cursor = crDefault;
  TPopupMenu* PopupMenu = nullptr;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  virtual bool IsWindowed() const { return false; }
  // Visible itself and every container up to the form.
  bool Showing() const;
  // The rectangle in window (form client) coordinates, and the part of it that the
  // containers do not clip away.
  TRect WindowRect() const;
  TRect VisibleWindowRect() const;
  TPoint WindowOrigin() const;
  // The form the control lies in, at the top of its parents (itself for a form);
  // nullptr while it lies in none.
  TCustomForm* ParentForm() const;

  // Marks the control's visible rectangle for repainting.
  void Invalidate() const;
  // Marks a rectangle of the control (control coordinates) for repainting.
  void InvalidateRect(TRect local) const;
  // False for a control drawn from its top-left corner at a size of its own: a
  // change of its width or height then repaints only the strip it uncovers or covers.
  virtual bool PaintDependsOnSize() const { return true; }
  // True when Paint sets every pixel of the control's rectangle, whatever lay there:
  // the container then fills only around it.
  virtual bool Opaque() const { return false; }
  // The part of the control's rectangle (control coordinates) whose every pixel
  // Paint sets, whatever lay there: nothing below is painted there. Empty for none.
  virtual TRect OpaqueRect() const { return Opaque() ? TRect{0, 0, width_, height_} : TRect{}; }
  // Draws the control; the canvas origin is the control's top-left corner.
  virtual void Paint(TCanvas& canvas) { (void)canvas; }

  // Pointer reactions, called by the form's router. The defaults raise the events.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void Click();
  virtual void DblClick();
  // The control held the pointer capture and lost it before the release (it was
  // hidden or disabled, or a popup menu opened): it is left as if the button had
  // gone up elsewhere.
  virtual void CaptureLost() {}
  // This control, or one inside it.
  bool Holds(const TControl* c) const;

  bool ReadProperty(const std::string& name, const LayoutValue& value, LayoutReader& reader) override;

  // What a screen reader is told of the control; one without a role is left out.
  struct AccessibleInfo {
    AccessibleRole Role = AccessibleRole::None;
    std::string Name;  // empty: the control's caption
    std::string Description;
    // The picture the player sees and clicks for this control, when the control
    // itself lies out of view: its place and whether it shows are the control's,
    // and the keyboard focus is marked on it.
    const TControl* StandIn = nullptr;
    // The stand-in's outline, which the focus mark follows: its whole rectangle,
    // or a pill whose ends are half circles as high as the picture.
    enum class Outline { Box, Pill } StandInOutline = Outline::Box;
  };
  const AccessibleInfo& Accessible() const { return accessible_; }
  void SetAccessible(const AccessibleInfo& info);
  // The control as it is now: role, name, states, actions, place in the window.
  virtual void DescribeAccessible(AccessibleNode& node) const;
  // Does action i of those DescribeAccessible lists ("click", "menu").
  virtual void DoAccessibleAction(size_t action);
  // Visible and enabled, and so are all its containers.
  bool Usable() const;

 protected:
  friend class TWinControl;
  // The parent's font when parentFont is on and there is a parent; else own.
  const TFont& FontOf(bool parentFont, const TFont& own) const;
  // Something a screen reader reads of the control may have changed.
  void AccessibleChanged() const;
  TWinControl* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  AccessibleInfo accessible_;
};

class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
};

// A control with a window of its own: it lies above its graphic siblings and clips
// what it contains.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner) : TControl(owner) {}
  ~TWinControl() override;

  bool IsWindowed() const override { return true; }
  // Children in layout order.
  const std::vector<TControl*>& Controls() const { return children_; }

  TColor Color = clBtnFace;
  TFont Font;
  // On: the control uses its parent's font instead of its own.
  bool ParentFont = true;
  const TFont& EffectiveFont() const;
  int TabOrder = 0;
  bool TabStop = false;

  // The windowed children in tab order (by TabOrder, in layout order where equal).
  std::vector<TWinControl*> WindowedChildrenInTabOrder() const;

  // The topmost visible child under a point given in this control's client
  // coordinates: windowed children first, then graphic children from the last.
  // Returns this control when no child holds the point.
  TControl* ControlAtPos(int x, int y);

  // Fills its colour where no opaque child covers it, then draws the children.
  void Paint(TCanvas& canvas) override;
  bool Opaque() const override { return true; }
  bool ReadProperty(const std::string& name, const LayoutValue& value, LayoutReader& reader) override;
  void DescribeAccessible(AccessibleNode& node) const override;

  // Keyboard focus.
  bool Focused() const;
  bool CanFocus() const;
  void SetFocus();

  // Keys for the focused control, from its form (which keeps Tab and the arrows for
  // moving the focus). True when the control took the key; the form then does
  // nothing more with it. A key going up comes to the focused control even when it
  // can no longer take the focus.
  virtual bool KeyDown(TKey key, TShiftState shift, bool repeat);
  virtual bool KeyUp(TKey key, TShiftState shift);
  // The focus leaves the control, or a popup menu takes the keyboard: a key it holds
  // down will not come up to it.
  virtual void KeyCancel() {}

 protected:
  friend class TControl;
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  std::vector<TControl*> children_;
};

// The window a tree of controls lies in, as its controls see it: it repaints what
// they change, keeps the pointer capture, the keyboard focus and the open popup
// menu, and lends them the text engine and the timers of the program that runs it.
// The form (Forms.h) is the one kind.
class TCustomForm : public TWinControl {
 public:
  using TWinControl::TWinControl;

  // The text engine that measures and draws the window's text; nullptr while no
  // application with a platform runs the window.
  virtual TextEngine* Text() const = 0;
  // The timers of the application that runs the window; nullptr without one.
  virtual TTimerQueue* Timers() const = 0;

  // Marks a rectangle of the window (window coordinates) for repainting.
  virtual void InvalidateWindowRect(TRect r) = 0;
  // Told by a control that is hidden or disabled: a control that can no longer be
  // seen or used gives up the capture, and a hidden one the focus.
  virtual void ControlHidden(TControl* c) = 0;
  virtual void ControlDisabled(TControl* c) = 0;

  virtual TWinControl* ActiveControl() const = 0;
  virtual void SetActiveControl(TWinControl* c) = 0;

  virtual TPopupMenu* OpenPopup() const = 0;
  // Opens the menu at a window point, over everything.
  virtual void ShowPopup(TPopupMenu* menu, int x, int y) = 0;
  virtual void ClosePopup() = 0;

  // Told when something a screen reader reads of the window may have changed.
  void AccessibleChanged() { accessibleChanged_ = true; }
  // Whether anything changed since the last call.
  bool TakeAccessibleChanges() { return std::exchange(accessibleChanged_, false); }

  // True while a layout is being read into the window: a control then waits for
  // its last property before it works out what follows from them all (a label's size).
  bool Loading() const { return loading_; }

 protected:
  bool loading_ = false;
  bool accessibleChanged_ = true;
};
