#!/usr/bin/env bash
# Where the game's window opens under a window manager that draws frames and
# tells their size (openbox): the whole frame centred on the screen, and never
# left of or above it, so that on a small screen the title bar and its close box
# stay in reach.
# Usage: placement_test.sh PROGRAM WORKDIR
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
work=$2
width=976
height=662

for screen in 800x600 1024x600 1280x1024; do
  xvfb_start "$work/$screen" "$screen"
  openbox_start
  program_start "$program"
  id=$(window_wait Quillock)
  window_check_size "$id" $width $height
  # Let the window manager settle the frame, then read back what it says of it.
  sleep 0.3
  extents=$(xprop -id "$id" -notype _NET_FRAME_EXTENTS)
  [[ "$extents" =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+) ]] || fail "no frame extents on $screen: $extents"
  left=${BASH_REMATCH[1]} right=${BASH_REMATCH[2]} top=${BASH_REMATCH[3]} bottom=${BASH_REMATCH[4]}
  ((top > 0)) || fail "openbox drew no title bar on $screen: $extents"
  read -r x y < <(window_origin "$id")
  frame_x=$((x - left))
  frame_y=$((y - top))
  frame_w=$((width + left + right))
  frame_h=$((height + top + bottom))
  want_x=$(((screen_w - frame_w) / 2))
  want_y=$(((screen_h - frame_h) / 2))
  ((want_x < 0)) && want_x=0
  ((want_y < 0)) && want_y=0
  [[ $frame_x -eq $want_x && $frame_y -eq $want_y ]] ||
    fail "on $screen the ${frame_w}x$frame_h frame is at $frame_x,$frame_y, expected $want_x,$want_y"
  window_shot root "$work/$screen.png"
  program_stop program
  echo "$screen: frame ${frame_w}x$frame_h at $frame_x,$frame_y"
  xvfb_stop
done
echo "placement test passed"
