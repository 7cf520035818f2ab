# shellcheck shell=bash
# Shared pieces of the real-window tests, sourced by each script:
#   . "$(dirname "$0")/xvfb_lib.sh"
# One X server and one program under test per script; both are ended on exit.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

xvfb_pid=
program_pid=
xvfb_work=
xvfb_cleanup() {
  if [[ -n "$program_pid" ]]; then kill "$program_pid" 2>/dev/null || true; fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap xvfb_cleanup EXIT

# xvfb_start WORKDIR [WxH]: empties WORKDIR, starts an X server of that screen
# size (1280x1024 by default) on a free display and points this shell at it.
# Sets screen_w and screen_h.
xvfb_start() {
  xvfb_work=$1
  local size=${2:-1280x1024}
  screen_w=${size%x*}
  screen_h=${size#*x}
  rm -rf "$xvfb_work"
  mkdir -p "$xvfb_work"
  # Xvfb picks a free display itself and writes its number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$xvfb_work/display" 2>"$xvfb_work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$xvfb_work/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$xvfb_work/xvfb.log")"
    sleep 0.1
  done
  [[ -s "$xvfb_work/display" ]] || fail "Xvfb gave no display number"
  DISPLAY=":$(head -n1 "$xvfb_work/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# program_start CMD...: runs CMD in the background, its output in out.txt and
# err.txt of the work folder, and keeps its pid in program_pid.
program_start() {
  "$@" >"$xvfb_work/out.txt" 2>"$xvfb_work/err.txt" &
  program_pid=$!
}

# program_stop WHAT: SDL turns SIGTERM into a quit, so the program must end
# cleanly; WHAT names it in the message.
program_stop() {
  kill -TERM "$program_pid"
  local status=0
  wait "$program_pid" || status=$?
  program_pid=
  [[ $status -eq 0 ]] || fail "the $1 exited with $status: $(cat "$xvfb_work/err.txt")"
}

# window_wait TITLE: prints the id of the visible window of exactly that title,
# waiting up to 20 seconds. Use as id=$(window_wait TITLE) under set -e.
window_wait() {
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1) ||
    fail "no window appeared: $(cat "$xvfb_work/err.txt")"
  [[ -n "$id" ]] || fail "no window id"
  echo "$id"
}

# window_field ID FIELD: one field of xwininfo, e.g. "Width", "Absolute upper-left X".
window_field() {
  xwininfo -id "$1" | awk -F: -v k="$2" '$1 ~ k { gsub(/ /, "", $2); print $2 }'
}

# window_origin ID: prints the screen position of the client area's top left, "X Y".
window_origin() {
  echo "$(window_field "$1" 'Absolute upper-left X') $(window_field "$1" 'Absolute upper-left Y')"
}

# window_check_size ID W H: the client area is exactly W x H.
window_check_size() {
  local w h
  w=$(window_field "$1" 'Width')
  h=$(window_field "$1" 'Height')
  [[ "$w" == "$2" ]] || fail "client width $w, expected $2"
  [[ "$h" == "$3" ]] || fail "client height $h, expected $3"
}

# window_check_centred ID W H: a W x H client area stands in the middle of the
# screen, give or take 4 pixels. No window manager frames the window under a
# bare Xvfb, so the client area itself is centred.
window_check_centred() {
  local x y want_x want_y
  read -r x y < <(window_origin "$1")
  want_x=$(((screen_w - $2) / 2))
  want_y=$(((screen_h - $3) / 2))
  ((x >= want_x - 4 && x <= want_x + 4)) || fail "window left $x, expected about $want_x"
  ((y >= want_y - 4 && y <= want_y + 4)) || fail "window top $y, expected about $want_y"
}

# window_shot ID FILE: a screenshot of the window's client area.
window_shot() {
  import -window "$1" "$2"
}
