// The form, the application object, the screen's cursor table, the clipboard, the
// popup menu and opening an address.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Controls.h"
#include "toolkit/Platform.h"
#include "toolkit/Widgets.h"

class Resource;
class TTimer;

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
  explicit TForm(TComponent* owner);
  ~TForm() override;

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
  // Recomposes the dirty region into the frame; returns what was redrawn.
  std::vector<TRect> PaintDirty();
  const Surface& Frame() const { return frame_; }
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
  TCursor CurrentCursor() const { return cursor_; }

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
  void UpdateCursor(int x, int y);
  void ComposeRect(TRect r);
  void PaintPopup(TCanvas& canvas);
  int PopupItemAt(int x, int y) const;
  // The focused push button, if it can take a key.
  TButton* FocusedButton() const;
  // Lets a button held down by Space come up without pressing it.
  void ReleaseSpaceButton();

  Surface frame_;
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

// The screen-wide cursor table: 0 is the arrow, negative numbers are built-in shapes,
// positive entries are filled by the program.
class TScreen {
 public:
  // The native cursor for a cursor number (the arrow for an empty entry).
  CursorHandle Cursor(TCursor n) const;
  void SetCursor(TCursor n, CursorHandle handle);  // handle 0 empties the entry
  bool HasEntry(TCursor n) const { return entries_.count(n) != 0; }

 private:
  std::map<TCursor, CursorHandle> entries_;
};

class TClipboard {
 public:
  void SetAsText(const std::string& text);
};

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Attaches the platform that runs the program (a real window or the test driver).
  void Initialize(Platform& platform);
  std::string Title;

  template <class T>
  void CreateForm(T*& reference) {
    auto form = std::make_unique<T>(this);
    reference = form.get();
    AdoptForm(std::move(form));
  }
  TForm* MainForm() const { return mainForm_; }

  // Shows the main window and processes messages until it is closed.
  void Run();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // --- the loop, step by step (the headless driver uses these) ---
  // Opens the main window and gives it the keyboard focus.
  void ShowMainForm();
  void Dispatch(const PlatformEvent& ev);
  // Ticks every enabled timer that is due by now, each once. Timers due in the same
  // pass tick in order of their due time, and those due at the same moment in the
  // order they were created (layout order). A timer that a handler switches on during
  // the pass waits for a later pass; a late timer ticks once and keeps its phase.
  void RunDueTimers();
  // One pass of the loop: every event already waiting, then the due timers, then
  // painting. Input that waits is never put behind a timer.
  void RunPass();
  // Recomposes and presents what is dirty. Returns the rectangles presented.
  std::vector<TRect> PaintPending();
  // The earliest due time of an enabled timer, or -1.
  int64_t NextDeadline() const;

  Platform& GetPlatform() const { return *platform_; }
  int64_t Now() const;

  // Timer bookkeeping.
  int RegisterTimer(TTimer* t);
  void UnregisterTimer(TTimer* t);

 private:
  void AdoptForm(std::unique_ptr<TForm> form);
  Platform* platform_ = nullptr;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
  std::vector<TTimer*> timers_;
  int timerSequence_ = 0;
  bool terminated_ = false;
  bool shown_ = false;
};

// The globals of the toolkit.
extern TApplication* Application;
extern TScreen* Screen;
TClipboard* Clipboard();

// Loads a cursor from the program's own resource by name; 0 when there is none.
CursorHandle LoadCursorResource(const std::string& name);
// Opens a text with the desktop's opener (never through a shell).
void ShellOpen(const std::string& text);
// Seeds the random source once; Random(n) gives 0 .. n-1.
void Randomize();
int Random(int n);
