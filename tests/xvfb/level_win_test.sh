#!/usr/bin/env bash
# Winning level 1 in the real window under Xvfb, by pointer clicks only: the
# player leaves the computer one more than a multiple of four sticks, reading
# the sticks left from screenshots, until the computer must take the last one.
# Then the level-2 row has grown: a stick of the third board row, which level 1
# leaves empty, shows the same picture as the stick below it.
# Usage: level_win_test.sh PROGRAM WORKDIR LAYOUT_POINTS
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
work=$2
width=976
height=662

# Client coordinates, from the controls of the real layout: card_x, card_y, the
# sticks' columns stick_left and the rows' tops row_top.
eval "$("$3")"
stick_x() { echo "${stick_left[$1]}"; }
row3_y=${row_top[3]} # the fourth board row, level 1's row
row2_y=${row_top[2]} # the third board row
# A stick is compared by a square inside it, clear of its neighbours' overlap.
crop=60
inset=20

xvfb_start "$work"

program_start "$program"
id=$(window_wait Quillock)
window_check_size "$id" $width $height
read -r win_x win_y < <(window_origin "$id")
xdotool windowfocus --sync "$id"

shot() { window_shot "$id" "$work/$1.png"; }
# cut SHOT NAME X Y: the stick square at client point (X, Y) + inset.
cut() {
  convert "$work/$1.png" -crop "${crop}x${crop}+$(($3 + inset))+$(($4 + inset))" +repage "$work/$2.png"
}
# Pixels that differ between two squares.
differ() { compare -metric AE -fuzz 4% "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }
same() { (($(differ "$1" "$2") < crop * crop / 20)); }

# Let the rows not in play shrink away; then the full row of level 1 is the reference.
sleep 1.5
shot start
for c in 0 1 2 3 4; do cut start "ref$c" "$(stick_x $c)" $row3_y; done
cut start row2_before "$(stick_x 2)" $row2_y

# Sticks go from the front of the row, so the sticks left follow from how many of
# the first five are gone. The player always has at least two in front of them.
sticks_left() {
  shot now
  local gone=0
  for c in 0 1 2 3 4; do
    cut now "now$c" "$(stick_x $c)" $row3_y
    same "now$c" "ref$c" || gone=$((gone + 1))
  done
  echo $((7 - gone))
}

pick() {
  local n=$1
  xdotool mousemove $((win_x + card_x[n])) $((win_y + card_y))
  sleep 0.2
  xdotool click 1
}

left=$(sticks_left)
[[ $left -eq 7 ]] || fail "level 1 starts with $left sticks shown, expected 7"
moves=0
while true; do
  take=$(((left - 1) % 4))
  ((take >= 1 && take <= 3)) || fail "nothing good to take from $left sticks"
  pick $take
  moves=$((moves + 1))
  left=$((left - take))
  # The computer's pause is two seconds; its sticks then shrink for half a second.
  sleep 2.8
  [[ $left -eq 1 ]] && break
  now=$(sticks_left)
  ((now < left)) || fail "after taking $take the computer took nothing ($now left)"
  left=$now
  ((moves < 4)) || fail "level 1 not won after $moves picks"
done

# The computer took the last stick; level 2 plays on three more sticks of the third
# board row, so its third column now shows the level's ordinary stick, the same
# picture as the stick below it in the fourth row.
shot won
cut won row2_after "$(stick_x 2)" $row2_y
cut won row3_after "$(stick_x 2)" $row3_y
same row2_after row3_after || fail "the third row's stick differs from the one below it (see $work/won.png)"
! same row2_after row2_before || fail "the third row did not change when level 2 began (see $work/won.png)"
# And the new level's stick is not level 1's.
! same row3_after ref2 || fail "the fourth row still shows level 1's sticks (see $work/won.png)"

program_stop program
echo "level win test passed after $moves picks"
