#!/usr/bin/env bash
# The game started as a desktop's launcher starts it: with DESKTOP_STARTUP_ID
# set, its window carries the id as _NET_STARTUP_ID and the launch is ended with
# a "remove" message on the root window; without it, neither. In both, the
# window does not ask compositors to leave it out (_NET_WM_BYPASS_COMPOSITOR).
# Usage: launch_test.sh PROGRAM LISTENER WORKDIR
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
listener=$2
work=$3
# As launchers make them, with a space and a quote besides, which the message
# must quote.
id='quillock-test-4242 "menu"_TIME1234'

xvfb_start "$work"
helper_start listener "$listener"
for _ in $(seq 200); do
  grep -q '^ready$' "$xvfb_work/listener.log" 2>/dev/null && break
  sleep 0.05
done
grep -q '^ready$' "$xvfb_work/listener.log" || fail "the listener did not start: $(server_log listener)"

# launch_check WHAT: the window's properties, for both starts.
launch_check() {
  bypass=$(xprop -id "$win" -notype _NET_WM_BYPASS_COMPOSITOR)
  [[ "$bypass" == *"not found"* || "$bypass" == *"no such atom"* ]] || fail "$1: the window asks to bypass the compositor: $bypass"
}

DESKTOP_STARTUP_ID=$id program_start "$program"
win=$(window_wait Quillock)
got=$(xprop -id "$win" -notype _NET_STARTUP_ID)
[[ "$got" == "_NET_STARTUP_ID = \"quillock-test-4242 \\\"menu\\\"_TIME1234\"" ]] ||
  fail "the window's start-up id: $got"
launch_check "with a start-up id"
want='remove: ID="quillock-test-4242 \"menu\"_TIME1234"'
for _ in $(seq 100); do
  grep -qxF "$want" "$xvfb_work/listener.log" && break
  sleep 0.05
done
grep -qxF "$want" "$xvfb_work/listener.log" ||
  fail "no '$want' on the root window; the listener heard: $(grep -v '^ready$' "$xvfb_work/listener.log")"
program_stop program
echo "with a start-up id: _NET_STARTUP_ID on the window, and '$want'"

: >"$xvfb_work/listener.log"
program_start env -u DESKTOP_STARTUP_ID "$program"
win=$(window_wait Quillock)
got=$(xprop -id "$win" -notype _NET_STARTUP_ID)
[[ "$got" == *"not found"* ]] || fail "without a start-up id the window has one: $got"
launch_check "without a start-up id"
program_stop program
[[ ! -s "$xvfb_work/listener.log" ]] || fail "without a start-up id the game sent: $(cat "$xvfb_work/listener.log")"
echo "without a start-up id: none on the window, no message"
echo "launch test passed"
