#!/usr/bin/env bash
# The real window at twice the size under Xvfb, as QUILLOCK_SCALE=2 asks: the
# client area is 1952 x 1324, a click on card 1 (aimed at twice the layout's
# point) takes a stick, the computer takes one, and two sticks of the row are
# gone. Also an Xft.dpi of 192 on the X server asks for 2 unless
# QUILLOCK_SCALE=1 says otherwise.
# Usage: scale_test.sh PROGRAM WORKDIR LAYOUT_POINTS
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
work=$2

# Client coordinates in layout units, from the controls of the real layout;
# level 1 plays the fourth row.
eval "$("$3")"
row_y=$((row_top[3] * 2))
crop=120
inset=40

xvfb_start "$work" 2400x1500
QUILLOCK_SCALE=2 ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} program_start "$program"
id=$(window_wait Quillock)
window_check_size "$id" 1952 1324
read -r win_x win_y < <(window_origin "$id")
xdotool windowfocus --sync "$id"

shot() { window_shot "$id" "$work/$1.png"; }
# cut SHOT NAME COLUMN: a square inside the stick of that column of the row.
cut() {
  convert "$work/$1.png" -crop "${crop}x${crop}+$((stick_left[$3] * 2 + inset))+$((row_y + inset))" +repage "$work/$2.png"
}
same() { (($(compare -metric AE -fuzz 4% "$work/$1.png" "$work/$2.png" null: 2>&1 || true) < crop * crop / 20)); }

sleep 1.5
shot first
xdotool mousemove $((win_x + card_x[1] * 2 + 1)) $((win_y + card_y * 2 + 1))
sleep 0.2
xdotool click 1
sleep 2.8 # the computer's pause, then its stick shrinks away
shot after
cut after empty 0
cut after one 1
cut after two 2
same one empty || fail "the click should have taken a stick and the computer one (see $work/after.png)"
same two empty && fail "only two sticks should be gone (see $work/after.png)"
program_stop program

# The desktop's Xft.dpi of 192 asks for twice the size too; QUILLOCK_SCALE=1 overrides it.
# (A client stays connected meanwhile: the server would forget the setting when
# its last client leaves.)
xprop -root -spy RESOURCE_MANAGER >/dev/null 2>&1 &
spy=$!
sleep 0.3
xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192')"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} program_start "$program"
id=$(window_wait Quillock)
window_check_size "$id" 1952 1324
program_stop program
QUILLOCK_SCALE=1 ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} program_start "$program"
id=$(window_wait Quillock)
window_check_size "$id" 976 662
program_stop program
kill "$spy"
wait "$spy" 2>/dev/null || true
echo "scale test passed"
