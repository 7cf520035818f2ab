#!/usr/bin/env bash
# The toolkit in a real window under Xvfb: size and place of the window, its
# pixels against the headless frame of the same layout, a click and keys.
# Usage: window_test.sh FIXTURE WORKDIR
set -euo pipefail

fixture=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

width=320
height=200
screen_w=1280
screen_h=1024

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

xvfb_pid=
fixture_pid=
cleanup() {
  if [[ -n "$fixture_pid" ]]; then kill "$fixture_pid" 2>/dev/null || true; fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[[ -s "$work/display" ]] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

"$fixture" --save-headless "$work/headless.png" || fail "the headless frame could not be saved"

"$fixture" >"$work/out.txt" 2>"$work/err.txt" &
fixture_pid=$!
id=$(timeout 20 xdotool search --sync --onlyvisible --name '^Window fixture$' | head -n1) ||
  fail "no window appeared: $(cat "$work/err.txt")"
[[ -n "$id" ]] || fail "no window id"

info=$(xwininfo -id "$id")
field() { awk -F: -v k="$1" '$1 ~ k { gsub(/ /, "", $2); print $2 }' <<<"$info"; }
[[ "$(field 'Width')" == "$width" ]] || fail "client width $(field 'Width'), expected $width"
[[ "$(field 'Height')" == "$height" ]] || fail "client height $(field 'Height'), expected $height"
x=$(field 'Absolute upper-left X')
y=$(field 'Absolute upper-left Y')
want_x=$(((screen_w - width) / 2))
want_y=$(((screen_h - height) / 2))
# No window manager frames the window under a bare Xvfb, so the client area itself is centred.
((x >= want_x - 4 && x <= want_x + 4)) || fail "window left $x, expected about $want_x"
((y >= want_y - 4 && y <= want_y + 4)) || fail "window top $y, expected about $want_y"

# The window paints on its first expose; give it a moment, then compare every pixel.
same=
for _ in $(seq 30); do
  import -window "$id" "$work/window.png"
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

# SDL turns SIGTERM into a quit: the loop ends and the program exits cleanly.
kill -TERM "$fixture_pid"
status=0
wait "$fixture_pid" || status=$?
fixture_pid=
[[ $status -eq 0 ]] || fail "the fixture exited with $status: $(cat "$work/err.txt")"
[[ ! -s "$work/err.txt" ]] || fail "the fixture wrote to stderr: $(cat "$work/err.txt")"
echo "window test passed"
