// Start-up: the application object, its title, the main window, the loop.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/MainForm.h"
#include "toolkit/Application.h"
#include "toolkit/SdlPlatform.h"

int main(int argc, char* argv[]) {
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
