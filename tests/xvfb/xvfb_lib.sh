# shellcheck shell=bash
# Shared pieces of the real-window tests, sourced by each script:
#   . "$(dirname "$0")/xvfb_lib.sh"
# One X server and one program under test per script; both are ended on exit,
# and so is every other process the test started, its daemons' too.
. "$(dirname "${BASH_SOURCE[0]}")/process_lib.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Every process the test starts inherits its mark, so that those that leave their
# parent (a daemon and its modules, a bus's activated services) are still found
# and ended at the end of the test. A script sourced by another keeps the mark.
if [[ -z ${QUILLOCK_TEST_MARK:-} ]]; then
  QUILLOCK_TEST_MARK="$(basename "$0" .sh).$$.$RANDOM$RANDOM"
  export QUILLOCK_TEST_MARK
fi

# A test that runs out of time says what it was doing: after QUILLOCK_TEST_LIMIT
# seconds (set below CTest's own limit for each test, 100 where unset) a watchdog
# ends whatever the test runs at that moment, and the test fails naming it, then
# ends the rest as any failure does.
test_limit=${QUILLOCK_TEST_LIMIT:-100}
test_overrun() {
  local where=${FUNCNAME[*]:1}
  trap - USR1
  where=${where%main}
  where=${where% }
  fail "the test ran out of its ${test_limit} s while running: ${BASH_COMMAND}${where:+ (in ${where// / < })}"
}
trap test_overrun USR1
(
  sleep "$test_limit"
  kill -USR1 $$
  for child in $(cat "/proc/$$/task/$$/children" 2>/dev/null); do
    [[ $child == "$BASHPID" ]] || kill -TERM "$child" 2>/dev/null
  done
) &
test_watchdog=$!

xvfb_pid=
program_pid=
xvfb_work=
helper_pids=()
xvfb_cleanup() {
  local pids=() left
  if [[ -n "$program_pid" ]]; then pids+=("$program_pid"); fi
  pids+=("${helper_pids[@]}")
  left=$(processes_end "${pids[@]}")
  if [[ -n "$xvfb_pid" ]]; then
    # A server still on its way out may yet remove the socket of the next one
    # to take its display number.
    left+=$(processes_end "$xvfb_pid")
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  [[ -z $left ]] || echo "the test could not end: $left" >&2
}

# test_end: at the end of the test, whether it passed or not: its program, its
# helpers and its X server, the commands a test adds to at_test_end (each a
# string, run in order), then whatever else carries its mark.
at_test_end=()
test_end() {
  local status=$? leftover left command
  trap - EXIT USR1
  kill "$test_watchdog" 2>/dev/null || true
  xvfb_cleanup
  for command in "${at_test_end[@]}"; do eval "$command" || true; done
  mapfile -t leftover < <(marked_processes "QUILLOCK_TEST_MARK=$QUILLOCK_TEST_MARK")
  if ((${#leftover[@]} > 0)); then
    left=$(processes_end "${leftover[@]}")
    [[ -z $left ]] || echo "the test could not end: $left" >&2
  fi
  exit "$status"
}
trap test_end EXIT

# xvfb_stop: ends the program, the helpers and the X server, for a script that
# starts another.
xvfb_stop() {
  xvfb_cleanup
  if [[ -n "$xvfb_pid" ]]; then wait "$xvfb_pid" 2>/dev/null || true; fi
  program_pid=
  helper_pids=()
  xvfb_pid=
}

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
  test_home "$xvfb_work"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
  # Xvfb picks a free display itself and writes its number once it accepts
  # clients. Without -noreset a server whose last client leaves starts afresh,
  # and drops whoever connects meanwhile: the first client after a short one
  # such as xprop or xdotool would fail now and then.
  Xvfb -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp 3>"$xvfb_work/display" 2>"$xvfb_work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [[ -s "$xvfb_work/display" ]] && break
    server_alive "$xvfb_pid" || fail "Xvfb did not start: $(server_log xvfb)"
    sleep 0.05
  done
  [[ -s "$xvfb_work/display" ]] || fail "Xvfb gave no display number in 10 s: $(server_log xvfb)"
  DISPLAY=":$(head -n1 "$xvfb_work/display")"
  export DISPLAY
  xprop -root >/dev/null 2>"$xvfb_work/xprop.log" ||
    fail "no client can reach the X server at $DISPLAY: $(cat "$xvfb_work/xprop.log") $(server_log xvfb)"
}

# test_home WORKDIR: a home folder and a runtime folder of the test's own, so that
# no tool writes in the user's (openbox's log, fontconfig's cache, the
# accessibility bus's address, speech-dispatcher's and Orca's folders), and
# nothing is found there: no session bus, no Wayland desktop, no settings.
test_home() {
  export HOME="$1/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
  export XDG_STATE_HOME="$HOME/.local/state" XDG_RUNTIME_DIR="$1/runtime"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset DBUS_SESSION_BUS_ADDRESS
}

# wait_until SECONDS WHAT CMD...: runs CMD every tenth of a second until it
# succeeds; after SECONDS, fails in one line saying what it waited for.
wait_until() {
  local seconds=$1 what=$2 end
  shift 2
  end=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < end)) || fail "waited ${seconds} s for $what"
    sleep 0.1
  done
}

