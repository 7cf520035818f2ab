#!/usr/bin/env bash
# The D-Bus session bus. Without one (DBUS_SESSION_BUS_ADDRESS unset, none in
# XDG_RUNTIME_DIR) the game starts none: after it ends no process of its own is
# left and nothing is written under the home folder. A bus that exists is used, as
# named by DBUS_SESSION_BUS_ADDRESS or found in XDG_RUNTIME_DIR.
# Usage: session_bus_test.sh PROGRAM WORKDIR
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
work=$2
command -v dbus-launch >/dev/null ||
  fail "dbus-launch (package dbus-x11) is needed: it is what starts a bus where there is none"

xvfb_start "$work"
home="$work/game-home"
runtime="$work/game-runtime"
mkdir -p "$home"
mkdir -m 700 "$runtime"

# game_run ENV...: runs the game with these variables (its own home folder), waits
# for its window, then runs the check given in $during, then ends it.
game_run() {
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} program_start env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR \
    HOME="$home" "$@" "$program"
  window_wait Quillock >/dev/null
  $during
  program_stop game
}

# The processes whose environment names the test's home folder: the game, and
# whatever it started.
processes_of_home() {
  local f pid
  for f in /proc/[0-9]*/environ; do
    if tr '\0' '\n' <"$f" 2>/dev/null | grep -qxF "HOME=$home"; then
      pid=${f#/proc/}
      echo "${pid%/environ} $(cat "/proc/${pid%/environ}/comm" 2>/dev/null)"
    fi
  done
}

during=true
game_run
sleep 0.2
left=$(processes_of_home)
[[ -z $left ]] || fail "processes left after the game ended without a session bus: $left"
written=$(find "$home" -mindepth 1)
[[ -z $written ]] || fail "the game wrote under the home folder without a session bus: $written"

# A bus of the test's own, in XDG_RUNTIME_DIR where a user's session keeps it.
helper_start bus dbus-daemon --session --nofork --address="unix:path=$runtime/bus"
for _ in $(seq 100); do
  [[ -S $runtime/bus ]] && break
  sleep 0.05
done
[[ -S $runtime/bus ]] || fail "the test's bus did not start: $(cat "$work/bus.log")"
bus="unix:path=$runtime/bus"

# game_on_bus: the game's process holds a connection to the test's bus.
game_on_bus() {
  local name
  for name in $(dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames | grep -o '":[0-9.]*"' | tr -d '"'); do
    dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetConnectionUnixProcessID string:"$name" 2>/dev/null |
      grep -qw "uint32 $program_pid" && return 0
  done
  fail "the game did not connect to the session bus that exists ($1)"
}

during="game_on_bus XDG_RUNTIME_DIR"
game_run XDG_RUNTIME_DIR="$runtime"
during="game_on_bus DBUS_SESSION_BUS_ADDRESS"
game_run DBUS_SESSION_BUS_ADDRESS="$bus"
echo "session bus test passed"
