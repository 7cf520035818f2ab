// The module that publishes a window's accessible objects on the desktop's
// accessibility bus: each object becomes an ATK object, the bridge carries them to
// the bus, and GLib's default main context, iterated from the game's own loop,
// answers the screen reader. Loaded by the SDL backend only when asked for.
#include <atk-bridge.h>
#include <atk/atk.h>
#include <glib-object.h>
#include <glib.h>
#include <poll.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/sdl/Accessibility.h"

namespace {

class Adapter;
// The one adapter of the process; ATK's class functions reach it here.
Adapter* adapter = nullptr;

// --- the ATK object of one accessible object ---

struct QuillockObject {
  AtkObject parent;
  int id;
};
struct QuillockObjectClass {
  AtkObjectClass parent;
};

GType quillock_application_get_type();
GType quillock_notice_get_type();
GType quillock_object_get_type();
GType quillock_status_get_type();
GType quillock_link_get_type();
GType quillock_frame_get_type();
GType quillock_hyperlink_get_type();

int IdOf(gpointer object) { return reinterpret_cast<QuillockObject*>(object)->id; }

AtkRole AtkRoleOf(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Frame: return ATK_ROLE_FRAME;
    case AccessibleRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::Link: return ATK_ROLE_LINK;
    case AccessibleRole::Status: return ATK_ROLE_STATUSBAR;
    case AccessibleRole::PopupMenu: return ATK_ROLE_POPUP_MENU;
    case AccessibleRole::MenuItem: return ATK_ROLE_MENU_ITEM;
    case AccessibleRole::None: break;
  }
  return ATK_ROLE_UNKNOWN;
}

constexpr std::pair<AccessibleState, AtkStateType> kStates[] = {
    {asShowing, ATK_STATE_SHOWING},     {asVisible, ATK_STATE_VISIBLE},       {asEnabled, ATK_STATE_ENABLED},
    {asSensitive, ATK_STATE_SENSITIVE}, {asFocusable, ATK_STATE_FOCUSABLE},   {asFocused, ATK_STATE_FOCUSED},
    {asActive, ATK_STATE_ACTIVE},       {asSelectable, ATK_STATE_SELECTABLE}, {asSelected, ATK_STATE_SELECTED},
};

// The bridge's "impl_GetText: assertion 'ATK_IS_TEXT (user_data)' failed": a question
// about an interface the object does not have. Anything else is said as GLib would.
void RefuseQuietly(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data) {
  const std::string_view text = message != nullptr ? message : "";
  if (text.starts_with("impl_") && text.find(": assertion 'ATK_IS_") != std::string_view::npos) return;
  g_log_default_handler(domain, level, message, data);
}

class Adapter : public AccessibilityAdapter, public AccessibleListener {
 public:
  Adapter(AccessibleSource& source, const AccessibilityHost& host) : source_(source), host_(host) {}

  ~Adapter() override {
    if (alive_) source_.Listen(nullptr);
    atk_bridge_adaptor_cleanup();
    if (quietRefusals_ != 0) g_log_remove_handler(nullptr, quietRefusals_);
    for (auto& [id, object] : objects_) g_object_unref(object);
    DropGone();
    if (notice_ != nullptr) g_object_unref(notice_);
    if (root_ != nullptr) g_object_unref(root_);
    adapter = nullptr;
  }

