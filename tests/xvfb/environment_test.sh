#!/usr/bin/env bash
# Start-up without a usable desktop, and a desktop that goes away: each time one
# line on stderr that says why, and exit status 1, never a process running unseen.
# Usage: environment_test.sh PROGRAM WORKDIR
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
work=$2
rm -rf "$work"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"

# expect_line LINE_PATTERN VAR=VALUE...: runs the program with only these display
# variables set; it must end at once with status 1 and one line matching the pattern.
expect_line() {
  local pattern=$1 status=0
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "$@" \
    timeout 20 "$program" </dev/null >/dev/null 2>"$work/err.txt" || status=$?
  [[ $status -eq 1 ]] || fail "with $*: exit status $status, expected 1: $(cat "$work/err.txt")"
  if [[ $(wc -l <"$work/err.txt") -ne 1 ]] || ! grep -Eq "^quillock: $pattern\$" "$work/err.txt"; then
    fail "with $*: stderr was not one line matching '$pattern':"$'\n'"$(cat "$work/err.txt")"
  fi
  echo "$*: $(cat "$work/err.txt")"
}

no_window='cannot open a window: '
# No X server answers at :4271 here.
[[ ! -e /tmp/.X11-unix/X4271 ]] || fail "an X server runs at :4271; the cases below need it unused"
expect_line "${no_window}no display \(neither DISPLAY nor WAYLAND_DISPLAY is set\)"
expect_line "${no_window}no desktop answers at DISPLAY=:4271 .*" DISPLAY=:4271
expect_line "${no_window}no desktop answers at DISPLAY=:4271 .*" DISPLAY=:4271 SDL_VIDEODRIVER=
expect_line "${no_window}no desktop answers at WAYLAND_DISPLAY=quillock-nowhere .*" \
  WAYLAND_DISPLAY=quillock-nowhere XDG_RUNTIME_DIR="$work/runtime"
expect_line "${no_window}no desktop answers at DISPLAY=:4271 or WAYLAND_DISPLAY=quillock-nowhere .*" \
  DISPLAY=:4271 WAYLAND_DISPLAY=quillock-nowhere XDG_RUNTIME_DIR="$work/runtime"
expect_line "${no_window}WAYLAND_DISPLAY=quillock-nowhere cannot be found: XDG_RUNTIME_DIR is not set" \
  WAYLAND_DISPLAY=quillock-nowhere
expect_line "${no_window}no desktop answers at DISPLAY \(unset\) with SDL_VIDEODRIVER=x11 .*" SDL_VIDEODRIVER=x11
expect_line "${no_window}WAYLAND_DISPLAY=wayland-0 cannot be found: XDG_RUNTIME_DIR is not set" SDL_VIDEODRIVER=wayland
# Every driver of SDL 2 but x11 and wayland shows no window on a desktop (evdev
# and kmsdrm run for ever without one), nor does a name SDL does not know.
for driver in dummy offscreen Offscreen x11,dummy evdev evdev,x11 KMSDRM kmsdrm directfb vivante rpi \
  emscripten android windows winrt cocoa uikit haiku nacl os2 qnx riscos ngage n3ds vita psp ps2 x12; do
  expect_line "${no_window}SDL_VIDEODRIVER=$driver shows no window on any desktop; unset it to use X11 or Wayland" \
    DISPLAY=:4271 SDL_VIDEODRIVER=$driver
done

# An SDL_VIDEODRIVER set but empty is as if unset: the window opens.
xvfb_start "$work/x11"
program_start env SDL_VIDEODRIVER= "$program"
window_wait Quillock >/dev/null
program_stop program
echo "SDL_VIDEODRIVER= with a display: the window opened"
# Wayland first, where it cannot be reached: X11 opens the window, and the Wayland
# library says nothing.
program_start env -u XDG_RUNTIME_DIR SDL_VIDEODRIVER=wayland,x11 "$program"
window_wait Quillock >/dev/null
program_stop program
[[ ! -s "$work/x11/err.txt" ]] || fail "with SDL_VIDEODRIVER=wayland,x11 and no XDG_RUNTIME_DIR: $(cat "$work/x11/err.txt")"
echo "SDL_VIDEODRIVER=wayland,x11 without XDG_RUNTIME_DIR: the window opened on X11"

# A visual the X server does not have: SDL gives no reason of its own.
status=0
SDL_VIDEO_X11_WINDOW_VISUALID=0xffffff timeout 20 "$program" </dev/null >/dev/null 2>"$work/x11/err.txt" || status=$?
said="quillock: cannot open a window: the X server has no visual SDL_VIDEO_X11_WINDOW_VISUALID=0xffffff names"
[[ $status -eq 1 && "$(cat "$work/x11/err.txt")" == "$said" ]] ||
  fail "with SDL_VIDEO_X11_WINDOW_VISUALID=0xffffff: status $status and"$'\n'"$(cat "$work/x11/err.txt")"
echo "SDL_VIDEO_X11_WINDOW_VISUALID=0xffffff: $(cat "$work/x11/err.txt")"

# Too few open files for SDL to reach the X server: the line names the limit.
status=0
# (Only standard input, output and error open: what the test holds open is closed.)
timeout 20 bash -c 'for fd in /proc/$$/fd/*; do fd=${fd##*/}; ((fd > 2)) && eval "exec $fd>&-"; done; ulimit -n 4 && exec "$0"' \
  "$program" </dev/null >/dev/null 2>"$work/x11/err.txt" || status=$?
[[ $status -eq 1 && $(wc -l <"$work/x11/err.txt") -eq 1 ]] &&
  grep -q "^quillock: cannot open a window: .*; too few open files are allowed (ulimit -n: 4)\$" "$work/x11/err.txt" ||
  fail "with ulimit -n 4: status $status and"$'\n'"$(cat "$work/x11/err.txt")"
echo "ulimit -n 4: $(cat "$work/x11/err.txt")"

# Another program destroys the game's window.
program_start "$program"
id=$(window_wait Quillock)
xdotool windowclose "$id"
status=0
timeout 20 tail --pid="$program_pid" -f /dev/null || fail "the game outlived its window"
wait "$program_pid" || status=$?
program_pid=
[[ $status -eq 1 ]] || fail "the game exited with $status when its window was destroyed, expected 1"
[[ "$(cat "$work/x11/err.txt")" == "quillock: the window was destroyed by another program (DISPLAY=$DISPLAY)" ]] ||
  fail "the destroyed window was told as:"$'\n'"$(cat "$work/x11/err.txt")"
echo "destroyed window: $(cat "$work/x11/err.txt")"

# The X server goes away under a running game.
program_start "$program"
window_wait Quillock >/dev/null
display=$DISPLAY
kill "$xvfb_pid"
status=0
timeout 20 tail --pid="$program_pid" -f /dev/null || fail "the game outlived its X server"
wait "$program_pid" || status=$?
program_pid=
[[ $status -eq 1 ]] || fail "the game exited with $status when its X server went, expected 1"
[[ "$(cat "$work/x11/err.txt")" == "quillock: lost the connection to the display (DISPLAY=$display)" ]] ||
  fail "the lost display was told as:"$'\n'"$(cat "$work/x11/err.txt")"
echo "lost display: $(cat "$work/x11/err.txt")"
echo "environment test passed"
