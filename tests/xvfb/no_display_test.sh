#!/usr/bin/env bash
# Without any display the program says so in one line and exits with 1.
# Usage: no_display_test.sh PROGRAM
set -uo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
err=$(mktemp)
# No X server or program to end here, only the file to remove.
trap 'rm -f "$err"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" </dev/null >/dev/null 2>"$err"
status=$?

lines=$(wc -l <"$err")
[[ $status -eq 1 ]] || fail "exit status $status, expected 1"
if [[ $lines -ne 1 ]] || ! grep -q '^quillock: cannot open a window: ' "$err"; then
  fail "stderr was not one line about the window:"$'\n'"$(cat "$err")"
fi
echo "no-display test passed: $(cat "$err")"