  bool Start(std::string& error) {
    root_ = ATK_OBJECT(g_object_new(quillock_application_get_type(), nullptr));
    atk_object_set_role(root_, ATK_ROLE_APPLICATION);
    atk_object_set_name(root_, "Quillock");
    source_.Listen(this);
    // The bridge reports its own troubles on GLib's log; the game says one line.
    const guint quiet = g_log_set_handler(
        "atk-bridge", static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK),
        [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    const int started = atk_bridge_adaptor_init(nullptr, nullptr);
    g_log_remove_handler("atk-bridge", quiet);
    // The bridge takes any question on any object, and where the object lacks the
    // interface asked for (the text of a button, the actions of the application) it
    // refuses with a GLib CRITICAL on stderr, two lines a call: a reader that asks
    // round every object would flood it. The refusal stays; the cry goes.
    quietRefusals_ = g_log_set_handler(nullptr, G_LOG_LEVEL_CRITICAL, RefuseQuietly, nullptr);
    if (started != 0) {
      error = "the accessibility bus cannot be reached (is at-spi2-core installed?)";
      return false;
    }
    // The frame's activation and the focus are told once the bridge listens to
    // our signals, which it does only when a screen reader listens on the bus.
    Iterate();
    return true;
  }

  void Iterate() override {
    // Everything GLib has ready, and no more: a busy bus never holds the game up long.
    for (int i = 0; i < 100 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    if (std::exchange(announce_, false) && active_) Announce();
    DropGone();
  }

  void Wait(int displayFd, int timeoutMs) override {
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context)) return;
    gint priority = 0;
    g_main_context_prepare(context, &priority);
    gint glibTimeout = -1;
    std::vector<GPollFD> fds(8);
    gint n = 0;
    while ((n = g_main_context_query(context, priority, &glibTimeout, fds.data(), static_cast<gint>(fds.size()))) >
           static_cast<gint>(fds.size()))
      fds.resize(static_cast<size_t>(n));
    fds.resize(static_cast<size_t>(n));
    // GLib's event bits are poll's.
    std::vector<pollfd> polls;
    polls.reserve(fds.size() + 1);
    for (const GPollFD& fd : fds) polls.push_back({fd.fd, static_cast<short>(fd.events), 0});
    polls.push_back({displayFd, POLLIN, 0});
    int timeout = timeoutMs;
    if (glibTimeout >= 0 && (timeout < 0 || glibTimeout < timeout)) timeout = glibTimeout;
    poll(polls.data(), polls.size(), timeout);
    for (size_t i = 0; i < fds.size(); ++i) fds[i].revents = static_cast<gushort>(polls[i].revents);
    if (g_main_context_check(context, priority, fds.data(), n)) g_main_context_dispatch(context);
    g_main_context_release(context);
    Iterate();
  }

  void Activated(bool active) override {
    const bool was = active_;
    active_ = active;
    // Before the bridge listens, nothing would be heard: the announcement waits.
    if (!Listened() || (was == active && !active)) return;
    if (active) {
      Announce();
      return;
    }
    if (AtkObject* frame = Object(0)) {
      atk_object_notify_state_change(frame, ATK_STATE_ACTIVE, FALSE);
      g_signal_emit_by_name(frame, "deactivate");
    }
  }

  // The bridge has begun to listen to our signals (a screen reader listens on the
  // bus): a window that has the keyboard is told as it would be as it opened.
  void ListenersCame() { announce_ = true; }

  bool Active() const { return active_; }

  bool Key(const KeyStroke& key) override {
    if (KeyListeners().empty()) return false;
    const gint64 start = g_get_monotonic_time();
    // A screen reader that let a key wait out the bridge's time is not asked for a
    // while: each key would hold the game up as long again.
    if (start < deafUntil_) return false;
    AtkKeyEventStruct event{};
    event.type = key.Press ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    event.state = key.Modifiers;
    event.keyval = key.Symbol;
    event.length = static_cast<gint>(key.Text.size());
    std::string text = key.Text;
    event.string = text.data();
    event.keycode = static_cast<guint16>(key.Code);
    event.timestamp = key.TimeMs;
    bool consumed = false;
    // A copy: a listener may be removed while the bus is answered meanwhile.
    const auto listeners = KeyListeners();
    for (const auto& [id, listener] : listeners)
      if (listener.first(&event, listener.second) != 0) consumed = true;
    const gint64 end = g_get_monotonic_time();
    if (end - start >= kUnansweredUs) deafUntil_ = end + kDeafUs;
    DropGone();
    return consumed;
  }

  // The listeners of ATK's key events: the bridge's, which asks the screen reader.
  using KeyListener = std::pair<AtkKeySnoopFunc, gpointer>;
  static std::map<guint, KeyListener>& KeyListeners() {
    static std::map<guint, KeyListener> listeners;
    return listeners;
  }

  AtkObject* Root() const { return root_; }
  const AccessibilityHost& Host() const { return host_; }

  std::optional<AccessibleNode> Node(int id) const { return alive_ ? source_.Node(id) : std::nullopt; }
  bool CanDoAction(int id, int action) const { return alive_ && source_.CanDoAction(id, action); }

  void SourceGone() override { alive_ = false; }

