#!/usr/bin/env bash
# The link label in the real window under Xvfb: a right click on it and "Copy"
# put its caption on the desktop's clipboard, and a click hands the maker's
# address to the desktop's opener as one argument.
# Usage: urllabel_test.sh PROGRAM WORKDIR MAKER_URL
set -euo pipefail

program=$1
work=$2
url=$3
rm -rf "$work"
mkdir -p "$work/bin"

width=976
height=662
screen_w=1280
screen_h=1024
# A point inside the label, in client coordinates (the label starts at 793, 615).
label_x=800
label_y=624

# The caption is the address's host name.
host=${url#*://}
host=${host%%[/?#]*}
host=${host##*@}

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

# The desktop's opener is ours here: it writes down each argument it is given, one per line.
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
for arg in "\$@"; do printf '%s\n' "\$arg" >>"$work/opened.txt"; done
EOF
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

# The desktop libraries keep caches to the end of the process; only our own code is
# checked for leaks, in the headless tests.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} "$program" >"$work/out.txt" 2>"$work/err.txt" &
program_pid=$!
id=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillock$' | head -n1) ||
  fail "no window appeared: $(cat "$work/err.txt")"
[[ -n "$id" ]] || fail "no window id"
info=$(xwininfo -id "$id")
field() { awk -F: -v k="$1" '$1 ~ k { gsub(/ /, "", $2); print $2 }' <<<"$info"; }
[[ "$(field 'Width')" == "$width" && "$(field 'Height')" == "$height" ]] ||
  fail "window is $(field 'Width') x $(field 'Height')"
x=$(field 'Absolute upper-left X')
y=$(field 'Absolute upper-left Y')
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

kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=
[[ $status -eq 0 ]] || fail "the program exited with $status: $(cat "$work/err.txt")"
echo "link label test passed: copied '$copied', opened '$url'"
