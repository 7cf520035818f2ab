#!/usr/bin/env bash
# A blind player's session with the game, on the test's own session and
# accessibility buses (reader_session_probe.py reads the bus):
#   - a screen reader already on hears, within 2 s of the start, the frame's
#     window:activate and the focused control's focus event;
#   - another window taking the focus and giving it back is told as the frame's
#     window:deactivate, then window:activate and the focus again;
#   - a keystroke listener, as a screen reader registers one, hears the game's key
#     presses, and a digit it takes for itself takes no stick;
#   - accessibility turned on 3 s after the game started: the game is on the bus
#     within 2 s;
#   - the link's menu by its "menu" action and the keys, at both scales: Copy comes
#     focused and lit (the picture is kept as menu-x1.png and menu-x2.png), Return
#     puts the caption on the clipboard, Escape closes it;
#   - on Wayland (Weston nested in the Xvfb), accessibility turned on 3 s after
#     the start: the game, sleeping on the compositor's connection and the session
#     bus, comes on the bus and is announced within 2 s;
#   - a session bus without the accessibility bus at the start: nothing starts it;
#     once its launcher comes and a screen reader says it is on, the game is on
#     the bus within 2 s;
#   - a keystroke listener that hangs over each key holds the game up a moment
#     only: the key still takes its stick.
# Usage: reader_session_test.sh PROGRAM WORKDIR MAKER_URL
set -euo pipefail
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
. "$here/screen_reader_lib.sh"

program=$1
work=$2
url=$3
host=${url#*://}
host=${host%%[/?#]*}
unset QUILLOCK_ACCESSIBILITY QUILLOCK_SCALE
probe() { /usr/bin/python3 "$here/reader_session_probe.py" "$@"; }

xvfb_start "$work" 2400x1600
session_start
# reader_on true|false: a screen reader says it is on, or accessibility is off
# altogether (the launcher turns IsEnabled on with ScreenReaderEnabled, and leaves
# it on after).
reader_on() {
  local property
  for property in ScreenReaderEnabled IsEnabled; do
    [[ $1 == true && $property == IsEnabled ]] && continue
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
      string:org.a11y.Status string:$property variant:boolean:"$1" >/dev/null ||
      fail "the accessibility bus would not take $property=$1"
  done
}

# Accessibility off at the start, on 3 s later.
reader_on false
program_start "$program"
id=$(window_wait Quillock)
sleep 3
reader_on true
probe appears 2 || fail "the game did not come on the bus once accessibility came on; it said: $(cat "$work/err.txt")"
program_stop "game that met its screen reader late"

# A screen reader on before the game starts: it is announced as it opens.
probe launch 2 >"$work/launch.txt" 2>&1 &
probe_pid=$!
sleep 0.5 # the listener is registered
program_start "$program"
wait "$probe_pid" || fail "$(cat "$work/launch.txt"); the game said: $(cat "$work/err.txt")"
cat "$work/launch.txt"
id=$(window_wait Quillock)
xdotool windowfocus --sync "$id"
probe refocus 5 >"$work/refocus.txt" 2>&1 &
probe_pid=$!
wait_until 5 "the refocus probe to listen" grep -q listening "$work/refocus.txt"
helper_start xmessage xmessage -name other -title other "another window"
other=$(window_wait other)
xdotool windowfocus --sync "$other"
sleep 0.5
xdotool windowfocus --sync "$id"
wait "$probe_pid" || fail "$(cat "$work/refocus.txt")"
cat "$work/refocus.txt"
kill "${helper_pids[-1]}"
probe keys || fail "the screen reader's keys are not right; the game said: $(cat "$work/err.txt")"
program_stop "game with a keystroke listener"

# The menu by keys, at both scales; the clipboard is read while the game owns it.
for scale in 1 2; do
  QUILLOCK_SCALE=$scale program_start "$program"
  id=$(window_wait Quillock)
  xdotool windowfocus --sync "$id"
  WINDOW=$id SHOT="$work/menu-x$scale.png" probe menu || fail "the link's menu by keys at scale $scale: $(cat "$work/err.txt")"
  copied=$(timeout 2 xclip -o -selection clipboard 2>/dev/null || true)
  [[ $copied == "$host" ]] || fail "at scale $scale Return on Copy left '$copied' on the clipboard, not '$host'"
  echo "menu x$scale: the clipboard holds '$copied'"
  program_stop "game at scale $scale"
done
# On Wayland the loop sleeps on the compositor's connection beside the bus.
reader_on false
weston_start 1100x800
# Weston gives its clients the keys while its own window has them.
xdotool windowfocus --sync "$weston_window"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} program_start env -u DISPLAY "$program"
weston_find_client 976 662 >/dev/null
sleep 3
/usr/bin/python3 "$here/reader_session_probe.py" launch 2 >"$work/wayland-launch.txt" 2>&1 &
probe_pid=$!
sleep 0.5 # the listener is registered
reader_on true
wait "$probe_pid" || fail "on Wayland: $(cat "$work/wayland-launch.txt"); the game said: $(cat "$work/err.txt")"
echo "on Wayland, $(cat "$work/wayland-launch.txt")"
program_stop "game on Wayland that met its screen reader late"
# A session bus of its own without the accessibility bus: the game starts none,
# and finds the bus once its launcher comes and a screen reader is on.
(
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/late-bus"
  helper_start late-bus dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS"
  wait_until 10 "the second session bus" test -S "$work/late-bus"
  program_start "$program"
  window_wait Quillock >/dev/null
  sleep 1
  ! bus_has_name org.a11y.Bus || fail "the game started the accessibility bus on a session bus that had none"
  # Without DISPLAY: the launcher would name its bus on the X server's root
  # window, where every later program of this test would find it. The probe is
  # pointed at it as the game finds it, through the session bus.
  helper_start late-a11y-bus env -u DISPLAY /usr/libexec/at-spi-bus-launcher --launch-immediately
  wait_until 10 "the late accessibility bus" bus_has_name org.a11y.Bus
  AT_SPI_BUS_ADDRESS=$(dbus-send --session --dest=org.a11y.Bus --print-reply=literal /org/a11y/bus \
    org.a11y.Bus.GetAddress | tr -d ' ')
  export AT_SPI_BUS_ADDRESS
  reader_on true
  probe appears 2 || fail "the game did not find the accessibility bus that came late; it said: $(cat "$work/err.txt")"
  program_stop "game that met the accessibility bus late"
  kill "${helper_pids[@]: -2}" 2>/dev/null || true
)

# A screen reader that hangs over every key: the game waits for it a moment only.
# Last: the bus's registry waits for the hanging listener too, and for that time
# no program that comes on the bus hears of its listeners.
program_start "$program"
id=$(window_wait Quillock)
xdotool windowfocus --sync "$id"
probe status "Level 1. 7 sticks left. Your move." 5 >/dev/null || fail "the game is not on the bus"
/usr/bin/python3 "$here/reader_session_probe.py" stall 20 >"$work/stall.txt" 2>&1 &
helper_pids+=($!)
wait_until 5 "the hanging listener to listen" grep -q listening "$work/stall.txt"
xdotool key 1
probe status "You take 1. 6 sticks left. The computer's move." 3 ||
  fail "a screen reader hanging over a key held the game up; the game said: $(cat "$work/err.txt")"
grep -q "heard '1'" "$work/stall.txt" || fail "the hanging listener never heard the key: $(cat "$work/stall.txt")"
program_stop "game with a hanging keystroke listener"
kill "${helper_pids[-1]}"
echo "reader session test passed"