  // The ATK object of an id, made when first asked for.
  AtkObject* Object(int id) {
    auto it = objects_.find(id);
    if (it != objects_.end()) return ATK_OBJECT(it->second);
    std::optional<AccessibleNode> node = Node(id);
    if (!node) return nullptr;
    GType type = quillock_object_get_type();
    if (node->Role == AccessibleRole::Status) type = quillock_status_get_type();
    if (node->Role == AccessibleRole::Link) type = quillock_link_get_type();
    if (node->Role == AccessibleRole::Frame) type = quillock_frame_get_type();
    auto* object = static_cast<QuillockObject*>(g_object_new(type, nullptr));
    object->id = id;
    AtkObject* atk = ATK_OBJECT(object);
    objects_[id] = object;
    atk_object_set_role(atk, AtkRoleOf(node->Role));
    atk_object_set_name(atk, node->Name.c_str());
    atk_object_set_description(atk, node->Description.c_str());
    atk_object_set_parent(atk, id == 0 ? root_ : ParentOf(id));
    return atk;
  }

  // --- the changes the window tells ---
  void Changed(const AccessibleNode& before, const AccessibleNode& after) override {
    if (after.Id < 0) {
      // Gone (a closed popup menu): its parent tells of it below; it is defunct.
      auto it = objects_.find(before.Id);
      if (it == objects_.end()) return;
      atk_object_notify_state_change(ATK_OBJECT(it->second), ATK_STATE_DEFUNCT, TRUE);
      // Kept until its parent has told of it.
      gone_[it->first] = it->second;
      objects_.erase(it);
      return;
    }
    if (before.Id < 0) {
      // Come: made when its parent tells of it, or when asked for; one that comes
      // with the keyboard (the lit item of a menu) says so.
      if ((after.States & asFocused) != 0) Focus(Object(after.Id));
      return;
    }
    auto it = objects_.find(after.Id);
    if (it == objects_.end()) return;  // never asked for: nothing to tell
    AtkObject* object = ATK_OBJECT(it->second);
    if (before.Name != after.Name) atk_object_set_name(object, after.Name.c_str());
    if (before.Description != after.Description) atk_object_set_description(object, after.Description.c_str());
    if (before.Text != after.Text) {
      const glong removed = g_utf8_strlen(before.Text.c_str(), -1);
      const glong inserted = g_utf8_strlen(after.Text.c_str(), -1);
      if (removed > 0) g_signal_emit_by_name(object, "text-remove", 0, static_cast<gint>(removed), before.Text.c_str());
      if (inserted > 0)
        g_signal_emit_by_name(object, "text-insert", 0, static_cast<gint>(inserted), after.Text.c_str());
      // Screen readers speak a notification as it shows, wherever the focus is:
      // the status's notice shows with each new text.
      if (after.Role == AccessibleRole::Status) {
        AtkObject* notice = Notice(object);
        atk_object_set_name(notice, after.Text.c_str());
        atk_object_notify_state_change(notice, ATK_STATE_SHOWING, TRUE);
      }
    }
    for (const auto& [state, atkState] : kStates) {
      if ((before.States & state) == (after.States & state)) continue;
      const bool on = (after.States & state) != 0;
      if (state == asFocused && on) {
        Focus(object);
        continue;
      }
      atk_object_notify_state_change(object, atkState, on ? TRUE : FALSE);
    }
    if (!(before.Extents == after.Extents)) {
      AtkRectangle r = Rectangle(after.Extents, ATK_XY_SCREEN);
      g_signal_emit_by_name(object, "bounds-changed", &r);
    }
    if (before.Children != after.Children) TellChildren(object, before.Children, after.Children);
  }

  // The status's one child: a notification that says its text.
  AtkObject* Notice(AtkObject* status) {
    if (notice_ == nullptr) {
      notice_ = ATK_OBJECT(g_object_new(quillock_notice_get_type(), nullptr));
      atk_object_set_role(notice_, ATK_ROLE_NOTIFICATION);
      atk_object_set_parent(notice_, status);
      std::optional<AccessibleNode> node = Node(IdOf(status));
      atk_object_set_name(notice_, node ? node->Text.c_str() : "");
    }
    return notice_;
  }

  AtkRectangle Rectangle(const TRect& extents, AtkCoordType type) const {
    const int k = host_.Scale;
    AtkRectangle r{extents.Left * k, extents.Top * k, extents.Width() * k, extents.Height() * k};
    if (type == ATK_XY_SCREEN && host_.WindowOrigin) {
      const TPoint o = host_.WindowOrigin();
      r.x += o.X;
      r.y += o.Y;
    }
    return r;
  }

