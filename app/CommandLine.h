// The command line: --help and --version, answered without a window.
#pragma once

#include <cstdio>
#include <optional>

// Reads the arguments. Returns the exit status when the program is to end at
// once: 0 after printing the usage or the version on out, 2 after one line on
// err for anything it does not know, 1 when out cannot be written. Returns
// nothing when the game is to start.
std::optional<int> HandleCommandLine(int argc, const char* const argv[], std::FILE* out, std::FILE* err);
