#include "toolkit/sdl/Accessibility.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dbus/dbus.h>
#include <dlfcn.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "toolkit/sdl/SessionBus.h"

#ifndef QUILLOCK_MODULE_DIR
#define QUILLOCK_MODULE_DIR "."
#endif

namespace {

constexpr const char* kModuleName = "quillock-atk.so";
// How long the session bus may take to say whether accessibility is on.
constexpr int kBusAnswerMs = 500;

void Say(const std::string& line) {
  std::fprintf(stderr, "%s: accessibility: %s\n", program_invocation_short_name, line.c_str());
}

// The session bus's address where it answers, never one that would start a bus
// of its own ("autolaunch:"); empty without a session bus.
std::string SessionBusAddress() { return SessionBusExists() ? SessionBus().Address : std::string(); }

// The few calls of libdbus that ask the bus one question, loaded only for it
// (libdbus is no dependency of the game's start-up).
class BusLibrary {
 public:
  BusLibrary() {
    handle_ = dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_LOCAL);
    if (handle_ == nullptr) return;
    ok_ = Load(errorInit, "dbus_error_init") && Load(errorFree, "dbus_error_free") &&
          Load(openPrivate, "dbus_connection_open_private") && Load(registerBus, "dbus_bus_register") &&
          Load(close, "dbus_connection_close") && Load(unref, "dbus_connection_unref") &&
          Load(hasOwner, "dbus_bus_name_has_owner") && Load(newCall, "dbus_message_new_method_call") &&
          Load(appendArgs, "dbus_message_append_args") &&
          Load(sendBlocking, "dbus_connection_send_with_reply_and_block") && Load(messageUnref, "dbus_message_unref") &&
          Load(iterInit, "dbus_message_iter_init") && Load(iterType, "dbus_message_iter_get_arg_type") &&
          Load(iterRecurse, "dbus_message_iter_recurse") && Load(iterBasic, "dbus_message_iter_get_basic") &&
          Load(iterNext, "dbus_message_iter_next") && Load(addMatch, "dbus_bus_add_match") &&
          Load(unixFd, "dbus_connection_get_unix_fd") && Load(readWrite, "dbus_connection_read_write") &&
          Load(popMessage, "dbus_connection_pop_message") && Load(isSignal, "dbus_message_is_signal") &&
          Load(connected, "dbus_connection_get_is_connected");
  }
  ~BusLibrary() {
    // libdbus keeps global state once used; it stays loaded, as SDL also keeps it.
  }
  BusLibrary(const BusLibrary&) = delete;
  BusLibrary& operator=(const BusLibrary&) = delete;
  bool Ok() const { return ok_; }

  void (*errorInit)(DBusError*) = nullptr;
  void (*errorFree)(DBusError*) = nullptr;
  DBusConnection* (*openPrivate)(const char*, DBusError*) = nullptr;
  dbus_bool_t (*registerBus)(DBusConnection*, DBusError*) = nullptr;
  void (*close)(DBusConnection*) = nullptr;
  void (*unref)(DBusConnection*) = nullptr;
  dbus_bool_t (*hasOwner)(DBusConnection*, const char*, DBusError*) = nullptr;
  DBusMessage* (*newCall)(const char*, const char*, const char*, const char*) = nullptr;
  dbus_bool_t (*appendArgs)(DBusMessage*, int, ...) = nullptr;
  DBusMessage* (*sendBlocking)(DBusConnection*, DBusMessage*, int, DBusError*) = nullptr;
  void (*messageUnref)(DBusMessage*) = nullptr;
  dbus_bool_t (*iterInit)(DBusMessage*, DBusMessageIter*) = nullptr;
  int (*iterType)(DBusMessageIter*) = nullptr;
  void (*iterRecurse)(DBusMessageIter*, DBusMessageIter*) = nullptr;
  void (*iterBasic)(DBusMessageIter*, void*) = nullptr;
  dbus_bool_t (*iterNext)(DBusMessageIter*) = nullptr;
  void (*addMatch)(DBusConnection*, const char*, DBusError*) = nullptr;
  dbus_bool_t (*unixFd)(DBusConnection*, int*) = nullptr;
  dbus_bool_t (*readWrite)(DBusConnection*, int) = nullptr;
  DBusMessage* (*popMessage)(DBusConnection*) = nullptr;
  dbus_bool_t (*isSignal)(DBusMessage*, const char*, const char*) = nullptr;
  dbus_bool_t (*connected)(DBusConnection*) = nullptr;

 private:
  template <class F>
  bool Load(F& slot, const char* name) {
    slot = reinterpret_cast<F>(dlsym(handle_, name));
    return slot != nullptr;
  }
  void* handle_ = nullptr;
  bool ok_ = false;
};