 private:
  // The bridge lets a key wait half a second for the screen reader, and then gives
  // it to the game: a key that took that long was not answered. A reader that is
  // only slow (a busy machine) answers sooner and is asked as ever.
  static constexpr gint64 kUnansweredUs = 495 * 1000;
  static constexpr gint64 kDeafUs = 5 * 1000 * 1000;

  // Whether the bridge listens to our signals now.
  static bool Listened();

  void Focus(AtkObject* object) {
    if (object == nullptr) return;
    atk_object_notify_state_change(object, ATK_STATE_FOCUSED, TRUE);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    atk_focus_tracker_notify(object);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }

  // What a window of the desktop's toolkits tells as it takes the keyboard: the
  // frame's activation, then the focus of its focused control.
  void Announce() {
    AtkObject* frame = Object(0);
    if (frame == nullptr) return;
    if (!created_) {
      created_ = true;
      g_signal_emit_by_name(frame, "create");
    }
    atk_object_notify_state_change(frame, ATK_STATE_ACTIVE, TRUE);
    g_signal_emit_by_name(frame, "activate");
    std::optional<AccessibleNode> root = Node(0);
    std::vector<int> todo = root ? root->Children : std::vector<int>{};
    int status = -1;
    while (!todo.empty()) {
      const int id = todo.front();
      todo.erase(todo.begin());
      std::optional<AccessibleNode> node = Node(id);
      if (!node) continue;
      if ((node->States & asFocused) != 0) Focus(Object(id));
      if (node->Role == AccessibleRole::Status && status < 0) status = id;
      todo.insert(todo.end(), node->Children.begin(), node->Children.end());
    }
    // Then what the board shows, as the status tells each change of it.
    if (AtkObject* object = status >= 0 ? Object(status) : nullptr) Tell(object);
  }

  // The status's notice shows with its text: screen readers speak a notification
  // as it shows, wherever the focus is.
  void Tell(AtkObject* status) {
    std::optional<AccessibleNode> node = Node(IdOf(status));
    AtkObject* notice = Notice(status);
    atk_object_set_name(notice, node ? node->Text.c_str() : "");
    atk_object_notify_state_change(notice, ATK_STATE_SHOWING, TRUE);
  }

  AtkObject* ParentOf(int id) {
    if (id == 0) return root_;
    for (const auto& [candidate, object] : objects_) {
      std::optional<AccessibleNode> node = Node(candidate);
      if (!node) continue;
      for (int child : node->Children)
        if (child == id) return ATK_OBJECT(object);
    }
    // Not yet made: find the parent from the frame down.
    std::vector<int> todo{0};
    while (!todo.empty()) {
      const int at = todo.back();
      todo.pop_back();
      std::optional<AccessibleNode> node = Node(at);
      if (!node) continue;
      for (int child : node->Children) {
        if (child == id) return Object(at);
        todo.push_back(child);
      }
    }
    return nullptr;
  }

  void TellChildren(AtkObject* parent, const std::vector<int>& before, const std::vector<int>& after) {
    for (size_t i = 0; i < before.size(); ++i) {
      if (std::find(after.begin(), after.end(), before[i]) != after.end()) continue;
      auto it = gone_.find(before[i]);
      if (it == gone_.end()) continue;  // never made, so never known on the bus
      g_signal_emit_by_name(parent, "children-changed::remove", static_cast<guint>(i), it->second);
    }
    for (size_t i = 0; i < after.size(); ++i) {
      if (std::find(before.begin(), before.end(), after[i]) != before.end()) continue;
      g_signal_emit_by_name(parent, "children-changed::add", static_cast<guint>(i), Object(after[i]));
    }
  }

  void DropGone() {
    for (auto& [id, object] : gone_) g_object_unref(object);
    gone_.clear();
  }

  AccessibleSource& source_;
  // Until the window's objects are gone.
  bool alive_ = true;
  AccessibilityHost host_;
  AtkObject* root_ = nullptr;
  guint quietRefusals_ = 0;  // the log handler that keeps the bridge's refusals off stderr
  std::map<int, QuillockObject*> objects_;
  std::map<int, QuillockObject*> gone_;
  AtkObject* notice_ = nullptr;
  bool active_ = false;    // the window has the keyboard
  bool announce_ = false;  // the bridge has just begun to listen
  bool created_ = false;   // the frame's creation was told
  gint64 deafUntil_ = 0;   // the screen reader let a key wait out: not asked till then
};

std::optional<AccessibleNode> NodeOf(gpointer object) {
  if (adapter == nullptr) return std::nullopt;
  return adapter->Node(IdOf(object));
}

