/*
 * Finds out whether a D-Bus session bus answers: the address is parsed into alternatives, and each
 * is connected to and greeted in turn until one answers or a shared deadline passes. SessionBus
 * runs this once and keeps the result for the whole process, so later changes to the environment
 * are not seen. NoSessionBusLaunch relies on that result: where no bus answers, it replaces the
 * address variable while it lives and puts the old state back at its end.
 */
#include "toolkit/sdl/SessionBus.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";

// A variable that is set but empty counts as not set.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// One alternative of an address: "unix:path=/run/user/1000/bus".
struct Alternative {
  std::string Transport;
  std::map<std::string, std::string> Keys;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The alternatives of an address, separated by ';', their values unescaped
// (%2f for '/'); nullopt for text that is no address.
std::optional<std::vector<Alternative>> ParseAddress(const std::string& address) {
  std::vector<Alternative> out;
  size_t start = 0;
  while (start < address.size()) {
    size_t end = address.find(';', start);
    if (end == std::string::npos) end = address.size();
    const std::string part = address.substr(start, end - start);
    start = end + 1;
    // Empty parts are passed over, so a trailing ';' does no harm; text with nothing but such
    // parts ends as nullopt below.
    if (part.empty()) continue;
    const size_t colon = part.find(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    Alternative alt;
    alt.Transport = part.substr(0, colon);
    size_t at = colon + 1;
    while (at < part.size()) {
      size_t comma = part.find(',', at);
      if (comma == std::string::npos) comma = part.size();
      const std::string pair = part.substr(at, comma - at);
      at = comma + 1;
      const size_t eq = pair.find('=');
      if (eq == std::string::npos || eq == 0) return std::nullopt;
      std::string value;
      for (size_t i = eq + 1; i < pair.size(); ++i) {
        if (pair[i] != '%') {
          value += pair[i];
          continue;
        }
        // Both digits must lie inside the pair, so a cut-off "%2" makes the whole address
        // unreadable. For "%2f", hi is 2 and lo is 15, which gives 47, the code of '/'.
        const int hi = i + 2 < pair.size() ? HexDigit(pair[i + 1]) : -1;
        const int lo = hi >= 0 ? HexDigit(pair[i + 2]) : -1;
        if (lo < 0) return std::nullopt;
        value += static_cast<char>(hi * 16 + lo);
        i += 2;
      }
      // A key given twice keeps its last value.
      alt.Keys[pair.substr(0, eq)] = value;
    }
    out.push_back(alt);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

using Clock = std::chrono::steady_clock;

// Never below 0, because poll takes a negative timeout as no limit at all.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for the socket to be ready for `events` until the deadline.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    // The time left is worked out anew on each pass, so a signal that interrupts the poll does not
    // lengthen the wait. A result above 0 can also mean an error or a hang-up; the caller learns
    // which from the socket.
    const int n = poll(&p, 1, MsLeft(deadline));
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

// Refused comes with a reason in `why`; Silent leaves `why` as it was.
enum class Outcome { Answers, Silent, Refused };

// Connects without blocking past the deadline, says the first words of D-Bus's
// authentication and waits for any answer (a daemon that closes counts: it runs).
Outcome Converse(const sockaddr* where, socklen_t length, Clock::time_point deadline, std::string& why) {
  const int fd = socket(where->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    why = std::strerror(errno);
    return Outcome::Refused;
  }
  Outcome outcome = Outcome::Silent;
  // A non-blocking connect reports EINPROGRESS while it is under way, and a Unix socket gives
  // EAGAIN when the listener's queue is full. Neither counts as a refusal.
  if (connect(fd, where, length) != 0 && errno != EINPROGRESS && errno != EAGAIN) {
    why = std::strerror(errno);
    outcome = Outcome::Refused;
  } else if (WaitFor(fd, POLLOUT, deadline)) {
    int error = 0;
    socklen_t size = sizeof error;
    // A socket also becomes writable when its connect has failed; SO_ERROR tells the two apart.
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0) {
      why = std::strerror(error);
      outcome = Outcome::Refused;
    } else {
      // The protocol wants a zero byte first, then the user id as the hex codes of its decimal
      // digits: user 1000 is sent as "31303030".
      std::string hello(1, '\0');
      hello += "AUTH EXTERNAL ";
      for (const char c : std::to_string(getuid())) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
        hello += hex;
      }
      hello += "\r\n";
      char reply[64];
      // MSG_NOSIGNAL keeps a connection the daemon has closed from ending the game with SIGPIPE. A
      // failed or partial send leaves the outcome Silent.
      if (send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(hello.size()) &&
          WaitFor(fd, POLLIN, deadline) && recv(fd, reply, sizeof reply, 0) >= 0)
        outcome = Outcome::Answers;
    }
  }
  close(fd);
  return outcome;
}

// One alternative of the address, tried; nullopt where it cannot be told
// without connecting as the D-Bus library would (it is then trusted).
std::optional<Outcome> Try(const Alternative& alt, Clock::time_point deadline, std::string& why) {
  if (alt.Transport == "unix") {
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::string name;
    bool abstract = false;
    if (auto it = alt.Keys.find("path"); it != alt.Keys.end()) {
      name = it->second;
    } else if (auto ab = alt.Keys.find("abstract"); ab != alt.Keys.end()) {
      name = ab->second;
      abstract = true;
    } else {
      return std::nullopt;
    }
    // An abstract name starts after a zero byte, which the zeroed structure already holds.
    const size_t offset = abstract ? 1 : 0;
    if (name.empty() || name.size() + offset >= sizeof where.sun_path) return std::nullopt;
    std::memcpy(where.sun_path + offset, name.data(), name.size());
    // A path counts its closing zero, but an abstract name must not, since each byte within the
    // length belongs to the name. With a two-byte family field, the path "/tmp/bus" gives 2 + 0 +
    // 8 + 1 = 11.
    const socklen_t length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() + (abstract ? 0 : 1));
    return Converse(reinterpret_cast<const sockaddr*>(&where), length, deadline, why);
  }
  if (alt.Transport == "tcp" || alt.Transport == "nonce-tcp") {
    const auto host = alt.Keys.find("host");
    const auto port = alt.Keys.find("port");
    if (port == alt.Keys.end()) return std::nullopt;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    // The port must be a number; no service name is looked up.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string name = host != alt.Keys.end() ? host->second : "localhost";
    if (getaddrinfo(name.c_str(), port->second.c_str(), &hints, &found) != 0 || found == nullptr) {
      why = "no such host";
      return Outcome::Refused;
    }
    const Outcome outcome = Converse(found->ai_addr, found->ai_addrlen, deadline, why);
    freeaddrinfo(found);
    return outcome;
  }
  return std::nullopt;
}

BusCheck FindSessionBus() {
  // A variable that is set decides alone: the socket in XDG_RUNTIME_DIR is not tried even if that
  // address fails.
  if (Set(kAddressVariable))
    return CheckBus(std::getenv(kAddressVariable), "session bus", kAddressVariable, kBusAnswerDeadlineMs);
  BusCheck none;
  none.Trouble = std::string(kAddressVariable) + " is not set";
  if (!Set("XDG_RUNTIME_DIR")) return none;
  const std::string socket = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/bus";
  struct stat st {};
  if (stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
    none.Trouble += ", and XDG_RUNTIME_DIR holds no bus";
    return none;
  }
  return CheckBus("unix:path=" + socket, "session bus", "", kBusAnswerDeadlineMs);
}

}  // namespace

