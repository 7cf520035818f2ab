#!/usr/bin/env bash
# The first frames a player sees of the window on Wayland (Weston nested in this
# test's Xvfb, its pixman renderer, at scale 1 and 2): read back from the output
# every few milliseconds from the start, the first frame in which the window shows
# and every one of its first moments are the whole board, never black and never
# drawn in part. Whether the title bar was sharp in the first frame is told too:
# at scale 2 libdecor draws it at scale 1 until its surfaces have entered the
# output, which comes only once the window is shown.
# The output is taller than the window with its title bar and shadow, so that
# wherever the shell places the window it stands whole on it.
# Usage: wayland_first_frame_test.sh PROGRAM OUTPUT_FRAMES WORKDIR [STARTS]
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
probe=$2
work=$3
starts=${4:-3}

xvfb_start "$work" 2600x2000

# starts_at SCALE: STARTS starts of the game on an output of that scale.
starts_at() {
  local scale=$1 i line status sharp=0
  weston_start 1200x900 "$scale" --use-pixman
  for i in $(seq "$starts"); do
    status=0
    line=$(ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} "$probe" "$weston_window" 204060 $((976 * scale)) \
      $((662 * scale)) $((24 * scale)) 0.5 "$xvfb_work/start-${scale}x-$i" -- "$program" 2>&1) || status=$?
    echo "scale $scale, start $i: ${line##*$'\n'}"
    ((status == 0 || status == 3)) ||
      fail "scale $scale, start $i: $line (the first frame in $xvfb_work/start-${scale}x-$i-first.ppm)"
    ((status == 3)) || sharp=$((sharp + 1))
  done
  echo "scale $scale: the title bar was sharp in the first frame of $sharp of $starts starts"
  kill "${helper_pids[@]}"
  wait "${helper_pids[@]}" 2>/dev/null || true
  helper_pids=()
}

starts_at 1
starts_at 2
echo "wayland first frame test passed"