// --- the application: the root, whose one child is the window's frame ---

gint ApplicationNChildren(AtkObject*) { return adapter != nullptr && adapter->Node(0) ? 1 : 0; }

AtkObject* ApplicationRefChild(AtkObject*, gint i) {
  AtkObject* frame = adapter != nullptr && i == 0 ? adapter->Object(0) : nullptr;
  return frame != nullptr ? ATK_OBJECT(g_object_ref(frame)) : nullptr;
}

gint ApplicationIndexInParent(AtkObject*) { return -1; }

void ApplicationClassInit(gpointer klass, gpointer) {
  auto* atk = ATK_OBJECT_CLASS(klass);
  atk->get_n_children = ApplicationNChildren;
  atk->ref_child = ApplicationRefChild;
  atk->get_index_in_parent = ApplicationIndexInParent;
}

// --- AtkObject ---

gint GetNChildren(AtkObject* object) {
  std::optional<AccessibleNode> node = NodeOf(object);
  return node ? static_cast<gint>(node->Children.size()) : 0;
}

AtkObject* RefChild(AtkObject* object, gint i) {
  std::optional<AccessibleNode> node = NodeOf(object);
  if (!node || i < 0 || static_cast<size_t>(i) >= node->Children.size()) return nullptr;
  AtkObject* child = adapter->Object(node->Children[static_cast<size_t>(i)]);
  return child != nullptr ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

gint GetIndexInParent(AtkObject* object) {
  if (adapter == nullptr) return -1;
  const int id = IdOf(object);
  if (id == 0) return 0;
  AtkObject* parent = atk_object_get_parent(object);
  if (parent == nullptr || parent == adapter->Root()) return 0;
  std::optional<AccessibleNode> node = NodeOf(parent);
  if (!node) return -1;
  for (size_t i = 0; i < node->Children.size(); ++i)
    if (node->Children[i] == id) return static_cast<gint>(i);
  return -1;
}

AtkStateSet* RefStateSet(AtkObject* object) {
  AtkStateSet* set = atk_state_set_new();
  std::optional<AccessibleNode> node = NodeOf(object);
  if (!node) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  for (const auto& [state, atkState] : kStates)
    if ((node->States & state) != 0) atk_state_set_add_state(set, atkState);
  // The frame is active while the window has the keyboard.
  if (node->Id == 0 && !adapter->Active()) atk_state_set_remove_state(set, ATK_STATE_ACTIVE);
  return set;
}

AtkAttributeSet* GetAttributes(AtkObject* object) {
  std::optional<AccessibleNode> node = NodeOf(object);
  if (!node || node->Role != AccessibleRole::Status) return nullptr;
  // A status that speaks up when it changes, without taking the focus.
  auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
  attribute->name = g_strdup("live");
  attribute->value = g_strdup("polite");
  return g_slist_prepend(nullptr, attribute);
}

void ObjectClassInit(gpointer klass, gpointer) {
  auto* atk = ATK_OBJECT_CLASS(klass);
  atk->get_n_children = GetNChildren;
  atk->ref_child = RefChild;
  atk->get_index_in_parent = GetIndexInParent;
  atk->ref_state_set = RefStateSet;
  atk->get_attributes = GetAttributes;
}

// --- AtkComponent ---

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType type) {
  std::optional<AccessibleNode> node = NodeOf(component);
  AtkRectangle r{0, 0, 0, 0};
  if (node) r = adapter->Rectangle(node->Extents, type == ATK_XY_SCREEN ? ATK_XY_SCREEN : ATK_XY_WINDOW);
  if (x != nullptr) *x = r.x;
  if (y != nullptr) *y = r.y;
  if (width != nullptr) *width = r.width;
  if (height != nullptr) *height = r.height;
}

void ComponentInit(gpointer iface, gpointer) { static_cast<AtkComponentIface*>(iface)->get_extents = GetExtents; }

// The application and the status's notice take no room on the screen: a reader that
// asks where they lie (the bridge answers for any object, and GLib would cry out on
// stderr for one without this interface) hears "nowhere", and a point in the status
// finds the status, not its notice.
void GetNoExtents(AtkComponent*, gint* x, gint* y, gint* width, gint* height, AtkCoordType) {
  for (gint* v : {x, y, width, height})
    if (v != nullptr) *v = 0;
}

void NoComponentInit(gpointer iface, gpointer) { static_cast<AtkComponentIface*>(iface)->get_extents = GetNoExtents; }

