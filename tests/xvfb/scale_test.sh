#!/usr/bin/env bash
# The real window at twice the size under Xvfb, as QUILLOCK_SCALE=2 asks: the
# client area is 1952 x 1324, a click on card 1 (aimed at twice the layout's
# point) takes a stick, the computer takes one, and two sticks of the row are
# gone. Also an Xft.dpi of 192 on the X server asks for 2 unless
# QUILLOCK_SCALE=1 says otherwise, and only where the doubled window and its
# frame fit the screen; QUILLOCK_SCALE=2 stands, and a QUILLOCK_SCALE that is no
# scale is one line that says what it takes.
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
QUILLOCK_SCALE=2 program_start "$program"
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
program_start "$program"
id=$(window_wait Quillock)
window_check_size "$id" 1952 1324
program_stop program
QUILLOCK_SCALE=1 program_start "$program"
id=$(window_wait Quillock)
window_check_size "$id" 976 662
program_stop program
kill "$spy"
wait "$spy" 2>/dev/null || true

# scale_check WHAT W H [VAR=VALUE...]: the game, with Xft.dpi 192 on the server,
# opens its client area W x H.
scale_check() {
  local what=$1 w=$2 h=$3
  shift 3
  env "$@" "$program" >"$work/out.txt" 2>"$work/err.txt" &
  program_pid=$!
  local id got
  id=$(window_wait Quillock)
  got="$(window_field "$id" Width)x$(window_field "$id" Height)"
  [[ $got == "${w}x$h" ]] || fail "$what: the client area is $got, expected ${w}x$h"
  program_stop program
}
dpi_server() {
  xvfb_stop
  xvfb_start "$work/$1" "$1"
  xprop -root -spy RESOURCE_MANAGER >/dev/null 2>&1 &
  helper_pids+=($!)
  sleep 0.3
  xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192')"
}

# 1920 x 1080: the doubled window would not fit; asked for, it is doubled all the same.
dpi_server 1920x1080
scale_check "Xft.dpi 192 on 1920x1080" 976 662
scale_check "QUILLOCK_SCALE=2 on 1920x1080" 1952 1324 QUILLOCK_SCALE=2
scale_check "QUILLOCK_SCALE=garbage on 1920x1080" 976 662 QUILLOCK_SCALE=garbage
said='quillock: QUILLOCK_SCALE=garbage is not a scale: it takes 1 for the normal size or 2 for twice the size'
said+=" (a larger whole number means 2); the desktop's scale is used"
[[ "$(cat "$work/err.txt")" == "$said" ]] || fail "QUILLOCK_SCALE=garbage was told as:"$'\n'"$(cat "$work/err.txt")"

# 1960 x 1340 holds the doubled client area, but not with openbox's frame around it.
dpi_server 1960x1340
scale_check "Xft.dpi 192 on 1960x1340 without a frame" 1952 1324
openbox_start
scale_check "Xft.dpi 192 on 1960x1340 framed by openbox" 976 662
echo "scale test passed"
