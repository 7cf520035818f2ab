#!/usr/bin/env bash
# The link label in the real window under Xvfb: a right click on it and "Copy"
# put its caption on the desktop's clipboard, and a click hands the maker's
# address to the desktop's opener as one argument.
# Usage: urllabel_test.sh PROGRAM WORKDIR MAKER_URL
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
work=$2
url=$3
width=976
height=662
# A point inside the label, in client coordinates (the label starts at 793, 615).
label_x=800
label_y=624

# The caption is the address's host name.
host=${url#*://}
host=${host%%[/?#]*}
host=${host##*@}

xvfb_start "$work"
mkdir -p "$work/bin"

# The desktop's opener is ours here: it writes down each argument it is given, one per line.
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
for arg in "\$@"; do printf '%s\n' "\$arg" >>"$work/opened.txt"; done
EOF
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

# The desktop libraries keep caches to the end of the process; only our own code is
# checked for leaks, in the headless tests.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} program_start "$program"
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

program_stop program
echo "link label test passed: copied '$copied', opened '$url'"
