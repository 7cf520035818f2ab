#!/usr/bin/env bash
# The D-Bus session bus. Without one (DBUS_SESSION_BUS_ADDRESS unset, none in
# XDG_RUNTIME_DIR, or "autolaunch:") the game starts none: after it ends no process
# of its own is left and nothing is written under the home folder. A bus that
# exists is used, as named by DBUS_SESSION_BUS_ADDRESS or found in XDG_RUNTIME_DIR.
# A stopped one, or a stopped accessibility bus, holds the window up no longer than
# the deadline, and one line says so.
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
  program_start env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR \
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
    if tr '\0' '\n' 2>/dev/null <"$f" | grep -qxF "HOME=$home"; then
      pid=${f#/proc/}
      echo "${pid%/environ} $(cat "/proc/${pid%/environ}/comm" 2>/dev/null)"
    fi
  done
}

during=true
# No bus, and an address that would have the D-Bus library start one of its own.
for address in "" autolaunch:; do
  game_run ${address:+DBUS_SESSION_BUS_ADDRESS=$address}
  sleep 0.2
  left=$(processes_of_home)
  [[ -z $left ]] || fail "processes left after the game ended without a session bus (address '$address'): $left"
  written=$(find "$home" -mindepth 1)
  [[ -z $written ]] || fail "the game wrote under the home folder without a session bus (address '$address'): $written"
  [[ ! -s "$work/err.txt" ]] || fail "without a session bus (address '$address') the game wrote: $(cat "$work/err.txt")"
done
# Asked for accessibility, the game says why no screen reader can reach it.
for address in autolaunch: garbage; do
  game_run DBUS_SESSION_BUS_ADDRESS=$address QUILLOCK_ACCESSIBILITY=1
  case $address in
    autolaunch:) why="DBUS_SESSION_BUS_ADDRESS=autolaunch: names no running bus, and the game starts none of its own" ;;
    garbage) why="DBUS_SESSION_BUS_ADDRESS=garbage is not a D-Bus address" ;;
  esac
  said="quillock: accessibility: no session bus ($why), so no screen reader can reach the game"
  [[ "$(cat "$work/err.txt")" == "$said" ]] || fail "with the address $address the game said:"$'\n'"$(cat "$work/err.txt")"
done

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
# stalled_start ENV...: with a daemon stopped, the game started so; sets took (ms
# until its window shows, or 0 for none in 5 s). The daemon goes on after.
stalled_start() {
  local stopped=$1
  shift
  kill -STOP "$stopped"
  local start
  start=$(date +%s%N)
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} program_start env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR \
    HOME="$home" "$@" "$program"
  took=0
  for _ in $(seq 100); do
    if xdotool search --onlyvisible --name '^Quillock$' >/dev/null 2>&1; then
      took=$((($(date +%s%N) - start) / 1000000))
      break
    fi
    sleep 0.05
  done
  sleep 1.5
  kill -CONT "$stopped"
  ((took > 0)) || fail "no window came in 5 s with a stopped bus ($*): $(cat "$work/err.txt")"
  program_stop game
}

# A session bus that does not answer (its daemon stopped): the window all the same,
# and one line.
stalled_start "${helper_pids[-1]}" DBUS_SESSION_BUS_ADDRESS="$bus"
((took < 2000)) || fail "the window came $took ms after the start with the session bus stopped"
said="quillock: the session bus at DBUS_SESSION_BUS_ADDRESS=$bus did not answer within 1 s; the game starts without it"
[[ "$(cat "$work/err.txt")" == "$said" ]] || fail "with the session bus stopped the game said:"$'\n'"$(cat "$work/err.txt")"
echo "session bus stopped: the window after $took ms; $(cat "$work/err.txt")"

# An accessibility bus that does not answer: the same, and one line from the
# adapter asked for.
launcher=/usr/libexec/at-spi-bus-launcher
[[ -x $launcher ]] || fail "no $launcher: install at-spi2-core"
DBUS_SESSION_BUS_ADDRESS=$bus XDG_RUNTIME_DIR=$runtime HOME=$home GSETTINGS_BACKEND=memory \
  helper_start launcher "$launcher" --launch-immediately
a11y_daemon=
for _ in $(seq 100); do
  a11y_daemon=$(ps --ppid "${helper_pids[-1]}" -o pid=,comm= | awk '$2 == "dbus-daemon" { print $1 }' || true)
  [[ -n $a11y_daemon ]] && dbus-send --bus="$bus" --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.05
done
[[ -n $a11y_daemon ]] || fail "the accessibility bus did not start: $(cat "$work/launcher.log")"
stalled_start "$a11y_daemon" DBUS_SESSION_BUS_ADDRESS="$bus" QUILLOCK_ACCESSIBILITY=1
((took < 2000)) || fail "the window came $took ms after the start with the accessibility bus stopped"
grep -qx "quillock: accessibility: the accessibility bus at unix:path=.* did not answer within 1 s, so no screen reader can reach the game" \
  "$work/err.txt" && [[ $(wc -l <"$work/err.txt") -eq 1 ]] ||
  fail "with the accessibility bus stopped the game said:"$'\n'"$(cat "$work/err.txt")"
echo "accessibility bus stopped: the window after $took ms; $(cat "$work/err.txt")"

# The accessibility bus goes while the game runs: one line, and the game plays on.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} program_start env -u XDG_RUNTIME_DIR HOME="$home" \
  DBUS_SESSION_BUS_ADDRESS="$bus" QUILLOCK_ACCESSIBILITY=1 "$program"
window_wait Quillock >/dev/null
wait_until 10 "the game's adapter on the accessibility bus" grep -q quillock-atk.so "/proc/$program_pid/maps"
sleep 0.5
kill -KILL "$a11y_daemon"
wait_until 10 "a line about the accessibility bus gone" test -s "$work/err.txt"
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || fail "the game ended with the accessibility bus: $(cat "$work/err.txt")"
program_stop game
[[ "$(cat "$work/err.txt")" == "quillock: accessibility: the accessibility bus went away, so no screen reader can reach the game" ]] ||
  fail "the accessibility bus gone was told as:"$'\n'"$(cat "$work/err.txt")"
echo "accessibility bus gone: $(cat "$work/err.txt")"
echo "session bus test passed"
