/*
 * Turns the program's arguments into a decision made before a window is needed: end now with an
 * exit status, or go on to the game. The loop checks the whole list and only notes which answers
 * were asked for, so one bad argument stops everything before anything is written to out. After
 * that at most one text goes through Print, whose result becomes the exit status. Nothing is kept
 * between calls.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// One string joined from adjacent literals, so each line needs its own \n. It is written with
// fputs, not as a format, so a percent sign here would need no doubling.
constexpr const char* kUsage =
    "Usage: quillock [--help | --version]\n"
    "\n"
    "Quillock is a take-away game against the computer, Duzedodoza. A row of sticks\n"
    "stands on the board, the last one the level's predator. You and the computer\n"
    "take turns taking one, two or three sticks from the front of the row, you\n"
    "first; whoever takes the last stick loses the round. A won round raises the\n"
    "level, a lost one replays it; five levels start with 7, 12, 18, 23 and 28\n"
    "sticks.\n"
    "\n"
    "Click a card to take that many sticks. The painted buttons below the board\n"
    "restart the level or start a new game.\n"
    "\n"
    "Keys:\n"
    "  1, 2, 3         take one, two or three sticks while that card is on the\n"
    "                  board, even under a result picture (the keypad's too, with\n"
    "                  NumLock on), and move the focus to that card's button with\n"
    "                  the focus ring on the card; nothing while the cards are\n"
    "                  away in the computer's pause, though a click on the lit\n"
    "                  card 1 that may blink there takes one\n"
    "  Tab, Shift+Tab  move the focus through the buttons, which lie out of sight:\n"
    "                  New Game, 1, 2, 3 and Restart level (the arrows too, and the\n"
    "                  keypad's without NumLock)\n"
    "  Enter, Space    press the focused button (New Game right after the start)\n"
    "  in the link's menu (its right click, or a screen reader's menu action),\n"
    "  which opens with Copy chosen:\n"
    "  Up, Down        choose another item\n"
    "  Enter, Space    do the chosen item (Copy puts the link on the clipboard)\n"
    "  Escape          close the menu\n"
    "\n"
    "Screen readers (Orca): the game speaks to a screen reader on the desktop's\n"
    "accessibility bus, whether it was started before the game or after. The\n"
    "window is told as it opens and whenever it gets the focus back: its name, the\n"
    "rule and the keys, the focused button and the board. A line of status tells\n"
    "each take and the count. Every key goes to the screen reader first, so its\n"
    "own commands (Where Am I, reading the title, flat review) work here as\n"
    "elsewhere and never take a stick.\n"
    "\n"
    "Environment:\n"
    "  DISPLAY, WAYLAND_DISPLAY  the desktop to open the window on (X11 first when\n"
    "                            both are set)\n"
    "  XDG_RUNTIME_DIR           where the Wayland display's socket lies\n"
    "  SDL_VIDEODRIVER           x11 or wayland, to choose when both are there\n"
    "  QUILLOCK_SCALE            1 or 2: the window at its normal or twice its size\n"
    "                            (a larger whole number means 2); by default what\n"
    "                            the desktop asks (the Wayland output's scale,\n"
    "                            GDK_SCALE, or 2 from Xft.dpi 168), 2 only where\n"
    "                            the doubled window fits the screen\n"
    "  QUILLOCK_ACCESSIBILITY    1: publish the window to screen readers; 0: never\n"
    "                            (by default as soon as the accessibility bus says\n"
    "                            a screen reader or accessibility is on, at the\n"
    "                            start or later)\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this usage and exit\n"
    "  -V, --version  print the version and exit\n";

// The result is an exit status, which the caller passes on unchanged.
int Print(std::FILE* out, std::FILE* err, const char* text) {
  std::fputs(text, out);
  // Output is usually buffered, so a full disk may show only at the flush. The error flag also
  // catches a write that failed earlier, which is why the result of fputs can go unchecked.
  if (std::fflush(out) != 0 || std::ferror(out) != 0) {
    std::fprintf(err, "quillock: cannot write the output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace

std::optional<int> HandleCommandLine(int argc, const char* const argv[], std::FILE* out, std::FILE* err) {
  bool help = false;
  bool version = false;
  for (int i = 1; i < argc; ++i) {
    // The view makes == compare characters; on bare pointers it would compare addresses.
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      // Noted rather than answered here, so that "--help foo" still reaches foo, prints no usage
      // and returns 2.
      help = true;
    } else if (arg == "-V" || arg == "--version") {
      version = true;
    } else {
      // The game takes no files or other arguments: whatever else is here is a mistake.
      const char* what = !arg.empty() && arg[0] == '-' ? "unknown option" : "unexpected argument";
      // An empty argument is reported as unexpected, and a lone "-" as an unknown option. The
      // first bad argument ends the scan, so later ones go unreported.
      std::fprintf(err, "quillock: %s '%s' (try 'quillock --help')\n", what, argv[i]);
      return 2;
    }
  }
  // Help wins when both are given, in whichever order.
  if (help) return Print(out, err, kUsage);
  // QUILLOCK_VERSION must be a string literal, since it is joined to its neighbours at compile
  // time.
  if (version) return Print(out, err, "quillock " QUILLOCK_VERSION "\n");
  // Empty is not the same as 0, which would end the program successfully.
  return std::nullopt;
}
