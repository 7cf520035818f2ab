// The form (a window of the program) and its popup menu.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Controls.h"
#include "toolkit/Platform.h"

class Resource;
class TApplication;
class TButton;
class TTimerQueue;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
  std::string Caption;
  TNotifyEvent OnClick;
};

// Drawn by the form at the pointer, over everything; closed by a choice, a click
// elsewhere or Escape.
class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner) : TComponent(owner) {}
  void Add(TMenuItem* item) { items_.push_back(item); }
  const std::vector<TMenuItem*>& Items() const { return items_; }

 private:
  std::vector<TMenuItem*> items_;
};

class TForm : public TWinControl {
 public:
  // The owner is the application that runs the window; a form with another owner,
  // or none, can read a layout but is never shown.
  explicit TForm(TComponent* owner);
  ~TForm() override;

  // --- what the controls reach through their form ---
  // The application that runs the window, or nullptr.
  TApplication* GetApplication() const { return application_; }
  // The text engine that measures and draws the window's text; nullptr while no
  // application with a platform runs the window.
  TextEngine* Text() const;
  // The timers of the application that runs the window; nullptr without one.
  TTimerQueue* Timers() const;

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
  void InvalidateWindowRect(TRect r);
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
  void ControlHidden(TControl* c);
  void ControlDisabled(TControl* c);

  // --- focus ---
  TWinControl* ActiveControl() const { return active_; }
  void SetActiveControl(TWinControl* c);
  // Visible, enabled tab stops in depth-first TabOrder.
  std::vector<TWinControl*> TabStops() const;

  // --- popup menu ---
  void ShowPopup(TPopupMenu* menu, int x, int y);
  void ClosePopup();
  TPopupMenu* OpenPopup() const { return popup_; }
  // The rectangle of item i of the open popup, in window coordinates.
  TRect PopupItemRect(size_t i) const;

  bool ReadProperty(const std::string& name, const LayoutValue& value, LayoutReader& reader) override;
  void Paint(TCanvas& canvas) override;

  // A first press of a key that focus and push buttons make no use of (the digits,
  // for one), while no popup menu is open. The window's own shortcuts: none here.
  virtual void ShortcutKey(TKey key, TShiftState shift) {
    (void)key;
    (void)shift;
  }

  // --- binding by name from the layout ---
  struct BoundHandler {
    TNotifyEvent Notify;
    TMouseEvent Mouse;
    TMouseMoveEvent MouseMove;
  };
  const BoundHandler* FindHandler(const std::string& name) const;
  // Called by the reader for each named component; false when a declared field
  // has another type.
  bool BindField(const std::string& name, TComponent* component);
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
  // The application and its platform, which every painting and input path needs.
  TApplication& RunningApplication() const;
  TextEngine& RunningText() const;
  void UpdateCursor(int x, int y);
  void ComposeRect(PixelView target, TRect r);
  void PaintPopup(TCanvas& canvas);
  int PopupItemAt(int x, int y) const;
  // The focused push button, if it can take a key.
  TButton* FocusedButton() const;
  // Lets a button held down by Space come up without pressing it.
  void ReleaseSpaceButton();

  TApplication* application_ = nullptr;
  Surface frame_;
  PixelView composed_;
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
  // The focused button while Space holds it down; Space going up presses it.
  TButton* spaceButton_ = nullptr;

  TPopupMenu* popup_ = nullptr;
  bool swallowRelease_ = false;
  TPoint popupPos_;
  int popupHot_ = -1;
};