# lock_take FD FILE SECONDS WHAT: takes the lock FILE on descriptor FD, waiting up to
# SECONDS; else fails in one line naming WHAT it waited for and who holds it.
lock_take() {
  local fd=$1 file=$2 seconds=$3 what=$4 holders
  eval "exec $fd>\"\$file\""
  flock -w "$seconds" "$fd" && return 0
  eval "exec $fd>&-"
  holders=$(command find /proc/[0-9]*/fd -maxdepth 1 -lname "$file" 2>/dev/null | command cut -d/ -f3 |
    command sort -un | while read -r pid; do process_name "$pid"; done | command paste -sd ';' -)
  fail "waited ${seconds} s for $what ($file), held by ${holders:-no process found}"
}

# skip_note WHAT: says that WHAT was skipped, and why; scripts/test.sh lists it in
# its summary.
skip_note() {
  echo "SKIPPED: $1"
  if [[ -n ${QUILLOCK_SKIP_LOG:-} ]]; then echo "$(basename "$0" .sh): $1" >>"$QUILLOCK_SKIP_LOG"; fi
}

# test_skip REASON: ends the test as skipped (exit 77, which CTest counts as a
# skip), saying why.
test_skip() {
  skip_note "$1"
  exit 77
}

# server_alive PID: the process runs (and is no zombie).
server_alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ "$state" != Z* ]]
}

# server_log NAME: the last lines of NAME.log in the work folder, to quote in a failure.
server_log() {
  local log="$xvfb_work/$1.log"
  if [[ -s "$log" ]]; then
    printf '\n--- the last lines of %s ---\n%s' "$log" "$(tail -n 20 "$log")"
  else
    printf '(%s wrote nothing)' "$1"
  fi
}

# program_start CMD...: runs CMD in the background, its output in out.txt and
# err.txt of the work folder, and keeps its pid in program_pid.
program_start() {
  "$@" >"$xvfb_work/out.txt" 2>"$xvfb_work/err.txt" &
  program_pid=$!
}

