#!/usr/bin/env bash
# The link label in the real window under Xvfb: a right click on it and "Copy"
# put its caption on the desktop's clipboard, which a clipboard manager keeps
# after the game has ended (a reader that leaves before its answer does no
# harm); a click hands the maker's address to the desktop's opener as one
# argument, and the opener inherits no file of the game's.
# With --no-fonts the game runs where the font packages' files are hidden (a mount
# namespace of its own) and fontconfig knows no face either: the game says so in one
# line, and the label, drawn without text, still takes its clicks. Where the system
# allows no such namespace, that case is skipped (exit 77) and says why.
# Usage: urllabel_test.sh PROGRAM CLIPBOARD_MANAGER WORKDIR MAKER_URL LAYOUT_POINTS [--no-fonts]
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
manager=$2
work=$3
url=$4
points=$5
no_fonts=${6:-}
width=976
height=662
# A point of the label's text near its start, in client coordinates, from the
# real layout (without fonts the label is no wider than that).
eval "$("$points")"
label_x=$link_x
label_y=$link_y

# The caption is the address's host name.
host=${url#*://}
host=${host%%[/?#]*}
host=${host##*@}

xvfb_start "$work"
mkdir -p "$work/bin"

# The desktop's opener is ours here: it writes down each argument it is given, one
# per line, the compose table it was told to use, and then the files open in it, as
# ls sees them when it takes the opener's place (its own reading of the list and the
# opener's script aside).
cat >"$work/bin/xdg-open" <<EOF_OPENER
#!/bin/sh
printf '%s\n' "\${XCOMPOSEFILE-unset}" >"$work/opener-compose.txt"
for arg in "\$@"; do printf '%s\n' "\$arg" >>"$work/opened.txt"; done
exec ls -l /proc/self/fd >"$work/opener-fds.txt"
EOF_OPENER
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

if [[ "$no_fonts" == --no-fonts ]]; then
  fonts_hide "$work"
fi

helper_start clipboard-manager "$manager" "$work/saved.txt"
for _ in $(seq 50); do
  grep -q ready "$work/clipboard-manager.log" 2>/dev/null && break
  sleep 0.1
done
grep -q ready "$work/clipboard-manager.log" || fail "the clipboard manager did not start"

# The desktop libraries keep caches to the end of the process; only our own code is
# checked for leaks, in the headless tests.
# The game starts SDL with an empty compose table; what it starts must see the user's own.
user_compose="$work/user.XCompose"
launch=("$program")
[[ "$no_fonts" == --no-fonts ]] && launch=(without_fonts "$program")
XCOMPOSEFILE="$user_compose" program_start "${launch[@]}"
id=$(window_wait Quillock)
window_check_size "$id" $width $height
read -r x y < <(window_origin "$id")
xdotool windowfocus --sync "$id"

# Right click on the label; the menu opens at the pointer and its one item "Copy"
# is the first row below and right of it.
xdotool mousemove $((x + label_x)) $((y + label_y))
sleep 0.2
xdotool click 3
sleep 0.3
xdotool mousemove $((x + label_x + 20)) $((y + label_y + 12))
sleep 0.2
xdotool click 1

# The program owns the clipboard under X11, so it must keep running while xclip reads.
copied=
for _ in $(seq 30); do
  copied=$(timeout 2 xclip -o -selection clipboard 2>/dev/null || true)
  [[ "$copied" == "$host" ]] && break
  sleep 0.1
done
[[ "$copied" == "$host" ]] || fail "the clipboard holds '$copied', expected '$host'"
[[ ! -e "$work/opened.txt" ]] || fail "Copy opened something: $(cat "$work/opened.txt")"

# A reader that asks for the text and is gone before the answer comes does the
# game no harm.
"$manager" --ask-and-leave
sleep 0.3
kill -0 "$program_pid" 2>/dev/null || fail "a reader that left ended the game: $(cat "$work/err.txt")"

# A click on the label opens the address: one argument, exactly the address.
xdotool mousemove $((x + label_x)) $((y + label_y))
sleep 0.2
xdotool click 1
for _ in $(seq 50); do
  [[ -s "$work/opened.txt" ]] && break
  sleep 0.1
done
sleep 0.3
[[ -s "$work/opened.txt" ]] || fail "a click on the label opened nothing"
[[ "$(cat "$work/opened.txt")" == "$url" ]] || fail "the opener was given: $(cat "$work/opened.txt")"
# Standard input, output and error: nothing else.
for _ in $(seq 20); do
  [[ -s "$work/opener-fds.txt" ]] && break
  sleep 0.1
done
inherited=$(awk '$9 ~ /^[0-9]+$/ && $9 > 2 && $11 != "'"$work/bin/xdg-open"'" && $11 !~ "^/proc/[0-9]+/fd$"' \
  "$work/opener-fds.txt")
[[ -z "$inherited" ]] || fail "the opener inherited files of the game:"$'\n'"$inherited"
[[ "$(cat "$work/opener-compose.txt")" == "$user_compose" ]] ||
  fail "the opener saw XCOMPOSEFILE=$(cat "$work/opener-compose.txt"), expected $user_compose"

# Closing the game hands the copied text to the clipboard manager, which then
# keeps it on the clipboard.
program_stop program
[[ "$(cat "$work/saved.txt" 2>/dev/null)" == "$host" ]] ||
  fail "the clipboard manager saved '$(cat "$work/saved.txt" 2>/dev/null)', expected '$host'"
kept=$(timeout 2 xclip -o -selection clipboard 2>/dev/null || true)
[[ "$kept" == "$host" ]] || fail "after the game ended the clipboard holds '$kept', expected '$host'"

if [[ "$no_fonts" == --no-fonts ]]; then
  said='quillock: no face found for the fonts "Arial Narrow", "MS Sans Serif", "Arial Black", so their text is not drawn;'
  said+=' the Debian packages fonts-dejavu-core and fonts-liberation provide faces for them'
  [[ "$(cat "$work/err.txt")" == "$said" ]] || fail "the missing faces were told as:"$'\n'"$(cat "$work/err.txt")"
else
  [[ ! -s "$work/err.txt" ]] || fail "the program wrote to stderr: $(cat "$work/err.txt")"
fi
# No opener on the path: a click says in one line that the address was not opened.
if [[ "$no_fonts" != --no-fonts ]]; then
  mkdir -p "$work/no-opener"
  PATH="$work/no-opener" program_start "$program"
  id=$(window_wait Quillock)
  read -r x y < <(window_origin "$id")
  xdotool mousemove $((x + label_x)) $((y + label_y))
  sleep 0.2
  xdotool click 1
  for _ in $(seq 30); do
    [[ -s "$work/err.txt" ]] && break
    sleep 0.1
  done
  program_stop program
  said="quillock: $url was not opened: the desktop's opener could not be started (xdg-open: No such file or directory)"
  [[ "$(cat "$work/err.txt")" == "$said" ]] || fail "a click with no opener was told as:"$'\n'"$(cat "$work/err.txt")"
  echo "no opener: $(cat "$work/err.txt")"
fi
echo "link label test passed${no_fonts:+ ($no_fonts)}: copied and kept '$copied', opened '$url'"
