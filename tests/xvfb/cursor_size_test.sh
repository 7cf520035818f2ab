#!/usr/bin/env bash
# The link's hand follows the desktop's pointer size, at scale 1 and 2: read back
# from the server (XFixes) over the link, it is the hand's 32 x 32 pixel map at
# the whole multiple nearest to the pointer size (halfway up), with its hot spot
# scaled alike; the desktop's own arrow over a card is read back beside it. The
# pointer size comes, as the X cursor library takes it, from XCURSOR_SIZE, else
# the Xcursor.size resource, else Xft.dpi (16 pixels for each 72 dots per inch),
# else the screen's shorter side divided by 48.
# Usage: cursor_size_test.sh PROGRAM CURSOR_PROBE WORKDIR LAYOUT_POINTS
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
probe=$2
work=$3
eval "$("$4")"

xvfb_start "$work" 2400x1536
# The server forgets its resources when its last client leaves: one stays.
xprop -root -spy RESOURCE_MANAGER >/dev/null 2>&1 &
helper_pids+=($!)
sleep 0.3

# check NAME SCALE POINTER_SIZE RESOURCES [VAR=VALUE...]: starts the game with the
# root window's resources and the environment given, and checks the hand.
check() {
  local name=$1 scale=$2 size=$3 resources=$4
  shift 4
  xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$resources"
  env "$@" "$program" >"$work/out.txt" 2>"$work/err.txt" &
  program_pid=$!
  local id x y
  id=$(window_wait Quillock)
  window_check_size "$id" $((976 * scale)) $((662 * scale))
  read -r x y < <(window_origin "$id")
  xdotool mousemove $((x + card_x[1] * scale)) $((y + card_y * scale))
  sleep 0.3
  local arrow hand
  arrow=$("$probe")
  xdotool mousemove $((x + link_x * scale)) $((y + link_y * scale))
  sleep 0.3
  hand=$("$probe")
  program_stop program
  local n=$(((size + 16) / 32))
  ((n >= 1)) || n=1
  local want="$((32 * n)) $((32 * n)) $((5 * n)) 0"
  local w h hx hy
  read -r w h hx hy <<<"$arrow"
  local said="$name: scale $scale, pointer size $size: arrow ${w}x$h hot ($hx,$hy)"
  read -r w h hx hy <<<"$hand"
  echo "$said, link hand ${w}x$h hot ($hx,$hy)"
  [[ "$hand" == "$want" ]] || fail "$name: the hand over the link is '$hand' (w h hotx hoty), expected '$want'"
}

# Nothing set: a 48th of the screen's 1536 rows.
check "screen" 1 32 ""
# Xft.dpi 192 asks for scale 2, and a pointer of 192 * 16 / 72 = 42 pixels.
check "Xft.dpi" 2 42 "$(printf 'Xft.dpi:\t192')"
# The desktop's own size setting outweighs the dpi.
check "Xcursor.size" 2 64 "$(printf 'Xft.dpi:\t192\nXcursor.size:\t64')"
# XCURSOR_SIZE outweighs both, at either scale.
check "XCURSOR_SIZE" 2 48 "$(printf 'Xcursor.size:\t24')" QUILLOCK_SCALE=2 XCURSOR_SIZE=48
check "XCURSOR_SIZE" 1 24 "$(printf 'Xft.dpi:\t192\nXcursor.size:\t64')" QUILLOCK_SCALE=1 XCURSOR_SIZE=24
echo "cursor size test passed"
