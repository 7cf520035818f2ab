#!/usr/bin/env bash
# The first frame a player sees of the window is the board, at scale 1 and 2:
# read back from the server the moment the window can be seen (framed by a window
# manager, and on a bare server), and after each drawing in it for a second, no
# read-back before the first that holds a picture is black or of one colour.
# Usage: first_frame_test.sh PROGRAM FIRST_FRAMES WORKDIR
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
probe=$2
work=$3

# watch NAME SCALE: the probe's lines go to NAME.txt, its first read-back to NAME.png,
# in the X server's work folder.
watch() {
  local name=$1 scale=$2 status=0 work=$xvfb_work
  QUILLOCK_SCALE=$scale \
    "$probe" $((976 * scale)) $((662 * scale)) 0.5 "$work/$name.ppm" -- "$program" \
    >"$work/$name.txt" 2>&1 || status=$?
  convert "$work/$name.ppm" "$work/$name.png" 2>/dev/null || true
  echo "$name: $(head -n1 "$work/$name.txt")"
  ((status == 0)) || fail "$name: $(grep -m1 -E 'BLACK|first_frames:' "$work/$name.txt") (all read-backs in $work/$name.txt, the first in $work/$name.png)"
}

xvfb_start "$work" 2400x1500
openbox_start
watch framed-2x 2
watch framed-1x 1
xvfb_stop
xvfb_start "$work/bare" 2400x1500
watch bare-2x 2
echo "first frame test passed"
