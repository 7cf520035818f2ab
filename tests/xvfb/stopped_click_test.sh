#!/usr/bin/env bash
# A click made while the program is stopped, in the real window under Xvfb: at
# level 1 the player takes one (the computer one, five left, its pause running),
# the program is stopped (SIGSTOP) past the end of the pause, and meanwhile the
# player clicks the dimmed card-3 place. Once it runs again the click meets the
# board it was aimed at: nothing is picked, and five sticks stay.
# Usage: stopped_click_test.sh PROGRAM WORKDIR LAYOUT_POINTS
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
work=$2

# Client coordinates, from the controls of the real layout: card_x, card_y, the
# sticks' columns stick_left and the rows' tops row_top; level 1 plays the fourth row.
eval "$("$3")"
stick_x() { echo "${stick_left[$1]}"; }
row_y=${row_top[3]}
crop=60
inset=20

xvfb_start "$work"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} program_start "$program"
id=$(window_wait Quillock)
window_check_size "$id" 976 662
read -r win_x win_y < <(window_origin "$id")
xdotool windowfocus --sync "$id"

shot() { window_shot "$id" "$work/$1.png"; }
cut() {
  convert "$work/$1.png" -crop "${crop}x${crop}+$(($(stick_x "$3") + inset))+$((row_y + inset))" +repage "$work/$2.png"
}
same() { (($(compare -metric AE -fuzz 4% "$work/$1.png" "$work/$2.png" null: 2>&1 || true) < crop * crop / 20)); }
point() { xdotool mousemove $((win_x + $1)) $((win_y + $2)); }
gone_columns() {
  shot "$1"
  local gone=
  for c in 0 1 2 3 4 5; do
    cut "$1" "$1-$c" "$c"
    same "$1-$c" empty && gone+=$c
  done
  echo "$gone"
}

sleep 1.5
point "${card_x[1]}" $card_y
sleep 0.2
xdotool click 1
sleep 0.3 # in the computer's pause
kill -STOP "$program_pid"
point "${card_x[3]}" $card_y
xdotool click 1
sleep 2.5 # the pause would have ended by now
kill -CONT "$program_pid"
sleep 1.5 # the computer's sticks shrink away

shot after
cut after empty 0
gone=$(gone_columns after)
[[ $gone == 01 ]] || fail "five sticks should be left; gone: '$gone' (see $work/after.png)"

program_stop program
echo "stopped click test passed"