// One boolean property of the accessibility bus's status; nullopt when it cannot be read.
std::optional<bool> StatusProperty(BusLibrary& bus, DBusConnection* connection, const char* property) {
  DBusMessage* call = bus.newCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get");
  if (call == nullptr) return std::nullopt;
  const char* interface = "org.a11y.Status";
  bus.appendArgs(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
  DBusError error;
  bus.errorInit(&error);
  DBusMessage* reply = bus.sendBlocking(connection, call, kBusAnswerMs, &error);
  bus.messageUnref(call);
  bus.errorFree(&error);
  if (reply == nullptr) return std::nullopt;
  std::optional<bool> value;
  DBusMessageIter outer;
  DBusMessageIter inner;
  if (bus.iterInit(reply, &outer) && bus.iterType(&outer) == DBUS_TYPE_VARIANT) {
    bus.iterRecurse(&outer, &inner);
    if (bus.iterType(&inner) == DBUS_TYPE_BOOLEAN) {
      dbus_bool_t on = FALSE;
      bus.iterBasic(&inner, &on);
      value = on != FALSE;
    }
  }
  bus.messageUnref(reply);
  return value;
}

// Whether the accessibility bus says that accessibility, or a screen reader, is
// on. Its launcher is only asked if it runs already: asking it would start it.
bool BusSaysOn(BusLibrary& bus, DBusConnection* connection) {
  DBusError error;
  bus.errorInit(&error);
  const bool running = bus.hasOwner(connection, "org.a11y.Bus", &error);
  bus.errorFree(&error);
  return running && (StatusProperty(bus, connection, "IsEnabled").value_or(false) ||
                     StatusProperty(bus, connection, "ScreenReaderEnabled").value_or(false));
}

// The accessibility bus, asked as the session bus was before the bridge relies on
// it: one that does not answer (a stopped daemon) would hold the bridge up for ever.
// Empty when it answers (its address is then left in AT_SPI_BUS_ADDRESS for the
// bridge, which asks no further) or when the session bus gives no address (the
// bridge then starts the bus's launcher itself); else why not.
std::string AccessibilityBusTrouble(const std::string& sessionAddress, bool& addressSet) {
  addressSet = false;
  const char* given = std::getenv("AT_SPI_BUS_ADDRESS");
  if (given != nullptr && *given != '\0') {
    const BusCheck check = CheckBus(given, "accessibility bus", "AT_SPI_BUS_ADDRESS", kBusAnswerDeadlineMs);
    return check.State == BusCheck::Kind::Answers ? std::string() : check.Trouble;
  }
  BusLibrary bus;
  if (!bus.Ok()) return {};
  DBusError error;
  bus.errorInit(&error);
  std::string address;
  DBusConnection* connection = bus.openPrivate(sessionAddress.c_str(), &error);
  if (connection != nullptr) {
    DBusMessage* call = bus.registerBus(connection, &error)
                            ? bus.newCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress")
                            : nullptr;
    DBusMessage* reply = call != nullptr ? bus.sendBlocking(connection, call, kBusAnswerMs, &error) : nullptr;
    DBusMessageIter it;
    if (reply != nullptr && bus.iterInit(reply, &it) && bus.iterType(&it) == DBUS_TYPE_STRING) {
      const char* text = nullptr;
      bus.iterBasic(&it, static_cast<void*>(&text));
      if (text != nullptr) address = text;
    }
    if (reply != nullptr) bus.messageUnref(reply);
    if (call != nullptr) bus.messageUnref(call);
    bus.close(connection);
    bus.unref(connection);
  }
  bus.errorFree(&error);
  if (address.empty()) return {};
  const BusCheck check = CheckBus(address, "accessibility bus", "", kBusAnswerDeadlineMs);
  if (check.State != BusCheck::Kind::Answers) return check.Trouble;
  addressSet = setenv("AT_SPI_BUS_ADDRESS", address.c_str(), 1) == 0;
  return {};
}

// The signals the watch hears: the accessibility bus's status changing, and its
// launcher coming (or going) on the session bus.
constexpr const char* kStatusRule =
    "type='signal',sender='org.a11y.Bus',path='/org/a11y/bus',interface='org.freedesktop.DBus.Properties',"
    "member='PropertiesChanged',arg0='org.a11y.Status'";
constexpr const char* kLauncherRule =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
    "member='NameOwnerChanged',arg0='org.a11y.Bus'";

class BusWatch : public AccessibilityWatch {
 public:
  ~BusWatch() override {
    if (connection_ != nullptr) {
      bus_.close(connection_);
      bus_.unref(connection_);
    }
  }

  // Connects and listens (before it asks, so that no change falls between);
  // false without a bus to listen to.
  bool Open(const std::string& address) {
    if (!bus_.Ok()) return false;
    DBusError error;
    bus_.errorInit(&error);
    connection_ = bus_.openPrivate(address.c_str(), &error);
    bool ok = connection_ != nullptr && bus_.registerBus(connection_, &error);
    if (ok) bus_.addMatch(connection_, kStatusRule, &error);
    ok = ok && error.name == nullptr;
    if (ok) bus_.addMatch(connection_, kLauncherRule, &error);
    ok = ok && error.name == nullptr && bus_.unixFd(connection_, &fd_);
    bus_.errorFree(&error);
    return ok;
  }

  bool SaysOn() { return BusSaysOn(bus_, connection_); }

  int Fd() const override { return fd_; }

  bool TurnedOn() override {
    if (fd_ < 0) return false;
    if (!bus_.readWrite(connection_, 0) || !bus_.connected(connection_)) {
      fd_ = -1;  // the session bus is gone
      return false;
    }
    bool on = false;
    bool ask = false;
    while (DBusMessage* message = bus_.popMessage(connection_)) {
      if (bus_.isSignal(message, "org.freedesktop.DBus.Properties", "PropertiesChanged")) on = on || ChangedOn(message);
      // The launcher came: what it says is asked once the queue is read.
      if (bus_.isSignal(message, "org.freedesktop.DBus", "NameOwnerChanged")) ask = ask || NewOwner(message);
      bus_.messageUnref(message);
    }
    return on || (ask && SaysOn());
  }

 private:
  // PropertiesChanged (s interface, a{sv} changed, as invalidated): whether
  // IsEnabled or ScreenReaderEnabled became true.
  bool ChangedOn(DBusMessage* message) {
    DBusMessageIter args;
    if (!bus_.iterInit(message, &args) || !bus_.iterNext(&args) || bus_.iterType(&args) != DBUS_TYPE_ARRAY)
      return false;
    DBusMessageIter entries;
    bus_.iterRecurse(&args, &entries);
    bool on = false;
    for (; bus_.iterType(&entries) == DBUS_TYPE_DICT_ENTRY; bus_.iterNext(&entries)) {
      DBusMessageIter entry;
      bus_.iterRecurse(&entries, &entry);
      if (bus_.iterType(&entry) != DBUS_TYPE_STRING) continue;
      const char* name = nullptr;
      bus_.iterBasic(&entry, &name);
      DBusMessageIter variant;
      if (!bus_.iterNext(&entry) || bus_.iterType(&entry) != DBUS_TYPE_VARIANT) continue;
      bus_.iterRecurse(&entry, &variant);
      if (bus_.iterType(&variant) != DBUS_TYPE_BOOLEAN) continue;
      dbus_bool_t value = FALSE;
      bus_.iterBasic(&variant, &value);
      const std::string property = name != nullptr ? name : "";
      if ((property == "IsEnabled" || property == "ScreenReaderEnabled") && value != FALSE) on = true;
    }
    return on;
  }

  // NameOwnerChanged (s name, s old owner, s new owner): whether it has an owner now.
  bool NewOwner(DBusMessage* message) {
    DBusMessageIter args;
    if (!bus_.iterInit(message, &args) || !bus_.iterNext(&args) || !bus_.iterNext(&args) ||
        bus_.iterType(&args) != DBUS_TYPE_STRING)
      return false;
    const char* owner = nullptr;
    bus_.iterBasic(&args, &owner);
    return owner != nullptr && *owner != '\0';
  }

  BusLibrary bus_;
  DBusConnection* connection_ = nullptr;
  int fd_ = -1;
};

// Said when the bridge's connection to the accessibility bus ends (its daemon gone).
DBusHandlerResult OnAccessibilityBusMessage(DBusConnection*, DBusMessage* message, void* isSignal) {
  using IsSignal = dbus_bool_t (*)(DBusMessage*, const char*, const char*);
  if (reinterpret_cast<IsSignal>(isSignal)(message, DBUS_INTERFACE_LOCAL, "Disconnected"))
    Say("the accessibility bus went away, so no screen reader can reach the game");
  return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

// The bridge talks to the accessibility bus on the one connection libatspi keeps for
// the process; once it is made, the game hears of its end there. Both libraries are
// the bridge's, already loaded; the game links neither. Once for the process.
void WatchAccessibilityBusEnd() {
  static bool watched = false;
  if (watched) return;
  void* atspi = dlopen("libatspi.so.0", RTLD_NOW | RTLD_NOLOAD);
  void* dbus = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_NOLOAD);
  if (atspi == nullptr || dbus == nullptr) return;
  using BusOf = DBusConnection* (*)();
  using AddFilter = dbus_bool_t (*)(DBusConnection*, DBusHandleMessageFunction, void*, DBusFreeFunction);
  auto busOf = reinterpret_cast<BusOf>(dlsym(atspi, "atspi_get_a11y_bus"));
  auto addFilter = reinterpret_cast<AddFilter>(dlsym(dbus, "dbus_connection_add_filter"));
  void* isSignal = dlsym(dbus, "dbus_message_is_signal");
  DBusConnection* bus = busOf != nullptr ? busOf() : nullptr;
  if (bus == nullptr || addFilter == nullptr || isSignal == nullptr) return;
  watched = addFilter(bus, OnAccessibilityBusMessage, isSignal, nullptr) != FALSE;
  // The handles stay: the bridge keeps both libraries for the life of the process.
}

// The folder of the running program.
std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  path.resize(static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

int DisplayConnectionFd(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info)) return -1;
  if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
  if (info.subsystem == SDL_SYSWM_WAYLAND && info.info.wl.display != nullptr)
    return wl_display_get_fd(info.info.wl.display);
  return -1;
}