// Goes through the alternatives in order and stops at the first that answers. When none does, one
// silent alternative outweighs the refusals, and the reason told for a refusal is that of the last
// one.
BusCheck CheckBus(const std::string& address, const std::string& bus, const std::string& variable, int deadlineMs) {
  BusCheck check;
  check.Address = address;
  const std::string named = variable.empty() ? address : variable + "=" + address;
  const std::optional<std::vector<Alternative>> alternatives = ParseAddress(address);
  if (!alternatives) {
    check.State = BusCheck::Kind::Unreadable;
    check.Trouble = named + " is not a D-Bus address";
    return check;
  }
  // One deadline for all alternatives together: a silent one uses up the time of those after it.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
  std::string why;
  bool silent = false;
  bool tried = false;
  for (const Alternative& alt : *alternatives) {
    // This ends the check even when more alternatives follow; one that answers earlier in the list
    // wins before it is reached.
    if (alt.Transport == "autolaunch") {
      // The library would start a bus of its own here, to outlive the game.
      check.State = BusCheck::Kind::Autolaunch;
      check.Trouble = named + " names no running bus, and the game starts none of its own";
      return check;
    }
    // Nothing to connect to: "disabled:", and a folder a server listens in
    // ("unix:runtime=yes", "unix:tmpdir=/tmp"), which a client cannot connect to.
    const bool listenOnly = alt.Transport == "unix" && alt.Keys.count("path") == 0 && alt.Keys.count("abstract") == 0;
    if (alt.Transport == "disabled" || listenOnly) continue;
    const std::optional<Outcome> outcome = Try(alt, deadline, why);
    tried = true;
    // An alternative that Try cannot judge counts as answering.
    if (!outcome || *outcome == Outcome::Answers) {
      check.State = BusCheck::Kind::Answers;
      return check;
    }
    silent = silent || *outcome == Outcome::Silent;
  }
  if (!tried) {
    check.State = BusCheck::Kind::Unreadable;
    check.Trouble = named + " names no bus a program can connect to";
  } else if (silent) {
    check.State = BusCheck::Kind::Silent;
    char seconds[16];
    // %g drops needless zeros: 1500 ms reads "1.5" and 2000 ms reads "2".
    std::snprintf(seconds, sizeof seconds, "%g", deadlineMs / 1000.0);
    check.Trouble = "the " + bus + " at " + named + " did not answer within " + seconds + " s";
  } else {
    check.State = BusCheck::Kind::Refused;
    check.Trouble = "nothing listens at " + named + " (" + why + ")";
  }
  return check;
}

const BusCheck& SessionBus() {
  // Built at the first call, which the language makes once even with several threads.
  static const BusCheck check = FindSessionBus();
  return check;
}

bool SessionBusExists() { return SessionBus().State == BusCheck::Kind::Answers; }

// An address of a kind no D-Bus library knows: connecting fails at once, and the
// library never replaces it by one of its own making.
NoSessionBusLaunch::NoSessionBusLaunch() {
  // This call also settles the kept result before the variable changes below, so the check never
  // sees "disabled:" from here.
  if (SessionBusExists()) return;
  if (const char* old = std::getenv(kAddressVariable)) {
    hadValue_ = true;
    // Copied, because setenv may invalidate the pointer getenv gave.
    oldValue_ = old;
  }
  set_ = setenv(kAddressVariable, "disabled:", 1) == 0;
}

NoSessionBusLaunch::~NoSessionBusLaunch() {
  if (!set_) return;
  // A variable that was absent is removed again, not left behind with an empty value.
  if (hadValue_)
    setenv(kAddressVariable, oldValue_.c_str(), 1);
  else
    unsetenv(kAddressVariable);
}
