#!/usr/bin/env bash
# Without any display the program says so in one line and exits with 1.
# Usage: no_display_test.sh PROGRAM
set -uo pipefail

program=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" </dev/null >/dev/null 2>"$err"
status=$?

lines=$(wc -l <"$err")
if [[ $status -ne 1 ]]; then
  echo "FAIL: exit status $status, expected 1" >&2
  exit 1
fi
if [[ $lines -ne 1 ]] || ! grep -q '^quillock: cannot open a window: ' "$err"; then
  echo "FAIL: stderr was not one line about the window:" >&2
  cat "$err" >&2
  exit 1
fi
echo "no-display test passed: $(cat "$err")"
