// The form: a window of the program, which paints its controls, routes the
// pointer and the keys to them, opens their popup menus and binds a stored layout
// to its handlers and fields by name.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Controls.h"
#include "toolkit/Menus.h"
#include "toolkit/Platform.h"
#include "toolkit/Properties.h"

class Resource;
class TTimerQueue;

// What a form needs of the program that runs it: the application is the one host.
class TFormHost {
 public:
  // The text engine; nullptr while no platform runs the program.
  virtual TextEngine* Text() = 0;
  virtual TTimerQueue& Timers() = 0;
  // Device pixels to a layout unit each way in the window, 1 or 2.
  virtual int Scale() const = 0;
  // Shows the pointer in the shape of that number of the screen's cursor table.
  virtual void ShowCursor(TCursor shape) = 0;

 protected:
  ~TFormHost() = default;
};

class TForm : public TCustomForm, public LayoutBinding {
 public:
  // The owner is the application that runs the window (its host); a form with
  // another owner, or none, can read a layout but is never shown.
  explicit TForm(TComponent* owner);
  ~TForm() override;

  // --- what the controls reach through their form ---
  TextEngine* Text() const override;
  TTimerQueue* Timers() const override;

  std::string Caption;
  int ClientWidth() const { return width_; }
  int ClientHeight() const { return height_; }
  TPosition Position = TPosition::poDesigned;
  TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
  TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
  std::optional<IconImage> Icon;
  // The stored place of the window, used unless it is centred.
  int DesignLeft = 0;
  int DesignTop = 0;
  TNotifyEvent OnCreate;

  // Reads a stored layout whose top object is this form. The resource supplies the
  // pictures, icons and cursors the layout names. Throws LayoutError. Once the layout
  // is read the form raises OnCreate.
  void LoadLayout(std::string_view text, const Resource& resource);
  // Reads the layout of that name from the program's own resource.
  void LoadLayoutResource(const std::string& name);

  // --- painting ---
  void InvalidateWindowRect(TRect r) override;
  void InvalidateAll();
  // The rectangles waiting to be repainted, merged.
  const std::vector<TRect>& DirtyRegion() const { return dirty_; }
  // Recomposes the dirty region into `target` (the window's own pixels) or, when that
  // is empty or too small, into a frame of the form's own; returns what was redrawn.
  // A new target is composed whole. Painting needs the application's text engine.
  std::vector<TRect> PaintDirty(PixelView target = {});
  // The pixels last composed into.
  const PixelView& Frame() const { return composed_; }
  // Draws the whole window into a fresh surface, ignoring the dirty region.
  Surface RenderAll();

  // --- input, called by the application ---
  void HandleMouseMove(int x, int y, TShiftState shift);
  void HandleMouseDown(TMouseButton button, int x, int y, TShiftState shift, int64_t timeMs);
  void HandleMouseUp(TMouseButton button, int x, int y, TShiftState shift);
  // A key going down; repeat marks the desktop's auto-repeat of a held key.
  void HandleKey(TKey key, TShiftState shift, bool repeat = false);
  void HandleKeyUp(TKey key, TShiftState shift);
  void Activate();
  // The control that takes the pointer at a window point (popup menus aside).
  TControl* ControlAtWindowPos(int x, int y);
  TControl* CaptureControl() const { return capture_; }
  // Ends the capture before the release: no click comes of that press, and the
  // pointer goes to whatever lies under it again.
  void CancelCapture();
  // Told by a control that is hidden or disabled: a control that can no longer be
  // seen or used gives up the capture, and a hidden one the focus.
  void ControlHidden(TControl* c) override;
  void ControlDisabled(TControl* c) override;

  // --- focus ---
  TWinControl* ActiveControl() const override { return active_; }
  void SetActiveControl(TWinControl* c) override;
  // Visible, enabled tab stops in depth-first TabOrder.
  std::vector<TWinControl*> TabStops() const;
  // Whether the focus is marked on the picture that stands for the focused control
  // (its accessible stand-in): from the player's first Tab, arrow or key that
  // steers the focus (SteersFocus) until the next press of a mouse button, so that
  // pointer-only play shows none.
  bool FocusMarkShown() const { return focusMark_; }
  // Where the mark is drawn for that control; empty when it has no stand-in that shows.
  TRect FocusMarkRect(const TWinControl* c) const;

