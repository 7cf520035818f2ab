#!/usr/bin/env bash
# The toolkit in a real window under Xvfb: size and place of the window, its
# pixels against the headless frame of the same layout, a click and keys.
# Usage: window_test.sh FIXTURE WORKDIR
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

fixture=$1
work=$2
width=320
height=200

xvfb_start "$work"

"$fixture" --save-headless "$work/headless.png" || fail "the headless frame could not be saved"

program_start "$fixture"
id=$(window_wait 'Window fixture')
window_check_size "$id" $width $height
window_check_centred "$id" $width $height
read -r x y < <(window_origin "$id")

# The window paints on its first expose; give it a moment, then compare every pixel.
same=
for _ in $(seq 30); do
  window_shot "$id" "$work/window.png"
  diff=$(compare -metric AE "$work/headless.png" "$work/window.png" "$work/diff.png" 2>&1 || true)
  if [[ "$diff" == "0" ]]; then
    same=yes
    break
  fi
  sleep 0.1
done
[[ -n "$same" ]] || fail "window and headless frame differ in $diff pixels (see $work/diff.png)"

wait_for_lines() {
  for _ in $(seq 50); do
    [[ $(wc -l <"$work/out.txt") -ge $1 ]] && return 0
    sleep 0.1
  done
  return 1
}

xdotool windowfocus --sync "$id"
# "Press me" has the focus from the start: Enter presses it.
xdotool key Return
wait_for_lines 1 || fail "Enter on the focused button did nothing"

# The middle of "Click me": panel at 8, button at 96,96 of size 120x40.
xdotool mousemove $((x + 8 + 96 + 60)) $((y + 8 + 96 + 20))
xdotool click 1
wait_for_lines 2 || fail "the click reached no handler"

# Tab moves the focus on, round to "Press me" again.
xdotool key Tab Return
wait_for_lines 3 || fail "Tab and Enter did nothing"

expected=$'pressed\nclicked\npressed'
[[ "$(cat "$work/out.txt")" == "$expected" ]] || fail "handler output was: $(cat "$work/out.txt")"

program_stop fixture
[[ ! -s "$work/err.txt" ]] || fail "the fixture wrote to stderr: $(cat "$work/err.txt")"
echo "window test passed"
