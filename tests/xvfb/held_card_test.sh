#!/usr/bin/env bash
# A press held on a card in the real window under Xvfb, while the keyboard makes
# a pick that hides the card: at level 1 the player takes one (the computer one,
# five left), holds the left button on card 3, presses Tab three times and Space
# ("3": two left, the computer takes one, its pause begins with one left and
# every card hidden), and lets go over the empty card-3 place. The release picks
# nothing: after the pause one stick is left and the round goes on. Then the
# digit keys of the keypad and of the main row pick.
# Usage: held_card_test.sh PROGRAM WORKDIR LAYOUT_POINTS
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
# cut SHOT NAME COLUMN: a square inside the stick of that column of the row.
cut() {
  convert "$work/$1.png" -crop "${crop}x${crop}+$(($(stick_x "$3") + inset))+$((row_y + inset))" +repage "$work/$2.png"
}
same() { (($(compare -metric AE -fuzz 4% "$work/$1.png" "$work/$2.png" null: 2>&1 || true) < crop * crop / 20)); }
point() { xdotool mousemove $((win_x + $1)) $((win_y + $2)); }
# The columns of the row that show the bare background, as seen now.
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
sleep 2.8 # the computer's pause, then its stick shrinks away
# Two sticks are gone: the first place shows the row's bare background.
shot five
cut five empty 0
[[ $(gone_columns five) == 01 ]] || fail "five sticks should be left (see $work/five.png)"

point "${card_x[3]}" $card_y
sleep 0.2
xdotool mousedown 1
sleep 0.2
xdotool key Tab Tab Tab space
sleep 0.3
point $((card_x[3] + 5)) $card_y
sleep 0.2
xdotool mouseup 1
sleep 3

gone=$(gone_columns after)
[[ $gone == 012345 ]] || fail "one stick should be left, the round going on; gone: '$gone' (see $work/after.png)"

# The digit keys pick too, from the keypad and from the main row: 1 on the keypad
# takes the last stick (a lost round, seven sticks again), then 1 on the main row
# takes one of them (the computer one).
xdotool key KP_1
sleep 1
gone=$(gone_columns lost)
[[ -z $gone ]] || fail "keypad 1 should have taken the last stick; gone: '$gone' (see $work/lost.png)"
xdotool key 1
sleep 3
gone=$(gone_columns digit)
[[ $gone == 01 ]] || fail "the key 1 should have left five sticks; gone: '$gone' (see $work/digit.png)"

program_stop program
echo "held card test passed"
