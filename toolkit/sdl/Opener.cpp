/*
 * Spawns xdg-open for a text and keeps the child's process id, so that a later ReapOpeners can
 * collect the ended children without blocking. The list of ids is shared by both functions and has
 * no lock, so they belong on one thread.
 */
#include "toolkit/sdl/Opener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::vector<pid_t>& Openers() {
  static std::vector<pid_t> pids;
  return pids;
}

}  // namespace

bool StartOpener(const std::string& text, std::string& why) {
  std::string program = "xdg-open";
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attributes;
  // The posix_spawn calls return the error number instead of setting errno, so strerror gets the
  // return value.
  if (const int failed = posix_spawn_file_actions_init(&files); failed != 0) {
    why = program + ": " + std::strerror(failed);
    return false;
  }
  if (const int failed = posix_spawnattr_init(&attributes); failed != 0) {
    posix_spawn_file_actions_destroy(&files);
    why = program + ": " + std::strerror(failed);
    return false;
  }
  // Only standard input, output and error go to the opener (and the browser it starts).
  posix_spawn_file_actions_addclosefrom_np(&files, 3);
  // Its own session, with no signal blocked or ignored: the browser does not
  // end with the terminal the game was started from.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

  std::vector<char*> argv{program.data(), const_cast<char*>(text.c_str()), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program.c_str(), &files, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (failed != 0) {
    why = program + ": " + std::strerror(failed);
    return false;
  }
  // Only a started child enters the list: an id of 0 would make waitpid look at the whole process
  // group.
  Openers().push_back(pid);
  return true;
}

void ReapOpeners() {
  std::vector<pid_t>& pids = Openers();
  pids.erase(std::remove_if(pids.begin(), pids.end(),
                            [](pid_t pid) {
                              int status = 0;
                              // WNOHANG gives 0 while the child still runs, and its id stays
                              // listed. ECHILD means there is nothing left to collect, so that id
                              // goes too.
                              const pid_t got = waitpid(pid, &status, WNOHANG);
                              return got == pid || (got < 0 && errno == ECHILD);
                            }),
             pids.end());
}
