#!/usr/bin/env bash
# The game and screen readers, on a session bus of its own with the accessibility
# bus running: while no one asks, none of the adapter is loaded; once the bus says a
# screen reader is on, the game is found on it and plays (accessibility_probe.py),
# and Orca speaks a round of it; asked for without a session bus, one line says so
# and the game plays on.
# Usage: accessibility_test.sh PROGRAM WORKDIR
set -euo pipefail
if [[ -z ${QUILLOCK_TEST_SESSION:-} ]]; then
  exec env QUILLOCK_TEST_SESSION=1 dbus-run-session -- "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
fi
here=$(dirname "$0")
. "$here/xvfb_lib.sh"

program=$1
work=$2
launcher=/usr/libexec/at-spi-bus-launcher
[[ -x $launcher ]] || fail "no $launcher: install at-spi2-core"
unset QUILLOCK_ACCESSIBILITY
# The accessibility settings stay in the launcher, not in the user's own.
export GSETTINGS_BACKEND=memory

xvfb_start "$work"
"$launcher" --launch-immediately >"$work/launcher.txt" 2>&1 &
helper_pids+=($!)
for _ in $(seq 50); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true' && break
  sleep 0.1
done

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

# The desktop's screen reader itself: a round that Orca speaks, from its debug log
# (which Orca writes out as it ends). Orca runs once for a user on a machine (it
# will not start beside another, and --replace would kill every other, another
# test's or the user's own screen reader): one test run at a time takes this part,
# and it is skipped, saying so, where an Orca of someone else's runs.
command -v orca >/dev/null || fail "orca is not installed (scripts/install-deps.sh installs it)"
exec 8>"${TMPDIR:-/tmp}/quillock-orca-test.lock"
flock 8
if pgrep -u "$(id -u)" -x orca >/dev/null; then
  echo "orca part skipped: an Orca of this user runs already ($(pgrep -u "$(id -u)" -x orca | tr '\n' ' ')), and it is not ours to replace"
else
  mkdir -p "$work/orca-home"
  HOME=$work/orca-home orca --debug-file="$work/orca.log" >"$work/orca.out" 2>&1 8>&- &
  orca_pid=$!
  helper_pids+=($orca_pid)
  sleep 3
  server_alive "$orca_pid" || fail "orca ended at its start: $(cat "$work/orca.out")"
  program_start "$program" 8>&-
  id=$(window_wait Quillock)
  xdotool windowfocus --sync "$id"
  sleep 1
  for key in Tab Right 1; do
    xdotool key "$key"
    sleep 1
  done
  sleep 3  # the computer's pause
  program_stop "game with Orca"
  server_alive "$orca_pid" || fail "orca ended before the round did: $(cat "$work/orca.out")"
  kill -TERM "$orca_pid"
  wait "$orca_pid" 2>/dev/null || true
  # Each line: SPEECH OUTPUT: 'the words'{voice}
  said=$(sed -n "s/^.*SPEECH OUTPUT: '\(.*\)'\({.*}\)\{0,1\}$/\1/p" "$work/orca.log")
  echo "orca said: $(tr '\n' '|' <<<"$said")"
  for line in "Take 1 stick push button." "Take 2 sticks push button." "You take 1. 6 sticks left. The computer's move." \
    "The computer takes 1. 5 sticks left. Your move."; do
    grep -qxF "$line" <<<"$said" || fail "Orca did not say \"$line\"; it said: $(tr '\n' '|' <<<"$said")"
  done
fi
exec 8>&-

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