// --- AtkAction ---

gint GetNActions(AtkAction* action) {
  std::optional<AccessibleNode> node = NodeOf(action);
  return node ? static_cast<gint>(node->Actions.size()) : 0;
}

const gchar* ActionName(AtkAction* action, gint i) {
  std::optional<AccessibleNode> node = NodeOf(action);
  if (!node || i < 0 || static_cast<size_t>(i) >= node->Actions.size()) return nullptr;
  // The names live as long as the program: interned once.
  return g_intern_string(node->Actions[static_cast<size_t>(i)].c_str());
}

gboolean DoAction(AtkAction* action, gint i) {
  if (adapter == nullptr || !adapter->CanDoAction(IdOf(action), i)) return FALSE;
  // Done as a message of the window, as a click is, once the bus's call returns.
  if (adapter->Host().Act) adapter->Host().Act(IdOf(action), i);
  return TRUE;
}

void ActionInit(gpointer iface, gpointer) {
  auto* action = static_cast<AtkActionIface*>(iface);
  action->get_n_actions = GetNActions;
  action->get_name = ActionName;
  action->get_localized_name = ActionName;
  action->do_action = DoAction;
}

// --- the status: its text, and the notice that says it ---

gint StatusNChildren(AtkObject*) { return 1; }

AtkObject* StatusRefChild(AtkObject* status, gint i) {
  if (adapter == nullptr || i != 0) return nullptr;
  return ATK_OBJECT(g_object_ref(adapter->Notice(status)));
}

void StatusClassInit(gpointer klass, gpointer) {
  auto* atk = ATK_OBJECT_CLASS(klass);
  atk->get_n_children = StatusNChildren;
  atk->ref_child = StatusRefChild;
}

AtkStateSet* NoticeStateSet(AtkObject*) {
  AtkStateSet* set = atk_state_set_new();
  for (AtkStateType state : {ATK_STATE_SHOWING, ATK_STATE_VISIBLE, ATK_STATE_ENABLED})
    atk_state_set_add_state(set, state);
  return set;
}

gint NoticeIndexInParent(AtkObject*) { return 0; }

void NoticeClassInit(gpointer klass, gpointer) {
  auto* atk = ATK_OBJECT_CLASS(klass);
  atk->ref_state_set = NoticeStateSet;
  atk->get_index_in_parent = NoticeIndexInParent;
}

// --- AtkText, for the status ---

std::string TextOf(gpointer text) {
  std::optional<AccessibleNode> node = NodeOf(text);
  return node ? node->Text : std::string();
}

gchar* GetText(AtkText* text, gint start, gint end) {
  const std::string s = TextOf(text);
  const glong count = g_utf8_strlen(s.c_str(), -1);
  if (end < 0 || end > count) end = static_cast<gint>(count);
  if (start < 0) start = 0;
  if (start > end) start = end;
  return g_utf8_substring(s.c_str(), start, end);
}

gint GetCharacterCount(AtkText* text) { return static_cast<gint>(g_utf8_strlen(TextOf(text).c_str(), -1)); }

gint GetCaretOffset(AtkText*) { return 0; }

gchar* GetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end) {
  // The status is one sentence or a few: a word or a character is told as itself,
  // anything larger as the whole line.
  const std::string s = TextOf(text);
  const gint count = static_cast<gint>(g_utf8_strlen(s.c_str(), -1));
  gint from = 0;
  gint to = count;
  if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
    from = std::min(std::max(offset, 0), count);
    to = std::min(from + 1, count);
  }
  if (start != nullptr) *start = from;
  if (end != nullptr) *end = to;
  return g_utf8_substring(s.c_str(), from, to);
}

void TextInit(gpointer iface, gpointer) {
  auto* text = static_cast<AtkTextIface*>(iface);
  text->get_text = GetText;
  text->get_character_count = GetCharacterCount;
  text->get_caret_offset = GetCaretOffset;
  text->get_string_at_offset = GetStringAtOffset;
}

// --- AtkHyperlinkImpl, for the link: its address ---

struct QuillockHyperlink {
  AtkHyperlink parent;
  AtkObject* owner;
};
struct QuillockHyperlinkClass {
  AtkHyperlinkClass parent;
};

