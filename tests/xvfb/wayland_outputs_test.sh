#!/usr/bin/env bash
# The game on two Wayland outputs of scale 1 and 2 (Weston nested in this test's
# Xvfb, one X window for each output, side by side): it opens on the scale-1
# output, and its buffers go from the largest scale of the outputs (2) to 1 once
# it is seen to be there alone; dragged by its title bar until it stands on the
# scale-2 output too, its buffers are at scale 2 again (the largest of the outputs
# it is on); and a click on a card there still takes a stick. What the game
# committed is read from its protocol log (WAYLAND_DEBUG).
# Usage: wayland_outputs_test.sh PROGRAM WORKDIR LAYOUT_POINTS
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
work=$2
# Client coordinates in layout units, from the controls of the real layout.
eval "$("$3")"

xvfb_start "$work" 4000x1800
# Weston with two outputs, each its own X window, their sizes and scales from its
# configuration.
export XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=quillock-test
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
{
  weston_config
  cat <<'INI'
[output]
name=screen0
mode=1300x900
scale=1
[output]
name=screen1
mode=1200x800
scale=2
INI
} >"$work/weston.ini"
xdotool mousemove $((screen_w - 1)) $((screen_h - 1))
helper_start weston weston --config="$work/weston.ini" --backend=x11-backend.so --socket="$WAYLAND_DISPLAY" --output-count=2
weston_window=
second=
for _ in $(seq 400); do
  server_alive "${helper_pids[-1]}" || fail "weston ended at its start: $(server_log weston)"
  [[ -n "$weston_window" ]] || weston_window=$(xwininfo -name "Weston Compositor - screen0" 2>/dev/null | awk '/Window id/ { print $4 }' || true)
  [[ -n "$second" ]] || second=$(xwininfo -name "Weston Compositor - screen1" 2>/dev/null | awk '/Window id/ { print $4 }' || true)
  [[ -n "$weston_window" && -n "$second" && -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]] && break
  sleep 0.05
done
[[ -n "$weston_window" && -n "$second" ]] || fail "weston showed no two outputs in 20 s: $(server_log weston)"
# The two outputs' windows side by side on the screen, as their outputs lie.
xdotool windowmove "$weston_window" 0 0 windowmove "$second" 1300 0
# The shell is ready once its background shows.
for _ in $(seq 300); do
  [[ "$(weston_pixel 4 896)" == "32,64,96" ]] && break
  sleep 0.05
done
[[ "$(weston_pixel 4 896)" == "32,64,96" ]] || fail "weston's shell did not show its background in 15 s: $(server_log weston)"
# On the scale-1 output: the pointer there when the window opens.
xdotool mousemove 650 450

ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} WAYLAND_DEBUG=client program_start env -u DISPLAY "$program"
read -r cx cy < <(weston_find_client 976 662)
((cy >= 24)) || fail "weston placed the window at $cx,$cy, its title bar off the output"

# Drag its title bar to the right edge of the first output: the window then
# stands over the edge, mostly on the second (the output window's X pixels are the
# first output's units; the second's are half a unit each).
xdotool mousemove $((cx + 10)) $((cy - 12))
sleep 0.2
xdotool mousedown 1
for i in $(seq 20); do
  xdotool mousemove $((cx + 10 + (1299 - cx - 10) * i / 20)) $((cy - 12))
  sleep 0.05
done
xdotool mouseup 1
sleep 1
left=$((1299 - 10))
on_second() { echo $((1300 + ($1 - 1300) * 2)); }

# A click on the first card, on the second output: a stick shrinks away.
stick="120x120+$(on_second $((left + stick_left[0] + 20)))+$(((cy + row_top[3] + 20) * 2))"
import -window root "$work/before.png"
xdotool mousemove "$(on_second $((left + card_x[1])))" $(((cy + card_y) * 2))
sleep 0.3
xdotool click 1
sleep 1
import -window root "$work/after.png"
convert "$work/before.png" -crop "$stick" +repage "$work/stick-before.png"
convert "$work/after.png" -crop "$stick" +repage "$work/stick-after.png"
gone=$(compare -metric AE -fuzz 4% "$work/stick-before.png" "$work/stick-after.png" null: 2>&1 || true)
((gone > 120 * 120 / 4)) || fail "a click on the first card on the second output took no stick ($gone pixels changed, see $work/after.png)"

kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=
cp "$work/err.txt" "$work/game.log"
((status == 0)) || fail "the game exited with $status: $(grep -v '^\[' "$work/game.log" | head -5)"

# The buffers the game's surface committed, each change of size or scale once.
shown=$(awk '
  /-> wl_shm_pool@[0-9]+\.create_buffer\(/ {
    match($0, /wl_buffer@[0-9]+/); id = substr($0, RSTART, RLENGTH)
    split(substr($0, index($0, "create_buffer(") + 14), f, ", *")
    size[id] = f[3] "x" f[4]
  }
  /-> wl_surface@[0-9]+\.set_buffer_scale\(/ {
    match($0, /wl_surface@[0-9]+/); s = substr($0, RSTART, RLENGTH)
    match($0, /set_buffer_scale\([0-9]+/); scale[s] = substr($0, RSTART + 17, RLENGTH - 17)
  }
  /-> wl_surface@[0-9]+\.attach\(wl_buffer@/ {
    match($0, /wl_surface@[0-9]+/); s = substr($0, RSTART, RLENGTH)
    match($0, /\(wl_buffer@[0-9]+/); pending[s] = size[substr($0, RSTART + 1, RLENGTH - 1)]
  }
  /-> wl_surface@[0-9]+\.commit\(\)/ {
    match($0, /wl_surface@[0-9]+/); s = substr($0, RSTART, RLENGTH)
    if (!(s in pending)) next
    b = pending[s] "@" scale[s]; delete pending[s]
    if (b != "1952x1324@2" && b != "976x662@1") next
    if (!(s in game)) game[s] = 1
    if (b != last[s]) { seq[s] = seq[s] " " b; last[s] = b }
  }
  END { for (s in game) print substr(seq[s], 2) }' "$work/game.log")
echo "the game committed: $shown"
[[ "$shown" == "1952x1324@2 976x662@1 1952x1324@2"* ]] ||
  fail "the buffers did not follow the outputs' scales: $shown (protocol log in $work/game.log)"
echo "wayland outputs test passed"
