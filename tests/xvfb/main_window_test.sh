#!/usr/bin/env bash
# The game's own window under Xvfb: its caption, client size, place, fixed size
# and icon; then closing it ends the program.
# Usage: main_window_test.sh PROGRAM WORKDIR
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
work=$2
width=976
height=662

xvfb_start "$work"

program_start "$program"
id=$(window_wait Quillock)
window_check_size "$id" $width $height
window_check_centred "$id" $width $height

# A fixed size is told to the window manager as equal smallest and largest sizes.
hints=$(xprop -id "$id" WM_NORMAL_HINTS)
grep -q "minimum size: $width by $height" <<<"$hints" || fail "no fixed minimum size: $hints"
grep -q "maximum size: $width by $height" <<<"$hints" || fail "no fixed maximum size: $hints"

# The icon: one 32 x 32 image (width, height, then the pixels).
icon=$(xprop -id "$id" -notype 32c _NET_WM_ICON)
[[ "$icon" == "_NET_WM_ICON = 32, 32, "* ]] || fail "no 32 x 32 icon: ${icon:0:80}"

# Let the first paint land, and keep a picture of the window for a person to look at.
sleep 1
window_shot "$id" "$work/window.png"

# Covered by another window and uncovered again, the window shows its frame again.
# The bottom strip (the logo and the maker's plate) stands still, so it must come
# back pixel for pixel.
read -r x y < <(window_origin "$id")
convert -size ${width}x${height} xc:magenta "$work/cover.png"
display -geometry "+$x+$y" "$work/cover.png" &
cover_pid=$!
timeout 10 xdotool search --sync --onlyvisible --name 'cover\.png' >/dev/null || fail "the covering window did not appear"
kill "$cover_pid"
wait "$cover_pid" 2>/dev/null || true
sleep 0.5
window_shot "$id" "$work/uncovered.png"
strip="${width}x70+0+584"
convert "$work/window.png" -crop "$strip" +repage "$work/strip-before.png"
convert "$work/uncovered.png" -crop "$strip" +repage "$work/strip-after.png"
changed=$(compare -metric AE "$work/strip-before.png" "$work/strip-after.png" null: 2>&1 || true)
[[ "$changed" == 0 ]] || fail "$changed pixels of the bottom strip differ after the window was uncovered"

# Closing the window ends the program at once (SDL turns SIGTERM into the same quit).
program_stop program
[[ ! -s "$work/err.txt" ]] || fail "the program wrote to stderr: $(cat "$work/err.txt")"
echo "main window test passed"
