# Sourced by the real-window tests that play the level-1 board: starts the
# program under its own Xvfb and gives the helpers that aim at the board and read
# it back. Needs xvfb_lib.sh sourced first; sets id, win_x and win_y.
# Usage: board_start PROGRAM WORKDIR LAYOUT_POINTS

crop=60
inset=20

board_start() {
  program=$1
  work=$2
  # Client coordinates, from the controls of the real layout: card_x, card_y, the
  # sticks' columns stick_left and the rows' tops row_top; level 1 plays the fourth row.
  eval "$("$3")"
  row_y=${row_top[3]}

  xvfb_start "$work"
  program_start "$program"
  id=$(window_wait Quillock)
  window_check_size "$id" 976 662
  read -r win_x win_y < <(window_origin "$id")
  xdotool windowfocus --sync "$id"
}

stick_x() { echo "${stick_left[$1]}"; }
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
