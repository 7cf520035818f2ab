// Starting the desktop's opener, for an address the player asked to open.
#pragma once

#include <string>

// Starts the desktop's opener with the text as its one argument, without a
// shell, without waiting for it, and with none of our files open beyond
// standard input, output and error. False when it could not be started, and why
// in `why` ("xdg-open: No such file or directory").
bool StartOpener(const std::string& text, std::string& why);
// Collects the openers that have ended since (at most the last one waits as a
// zombie until the next opening or the end of the program).
void ReapOpeners();