gchar* HyperlinkUri(AtkHyperlink* link, gint i) {
  auto* self = reinterpret_cast<QuillockHyperlink*>(link);
  std::optional<AccessibleNode> node = NodeOf(self->owner);
  if (!node || i != 0) return nullptr;
  return g_strdup(node->Address.c_str());
}
AtkObject* HyperlinkObject(AtkHyperlink* link, gint i) {
  return i == 0 ? reinterpret_cast<QuillockHyperlink*>(link)->owner : nullptr;
}
gint HyperlinkAnchors(AtkHyperlink*) { return 1; }
gboolean HyperlinkValid(AtkHyperlink*) { return TRUE; }
gint HyperlinkStart(AtkHyperlink*) { return 0; }
gint HyperlinkEnd(AtkHyperlink* link) {
  return static_cast<gint>(g_utf8_strlen(reinterpret_cast<QuillockHyperlink*>(link)->owner->name, -1));
}

void HyperlinkClassInit(gpointer klass, gpointer) {
  auto* link = ATK_HYPERLINK_CLASS(klass);
  link->get_uri = HyperlinkUri;
  link->get_object = HyperlinkObject;
  link->get_n_anchors = HyperlinkAnchors;
  link->is_valid = HyperlinkValid;
  link->get_start_index = HyperlinkStart;
  link->get_end_index = HyperlinkEnd;
}

AtkHyperlink* GetHyperlink(AtkHyperlinkImpl* impl) {
  // One hyperlink for the link's life, kept with it: a reader asks for it at every
  // look at the link, and the bridge would keep each new one for ever.
  constexpr const char* kKey = "quillock-hyperlink";
  auto* link = static_cast<QuillockHyperlink*>(g_object_get_data(G_OBJECT(impl), kKey));
  if (link == nullptr) {
    link = static_cast<QuillockHyperlink*>(g_object_new(quillock_hyperlink_get_type(), nullptr));
    link->owner = ATK_OBJECT(impl);  // the owner holds the link, so this needs no reference
    g_object_set_data_full(G_OBJECT(impl), kKey, link, g_object_unref);
  }
  return ATK_HYPERLINK(g_object_ref(link));
}

void HyperlinkImplInit(gpointer iface, gpointer) {
  static_cast<AtkHyperlinkImplIface*>(iface)->get_hyperlink = GetHyperlink;
}

void NoInit(gpointer, gpointer) {}

// --- the types ---

GType RegisterType(GType parent, const char* name, GClassInitFunc classInit, size_t classSize, size_t instanceSize) {
  GTypeInfo info{};
  info.class_size = static_cast<guint16>(classSize);
  info.class_init = classInit;
  info.instance_size = static_cast<guint16>(instanceSize);
  return g_type_register_static(parent, name, &info, static_cast<GTypeFlags>(0));
}

void AddInterface(GType type, GType iface, GInterfaceInitFunc init) {
  GInterfaceInfo info{init, nullptr, nullptr};
  g_type_add_interface_static(type, iface, &info);
}

GType quillock_application_get_type() {
  static GType type = 0;
  if (type == 0) {
    type = RegisterType(ATK_TYPE_OBJECT, "QuillockApplication", ApplicationClassInit, sizeof(AtkObjectClass),
                        sizeof(AtkObject));
    AddInterface(type, ATK_TYPE_COMPONENT, NoComponentInit);
  }
  return type;
}

GType quillock_notice_get_type() {
  static GType type = 0;
  if (type == 0) {
    type = RegisterType(ATK_TYPE_OBJECT, "QuillockNotice", NoticeClassInit, sizeof(AtkObjectClass), sizeof(AtkObject));
    AddInterface(type, ATK_TYPE_COMPONENT, NoComponentInit);
  }
  return type;
}

GType quillock_object_get_type() {
  static GType type = 0;
  if (type == 0) {
    type = RegisterType(ATK_TYPE_OBJECT, "QuillockObject", ObjectClassInit, sizeof(QuillockObjectClass),
                        sizeof(QuillockObject));
    AddInterface(type, ATK_TYPE_COMPONENT, ComponentInit);
    AddInterface(type, ATK_TYPE_ACTION, ActionInit);
  }
  return type;
}

GType quillock_status_get_type() {
  static GType type = 0;
  if (type == 0) {
    type = RegisterType(quillock_object_get_type(), "QuillockStatus", StatusClassInit, sizeof(QuillockObjectClass),
                        sizeof(QuillockObject));
    AddInterface(type, ATK_TYPE_TEXT, TextInit);
  }
  return type;
}

