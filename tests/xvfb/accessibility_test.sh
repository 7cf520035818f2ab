#!/usr/bin/env bash
# The game and screen readers, on a session bus of the test's own with the
# accessibility bus running: while no one asks, none of the adapter is loaded; once
# the bus says a screen reader is on, the game is found on it and plays
# (accessibility_probe.py); asked for without a session bus, one line says so and
# the game plays on. Orca itself speaking a round is orca_test.sh.
# Usage: accessibility_test.sh PROGRAM WORKDIR
set -euo pipefail
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
. "$here/screen_reader_lib.sh"

program=$1
work=$2
unset QUILLOCK_ACCESSIBILITY

xvfb_start "$work"
session_start

# loaded PID: the libraries of the adapter that the process has mapped.
loaded() { grep -oE 'quillock-atk\.so|libatk-[^/ ]*\.so|libatk-bridge[^/ ]*\.so' "/proc/$1/maps" | sort -u | tr '\n' ' '; }

# Nobody listening: the game loads none of it.
program_start "$program"
id=$(window_wait Quillock)
sleep 1
[[ -z $(loaded "$program_pid") ]] || fail "with accessibility off the game loaded $(loaded "$program_pid")"
program_stop "game with accessibility off"
[[ ! -s "$work/err.txt" ]] || fail "with accessibility off the game wrote: $(cat "$work/err.txt")"
echo "off: nothing of the adapter loaded"

# A screen reader says it is on: the game is on the bus, and plays through it.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true >/dev/null ||
  fail "the accessibility bus would not take ScreenReaderEnabled"
program_start "$program"
id=$(window_wait Quillock)
xdotool windowfocus --sync "$id"
/usr/bin/python3 "$here/accessibility_probe.py" || fail "the screen reader's view of the game is not right; the game said: $(cat "$work/err.txt")"
[[ $(loaded "$program_pid") == *quillock-atk.so* ]] || fail "the game is on the bus without its adapter?"
program_stop "game with a screen reader"
[[ ! -s "$work/err.txt" ]] || fail "with a screen reader the game wrote: $(cat "$work/err.txt")"
# At twice the size its objects lie where their controls are, in the screen's pixels.
QUILLOCK_SCALE=2 program_start "$program"
id=$(window_wait Quillock)
xdotool windowfocus --sync "$id"
/usr/bin/python3 "$here/accessibility_probe.py" 2 ||
  fail "the screen reader's view of the game at twice the size is not right; the game said: $(cat "$work/err.txt")"
program_stop "game at twice the size with a screen reader"
[[ ! -s "$work/err.txt" ]] || fail "at twice the size with a screen reader the game wrote: $(cat "$work/err.txt")"

# Asked for without a session bus: one line, and the window all the same.
env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR QUILLOCK_ACCESSIBILITY=1 "$program" >"$work/out.txt" 2>"$work/err.txt" &
program_pid=$!
id=$(window_wait Quillock)
sleep 1
program_stop "game asked for accessibility without a bus"
[[ $(wc -l <"$work/err.txt") -eq 1 ]] && grep -q 'no session bus' "$work/err.txt" ||
  fail "without a session bus the game should say so in one line, it wrote: $(cat "$work/err.txt")"
echo "no bus: $(cat "$work/err.txt")"
echo "accessibility test passed"
