// Whether the desktop session has a D-Bus session bus that answers.
#pragma once

#include <string>

// How long a bus may take to answer the first words of a connection before the
// game starts without it.
constexpr int kBusAnswerDeadlineMs = 1000;

// What became of a bus asked, before anything of the game's relies on it.
struct BusCheck {
  enum class Kind {
    Answers,     // it took the first words of a connection
    Absent,      // nothing names a bus
    Autolaunch,  // the address would have the D-Bus library start a bus of its own
    Unreadable,  // the address is none that a client can connect to
    Silent,      // the bus took the connection and said nothing by the deadline
    Refused,     // no one listens at the address
  };
  Kind State = Kind::Absent;
  std::string Address;  // as given, or as found
  // Why there is no bus, in words that end a sentence ("DBUS_SESSION_BUS_ADDRESS
  // is not set"); empty when it answers.
  std::string Trouble;
};

// Asks the bus at a D-Bus address (each of its alternatives in turn) to take a
// connection and answer its first words, within deadlineMs. For Trouble, `bus`
// names it ("session bus") and `variable` where the address came from.
BusCheck CheckBus(const std::string& address, const std::string& bus, const std::string& variable, int deadlineMs);

// The session bus, as DBUS_SESSION_BUS_ADDRESS names it, or the user's bus in
// XDG_RUNTIME_DIR (where libdbus and GDBus look when the variable is unset).
// Asked once, at the first call, within kBusAnswerDeadlineMs; the same answer after.
const BusCheck& SessionBus();

// True when the session bus answers. Without one, a D-Bus library asked for the
// session bus on X11 starts one of its own (dbus-launch): a daemon that outlives
// the program and a file under the home folder; a stopped one holds the asker up
// for ever. Whatever opens the session bus asks this first.
bool SessionBusExists();

// For the life of the object, where the session bus does not answer, a D-Bus
// library asked for one fails at once instead of starting one or waiting on it;
// the environment is as it was afterwards.
class NoSessionBusLaunch {
 public:
  NoSessionBusLaunch();
  ~NoSessionBusLaunch();
  NoSessionBusLaunch(const NoSessionBusLaunch&) = delete;
  NoSessionBusLaunch& operator=(const NoSessionBusLaunch&) = delete;

 private:
  bool set_ = false;
  bool hadValue_ = false;
  std::string oldValue_;
};