# program_stop WHAT: SDL turns SIGTERM into a quit, so the program must end
# cleanly, and within 20 seconds; WHAT names it in the message.
program_stop() {
  kill -TERM "$program_pid"
  local status=0
  wait_until 20 "the $1 to end after SIGTERM" process_gone "$program_pid"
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

# helper_start NAME CMD...: runs a helper of the test (a window manager, a
# compositor, a stand-in) in the background, its output in NAME.log; it is ended
# on exit, before the X server.
helper_start() {
  local name=$1
  shift
  "$@" >"$xvfb_work/$name.log" 2>&1 &
  helper_pids+=($!)
}

# openbox_start: a window manager that draws frames and tells their size, as
# desktops do. Waits until it runs its event loop: it names itself on the root
# window before it has loaded its theme, and a window opened before then waits
# for its frame.
openbox_start() {
  local ready="$xvfb_work/openbox.ready"
  rm -f "$ready"
  helper_start openbox openbox --sm-disable --startup "touch '$ready'"
  local pid=${helper_pids[-1]}
  for _ in $(seq 400); do
    [[ -e "$ready" ]] && return 0
    server_alive "$pid" || fail "openbox ended at its start: $(server_log openbox)"
    sleep 0.05
  done
  fail "openbox did not start in 20 s: $(server_log openbox)"
}

# weston_config: the compositor's configuration the tests share: no idle lock, no
# panel, a solid background, no animations, no input method.
weston_config() {
  cat <<'INI'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff204060
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
[input-method]
path=
INI
}

# weston_start WxH [SCALE [WESTON_ARGS...]]: a Wayland compositor shown as one X
# window of that size in its units (SCALE, 1 by default, device pixels each; less
# than the screen's) at the top left of the screen, without a panel, on a solid
# background; WESTON_ARGS go to weston too (--use-pixman). Sets WAYLAND_DISPLAY
# and XDG_RUNTIME_DIR for the programs under test (start them with DISPLAY unset)
# and weston_window to the X window that shows its output.
weston_start() {
  local size=$1
  local scale=${2:-1}
  shift $(($# < 2 ? $# : 2))
  export XDG_RUNTIME_DIR="$xvfb_work/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  weston_config >"$xvfb_work/weston.ini"
  export WAYLAND_DISPLAY=quillock-test
  weston_w=${size%x*}
  weston_h=${size#*x}
  ((weston_w * scale < screen_w && weston_h * scale < screen_h)) || fail "weston's output must be smaller than the screen"
  # Weston follows the pointer from the moment it enters its window.
  xdotool mousemove $((screen_w - 1)) $((screen_h - 1))
  helper_start weston weston --config="$xvfb_work/weston.ini" --backend=x11-backend.so --socket="$WAYLAND_DISPLAY" \
    --width="${size%x*}" --height="${size#*x}" --scale="$scale" "$@"
  local pid=${helper_pids[-1]} socket="$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
  weston_window=
  # Ready for clients once its socket is there, and for the test once its
  # output's window is.
  for _ in $(seq 400); do
    server_alive "$pid" || fail "weston ended at its start: $(server_log weston)"
    [[ -n "$weston_window" ]] ||
      weston_window=$(xwininfo -name "Weston Compositor - screen0" 2>/dev/null | awk '/Window id/ { print $4 }' || true)
    [[ -n "$weston_window" && -S "$socket" ]] && break
    sleep 0.05
  done
  [[ -S "$socket" ]] || fail "weston made no socket $socket in 20 s: $(server_log weston)"
  [[ -n "$weston_window" ]] || fail "weston showed no output window in 20 s: $(server_log weston)"
  # The shell is ready once its background shows.
  for _ in $(seq 300); do
    [[ "$(weston_pixel 4 $((weston_h * scale - 4)))" == "32,64,96" ]] && return 0
    server_alive "$pid" || fail "weston ended at its start: $(server_log weston)"
    sleep 0.05
  done
  fail "weston's shell did not show its background in 15 s: $(server_log weston)"
}

# weston_pixel X Y: "R,G,B" of weston's output at (X, Y).
weston_pixel() {
  import -window "$weston_window" -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p' | head -n1
}

# weston_find_client W H: prints "X Y", the place in weston's output of a W x H
# client area framed in pure black (the window colour of the game and of the
# fixture; on a weston screen only the pointer's outline is black too, and the
# pointer is moved out first). Waits up to 20 s.
weston_find_client() {
  local found
  xdotool mousemove $((screen_w - 1)) $((screen_h - 1))
  for _ in $(seq 100); do
    import -window "$weston_window" "$xvfb_work/weston.png"
    found=$(convert "$xvfb_work/weston.png" -fill white +opaque 'rgb(0,0,0)' \
      -define connected-components:verbose=true -connected-components 8 null: |
      awk -v size="${1}x${2}" '$2 ~ "^" size "[+]" && /srgb\(0,0,0\)/ && !n++ { split($2, p, "+"); print p[2], p[3] }')
    if [[ -n "$found" ]]; then
      echo "$found"
      return 0
    fi
    sleep 0.2
  done
  fail "no ${1}x${2} window appeared on weston (see $xvfb_work/weston.png): $(cat "$xvfb_work/err.txt")"
}

# without_fonts CMD...: becomes CMD, with an empty directory over the system's fonts.
without_fonts() {
  exec unshare --mount --map-root-user sh -c 'mount -t tmpfs none /usr/share/fonts && exec "$0" "$@"' "$@"
}

# fonts_hide WORKDIR: for without_fonts, and fontconfig knowing no face either.
# Where the system allows no mount namespace, the test is skipped (exit 77) and
# says why.
fonts_hide() {
  if ! (without_fonts true) 2>"$1/unshare.txt"; then
    test_skip "no mount namespace to hide the fonts in: $(cat "$1/unshare.txt")"
  fi
  mkdir -p "$1/fontconfig"
  cat >"$1/fontconfig/fonts.conf" <<EOF_FONTS
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>$1/fontconfig/cache</cachedir></fontconfig>
EOF_FONTS
  export FONTCONFIG_FILE="$1/fontconfig/fonts.conf"
}
