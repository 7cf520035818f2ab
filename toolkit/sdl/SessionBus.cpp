#include "toolkit/sdl/SessionBus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

bool SessionBusExists() {
  if (Set(kAddressVariable)) return true;
  if (!Set("XDG_RUNTIME_DIR")) return false;
  const std::string socket = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/bus";
  struct stat st {};
  return stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// An address of a kind no D-Bus library knows: connecting fails, and an address
// that is set is never replaced by one of the library's own making.
NoSessionBusLaunch::NoSessionBusLaunch() {
  if (SessionBusExists()) return;
  set_ = setenv(kAddressVariable, "disabled:", 1) == 0;
}

NoSessionBusLaunch::~NoSessionBusLaunch() {
  if (set_) unsetenv(kAddressVariable);
}
