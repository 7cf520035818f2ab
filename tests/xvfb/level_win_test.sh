#!/usr/bin/env bash
# Winning level 1 in the real window under Xvfb, by pointer clicks only: the
# player leaves the computer one more than a multiple of four sticks, reading
# the sticks left from screenshots, until the computer must take the last one.
# Then the level-2 row has grown: a stick of the third board row, which level 1
# leaves empty, shows the same picture as the stick below it.
# Usage: level_win_test.sh PROGRAM WORKDIR
set -euo pipefail

program=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

width=976
height=662
screen_w=1280
screen_h=1024

# Client coordinates. Sticks stand at board (8 + 99 c, row top) and the board
# starts at (8, 8); the card strip starts at (16, 225), its cards at -1, 230, 461.
stick_x() { echo $((16 + 99 * $1)); }
row3_y=456 # the fourth board row, level 1's row
row2_y=352 # the third board row
card_x=(0 131 362 593)
card_y=285
# A stick is compared by a square inside it, clear of its neighbours' overlap.
crop=60
inset=20

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

xvfb_pid=
program_pid=
cleanup() {
  if [[ -n "$program_pid" ]]; then kill "$program_pid" 2>/dev/null || true; fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[[ -s "$work/display" ]] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} "$program" >"$work/out.txt" 2>"$work/err.txt" &
program_pid=$!
id=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillock$' | head -n1) ||
  fail "no window appeared: $(cat "$work/err.txt")"
[[ -n "$id" ]] || fail "no window id"
info=$(xwininfo -id "$id")
field() { awk -F: -v k="$1" '$1 ~ k { gsub(/ /, "", $2); print $2 }' <<<"$info"; }
[[ "$(field 'Width')" == "$width" && "$(field 'Height')" == "$height" ]] ||
  fail "window is $(field 'Width') x $(field 'Height')"
win_x=$(field 'Absolute upper-left X')
win_y=$(field 'Absolute upper-left Y')
xdotool windowfocus --sync "$id"

shot() { import -window "$id" "$work/$1.png"; }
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

kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=
[[ $status -eq 0 ]] || fail "the program exited with $status: $(cat "$work/err.txt")"
echo "level win test passed after $moves picks"