  // --- popup menu ---
  void ShowPopup(TPopupMenu* menu, int x, int y) override;
  void ClosePopup() override;
  TPopupMenu* OpenPopup() const override { return popup_; }
  // The rectangle of item i of the open popup, in window coordinates.
  TRect PopupItemRect(size_t i) const;
  // Item i of the open popup is chosen: the menu closes and the item does its work.
  void ChoosePopupItem(size_t i);

  // --- what a screen reader finds (toolkit/AccessibleTree.h) ---
  // The frame's children in the order a screen reader meets them: controls with a
  // role and status objects. Empty, they are the controls with a role in layout
  // order, depth first.
  std::vector<const TComponent*> AccessibleOrder;
  void DescribeAccessible(AccessibleNode& node) const override;

  bool ReadProperty(const std::string& name, const LayoutValue& value, LayoutReader& reader) override;
  void Paint(TCanvas& canvas) override;

  // A first press of a key that moving the focus and the focused control make no
  // use of, while no popup menu is open. The window's own shortcuts: none here.
  virtual void ShortcutKey(TKey key, TShiftState shift) {
    (void)key;
    (void)shift;
  }
  // Whether the key, beyond Tab and the arrows, steers the focus: the window's
  // shortcuts that focus a control, from which the focus mark shows. None here.
  virtual bool SteersFocus(TKey key) const {
    (void)key;
    return false;
  }

  // --- binding by name from the layout ---
  const BoundHandler* FindHandler(const std::string& name) const override;
  // Called by the reader for each named component; false when a declared field
  // has another type.
  bool BindField(const std::string& name, TComponent* component) override;
  // Fields declared with Field() that no layout object filled.
  std::vector<std::string> UnboundFields() const;

 protected:
  template <class F>
  void Handler(const std::string& name, void (F::*m)(TObject*)) {
    F* self = static_cast<F*>(this);
    handlers_[name].Notify = [self, m](TObject* s) { (self->*m)(s); };
  }
  template <class F>
  void Handler(const std::string& name, void (F::*m)(TObject*, TShiftState, int, int)) {
    F* self = static_cast<F*>(this);
    handlers_[name].MouseMove = [self, m](TObject* s, TShiftState sh, int x, int y) { (self->*m)(s, sh, x, y); };
  }
  template <class F>
  void Handler(const std::string& name, void (F::*m)(TObject*, TMouseButton, TShiftState, int, int)) {
    F* self = static_cast<F*>(this);
    handlers_[name].Mouse = [self, m](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
      (self->*m)(s, b, sh, x, y);
    };
  }
  template <class T>
  void Field(const std::string& name, T*& slot) {
    fields_[name] = [&slot](TComponent* c) {
      T* p = dynamic_cast<T*>(c);
      if (p == nullptr) return false;
      slot = p;
      return true;
    };
  }

 private:
  // The host with its platform, which every painting and input path needs.
  TFormHost& RunningHost() const;
  TextEngine& RunningText() const;
  void UpdateCursor(int x, int y);
  void ComposeRect(PixelView target, TRect r);

  TFormHost* host_ = nullptr;
  Surface frame_;
  PixelView composed_;
  // Whether composed_ was lent by the platform (else it is frame_).
  bool composedLent_ = false;
  std::vector<TRect> dirty_;
  std::map<std::string, BoundHandler> handlers_;
  std::map<std::string, std::function<bool(TComponent*)>> fields_;
  std::map<std::string, bool> filled_;

  TControl* capture_ = nullptr;
  TControl* pressTarget_ = nullptr;
  bool pressIsClick_ = false;
  int64_t lastPressMs_ = -1000000;
  TPoint lastPressPos_{-100, -100};
  TWinControl* lastPressWindow_ = nullptr;
  TCursor cursor_ = crDefault;
  TWinControl* active_ = nullptr;
  void SetFocusMark(bool shown);
  void PaintFocusMark(TCanvas& canvas) const;
  bool focusMark_ = false;

  TPopupMenu* popup_ = nullptr;
  bool swallowRelease_ = false;
};
