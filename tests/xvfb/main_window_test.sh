#!/usr/bin/env bash
# The game's own window under Xvfb: its caption, client size, place, fixed size
# and icon; then closing it ends the program.
# Usage: main_window_test.sh PROGRAM WORKDIR
set -euo pipefail

program=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

width=976
height=662
screen_w=1280
screen_h=1024

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

xvfb_pid=
program_pid=
cleanup() {
  if [[ -n "$program_pid" ]]; then kill "$program_pid" 2>/dev/null || true; fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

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

"$program" >"$work/out.txt" 2>"$work/err.txt" &
program_pid=$!
id=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillock$' | head -n1) ||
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
((x >= want_x - 4 && x <= want_x + 4)) || fail "window left $x, expected about $want_x"
((y >= want_y - 4 && y <= want_y + 4)) || fail "window top $y, expected about $want_y"

# A fixed size is told to the window manager as equal smallest and largest sizes.
hints=$(xprop -id "$id" WM_NORMAL_HINTS)
grep -q "minimum size: $width by $height" <<<"$hints" || fail "no fixed minimum size: $hints"
grep -q "maximum size: $width by $height" <<<"$hints" || fail "no fixed maximum size: $hints"

# The icon: one 32 x 32 image (width, height, then the pixels).
icon=$(xprop -id "$id" -notype 32c _NET_WM_ICON)
[[ "$icon" == "_NET_WM_ICON = 32, 32, "* ]] || fail "no 32 x 32 icon: ${icon:0:80}"

# Let the first paint land, and keep a picture of the window for a person to look at.
sleep 1
import -window "$id" "$work/window.png"

# Closing the window ends the program at once (SDL turns SIGTERM into the same quit).
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=
[[ $status -eq 0 ]] || fail "the program exited with $status: $(cat "$work/err.txt")"
[[ ! -s "$work/err.txt" ]] || fail "the program wrote to stderr: $(cat "$work/err.txt")"
echo "main window test passed"
