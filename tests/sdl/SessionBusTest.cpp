// Asking a D-Bus address whether a bus answers there, before anything relies on it:
// the kinds of address, and listeners that answer, stay silent or are not there.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "toolkit/sdl/SessionBus.h"

namespace {

// A listening socket in a folder of the test's own; it either answers the first
// words of every connection or takes connections and never says a word.
class Listener {
 public:
  Listener(const std::string& path, bool answers) : path_(path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::strncpy(where.sun_path, path.c_str(), sizeof where.sun_path - 1);
    unlink(path.c_str());
    EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&where), sizeof where), 0) << std::strerror(errno);
    EXPECT_EQ(listen(fd_, 8), 0);
    if (answers) {
      answering_ = std::thread([this] {
        for (;;) {
          const int client = accept(fd_, nullptr, nullptr);
          if (client < 0) return;
          char words[128];
          if (recv(client, words, sizeof words, 0) > 0) send(client, "REJECTED\r\n", 10, MSG_NOSIGNAL);
          close(client);
        }
      });
    }
  }
  ~Listener() {
    shutdown(fd_, SHUT_RDWR);
    if (answering_.joinable()) answering_.join();
    close(fd_);
    unlink(path_.c_str());
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

 private:
  std::string path_;
  int fd_ = -1;
  std::thread answering_;
};

std::string Folder() {
  char name[] = "/tmp/quillock-bus-test-XXXXXX";
  const char* made = mkdtemp(name);
  EXPECT_NE(made, nullptr);
  return made != nullptr ? made : "/tmp";
}

TEST(SessionBus, EachAddressIsToldByWhatAnswersThere) {
  const std::string folder = Folder();
  {
    const Listener answering(folder + "/answers", true);
    const Listener silent(folder + "/silent", false);
    struct Case {
      std::string address;
      BusCheck::Kind kind;
    } cases[] = {
        {"unix:path=" + folder + "/answers", BusCheck::Kind::Answers},
        {"unix:path=" + folder + "/answers,guid=0123456789abcdef", BusCheck::Kind::Answers},
        // Values are escaped as D-Bus escapes them: %2f is '/'.
        {"unix:path=" + folder + "%2fanswers", BusCheck::Kind::Answers},
        // The first alternative that answers is the bus.
        {"unix:path=" + folder + "/nobody;unix:path=" + folder + "/answers", BusCheck::Kind::Answers},
        {"unix:path=" + folder + "/silent", BusCheck::Kind::Silent},
        {"unix:path=" + folder + "/nobody", BusCheck::Kind::Refused},
        {"autolaunch:", BusCheck::Kind::Autolaunch},
        {"unix:path=" + folder + "/nobody;autolaunch:", BusCheck::Kind::Autolaunch},
        {"garbage", BusCheck::Kind::Unreadable},
        {"unix:path=%zz", BusCheck::Kind::Unreadable},
        {"disabled:", BusCheck::Kind::Unreadable},
        // Where a server listens, not where a client connects.
        {"unix:runtime=yes", BusCheck::Kind::Unreadable},
        {"unix:tmpdir=/tmp", BusCheck::Kind::Unreadable},
    };
    for (const Case& c : cases) {
      const BusCheck check = CheckBus(c.address, "session bus", "DBUS_SESSION_BUS_ADDRESS", 1000);
      EXPECT_EQ(check.State, c.kind) << c.address << ": " << check.Trouble;
      EXPECT_EQ(check.Trouble.empty(), c.kind == BusCheck::Kind::Answers) << c.address << ": " << check.Trouble;
    }
    const BusCheck stopped =
        CheckBus("unix:path=" + folder + "/silent", "session bus", "DBUS_SESSION_BUS_ADDRESS", 1000);
    EXPECT_EQ(stopped.Trouble,
              "the session bus at DBUS_SESSION_BUS_ADDRESS=unix:path=" + folder + "/silent did not answer within 1 s");
  }  // the listeners' sockets go with them, then their folder
  rmdir(folder.c_str());
}

}  // namespace
