// Whether the desktop session has a D-Bus session bus.
#pragma once

// True when DBUS_SESSION_BUS_ADDRESS names a bus, or the user's bus lies in
// XDG_RUNTIME_DIR (where libdbus and GDBus look when the variable is unset).
// Without either, a D-Bus library asked for the session bus on X11 starts one of
// its own (dbus-launch): a daemon that outlives the program and a file under the
// home folder. Whatever opens the session bus asks this first.
bool SessionBusExists();

// For the life of the object, with no session bus, a D-Bus library asked for one
// fails at once instead of starting one; the environment is as it was afterwards.
class NoSessionBusLaunch {
 public:
  NoSessionBusLaunch();
  ~NoSessionBusLaunch();
  NoSessionBusLaunch(const NoSessionBusLaunch&) = delete;
  NoSessionBusLaunch& operator=(const NoSessionBusLaunch&) = delete;

 private:
  bool set_ = false;
};