std::unique_ptr<AccessibilityAdapter> StartAccessibility(AccessibleSource& source, const AccessibilityHost& host,
                                                         std::unique_ptr<AccessibilityWatch>* watch) {
  const char* asked = std::getenv("QUILLOCK_ACCESSIBILITY");
  const std::string wish = asked != nullptr ? asked : "";
  if (wish == "0") return nullptr;
  const bool forced = wish == "1";
  const std::string address = SessionBusAddress();
  if (address.empty()) {
    // A bus that did not answer was told of as the game started.
    if (forced && SessionBus().State != BusCheck::Kind::Silent)
      Say("no session bus (" + SessionBus().Trouble + "), so no screen reader can reach the game");
    return nullptr;
  }
  if (!forced) {
    auto listening = std::make_unique<BusWatch>();
    if (!listening->Open(address)) return nullptr;
    if (!listening->SaysOn()) {
      if (watch != nullptr) *watch = std::move(listening);
      return nullptr;
    }
  }
  return LoadAccessibility(source, host);
}

std::unique_ptr<AccessibilityAdapter> LoadAccessibility(AccessibleSource& source, const AccessibilityHost& host) {
  const std::string address = SessionBusAddress();
  bool addressSet = false;
  const std::string trouble = AccessibilityBusTrouble(address, addressSet);
  if (!trouble.empty()) {
    Say(trouble + ", so no screen reader can reach the game");
    return nullptr;
  }
  // What the game starts (the desktop's opener) finds the bus on its own, as before.
  struct Unset {
    bool set;
    ~Unset() {
      if (set) unsetenv("AT_SPI_BUS_ADDRESS");
    }
  } unset{addressSet};
  // Beside the program in a build, in the package's library folder once installed.
  const std::string folder = ProgramFolder();
  void* module = nullptr;
  std::string tried;
  for (const std::string& dir : {folder, folder + "/" QUILLOCK_MODULE_DIR}) {
    if (dir.empty() || dir[0] != '/') continue;
    const std::string path = dir + "/" + kModuleName;
    if (access(path.c_str(), R_OK) != 0) continue;
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) break;
    tried = dlerror();
  }
  if (module == nullptr) {
    Say(tried.empty() ? std::string("the module ") + kModuleName + " is not installed" : tried);
    return nullptr;
  }
  // A module of another build would take our objects for what they are not. (It
  // stays loaded, as GLib cannot be unloaded.)
  const auto build = reinterpret_cast<AdapterBuildFunction>(dlsym(module, QUILLOCK_ADAPTER_BUILD_ENTRY));
  const char* theirs = build != nullptr ? build() : nullptr;
  if (theirs == nullptr || std::strcmp(theirs, QUILLOCK_ADAPTER_BUILD) != 0) {
    Say(std::string(kModuleName) + " is of another build (" + (theirs != nullptr ? theirs : "it tells none") +
        "; the game's is " QUILLOCK_ADAPTER_BUILD "), so no screen reader can reach the game");
    return nullptr;
  }
  auto start = reinterpret_cast<StartAccessibilityFunction>(dlsym(module, QUILLOCK_START_ACCESSIBILITY));
  std::string error;
  AccessibilityAdapter* adapter = start != nullptr ? start(source, host, error) : nullptr;
  if (adapter == nullptr) {
    Say(start == nullptr ? std::string(kModuleName) + " has no entry point" : error);
    return nullptr;
  }
  // The module stays loaded: GLib and its types cannot be unloaded.
  WatchAccessibilityBusEnd();
  return std::unique_ptr<AccessibilityAdapter>(adapter);
}