GType quillock_link_get_type() {
  static GType type = 0;
  if (type == 0) {
    type = RegisterType(quillock_object_get_type(), "QuillockLink", nullptr, sizeof(QuillockObjectClass),
                        sizeof(QuillockObject));
    AddInterface(type, ATK_TYPE_HYPERLINK_IMPL, HyperlinkImplInit);
  }
  return type;
}

GType quillock_frame_get_type() {
  static GType type = 0;
  if (type == 0) {
    type = RegisterType(quillock_object_get_type(), "QuillockFrame", nullptr, sizeof(QuillockObjectClass),
                        sizeof(QuillockObject));
    AddInterface(type, ATK_TYPE_WINDOW, NoInit);
  }
  return type;
}

GType quillock_hyperlink_get_type() {
  static GType type = 0;
  if (type == 0)
    type = RegisterType(ATK_TYPE_HYPERLINK, "QuillockHyperlink", HyperlinkClassInit, sizeof(QuillockHyperlinkClass),
                        sizeof(QuillockHyperlink));
  return type;
}

// --- AtkUtil: the root, and the bridge's listeners on our objects' signals ---

struct Hook {
  guint Signal;
  gulong Id;
};
std::map<guint, Hook>& Hooks() {
  static std::map<guint, Hook> hooks;
  return hooks;
}

// "Gtk:AtkObject:property-change" hooks the signal of that type; "window:activate"
// the signal of the window interface. The toolkit's name in front is not looked at.
guint AddGlobalEventListener(GSignalEmissionHook listener, const gchar* eventType) {
  gchar** parts = g_strsplit(eventType, ":", 3);
  const guint n = g_strv_length(parts);
  GType type = 0;
  const char* signal = nullptr;
  if (n == 3) {
    type = g_type_from_name(parts[1]);
    signal = parts[2];
  } else if (n == 2 && g_strcmp0(parts[0], "window") == 0) {
    type = ATK_TYPE_WINDOW;
    signal = parts[1];
  }
  guint id = 0;
  if (type != 0) {
    // A signal is known once its class or interface is.
    gpointer ref = G_TYPE_IS_INTERFACE(type) ? g_type_default_interface_ref(type) : g_type_class_ref(type);
    const guint signalId = g_signal_lookup(signal, type);
    if (signalId != 0) {
      const gulong hook = g_signal_add_emission_hook(signalId, 0, listener, g_strdup(eventType), g_free);
      static guint next = 0;
      id = ++next;
      Hooks()[id] = {signalId, hook};
      if (adapter != nullptr) adapter->ListenersCame();
    }
    if (!G_TYPE_IS_INTERFACE(type)) g_type_class_unref(ref);
  }
  g_strfreev(parts);
  return id;
}

bool Adapter::Listened() { return !Hooks().empty(); }

void RemoveGlobalEventListener(guint id) {
  auto it = Hooks().find(id);
  if (it == Hooks().end()) return;
  g_signal_remove_emission_hook(it->second.Signal, it->second.Id);
  Hooks().erase(it);
}

guint AddKeyEventListener(AtkKeySnoopFunc listener, gpointer data) {
  static guint next = 0;
  Adapter::KeyListeners()[++next] = {listener, data};
  return next;
}

void RemoveKeyEventListener(guint id) { Adapter::KeyListeners().erase(id); }

AtkObject* GetRoot() { return adapter != nullptr ? adapter->Root() : nullptr; }
const gchar* ToolkitName() { return "Quillock"; }
const gchar* ToolkitVersion() { return "1.0"; }

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* QuillockAdapterBuild() { return QUILLOCK_ADAPTER_BUILD; }

extern "C" __attribute__((visibility("default"))) AccessibilityAdapter* QuillockStartAccessibility(
    AccessibleSource& source, const AccessibilityHost& host, std::string& error) {
  if (adapter != nullptr) {
    error = "the adapter runs already";
    return nullptr;
  }
  // The bridge asks ATK's own util class, never a subclass of it.
  auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = GetRoot;
  util->get_toolkit_name = ToolkitName;
  util->get_toolkit_version = ToolkitVersion;
  util->add_global_event_listener = AddGlobalEventListener;
  util->remove_global_event_listener = RemoveGlobalEventListener;
  util->add_key_event_listener = AddKeyEventListener;
  util->remove_key_event_listener = RemoveKeyEventListener;
  auto* made = new Adapter(source, host);
  adapter = made;
  if (!made->Start(error)) {
    delete made;
    return nullptr;
  }
  return made;
}
