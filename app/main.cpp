// Start-up: the application object, its title, the main window, the loop.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/MainForm.h"
#include "toolkit/Application.h"
#include "toolkit/sdl/Start.h"

namespace {

// A standard stream that was closed would be the next file opened: the X
// connection, say, which a line meant for standard error would then corrupt.
// Each one closed is opened on /dev/null, before anything else opens a file.
void OpenClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor: this one, since those below it are open.
    if (open("/dev/null", O_RDWR) != fd) _exit(1);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  OpenClosedStandardStreams();
  if (std::optional<int> status = HandleCommandLine(argc, argv, stdout, stderr)) return *status;
  std::string error;
  std::unique_ptr<Platform> platform = CreateSdlPlatform(error, QUILLOCK_APP_ID);
  if (!platform) {
    std::fprintf(stderr, "quillock: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  TApplication application;  // becomes the global Application
  try {
    Application->Initialize(*platform);
    Application->Title = "Quillock";
    Application->CreateForm(MainForm);
    Application->Run();
  } catch (const std::exception& ex) {
    // A broken stored layout names its line here.
    std::fprintf(stderr, "quillock: %s\n", ex.what());
    return 1;
  }
  return 0;
}
