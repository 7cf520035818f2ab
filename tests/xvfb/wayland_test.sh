#!/usr/bin/env bash
# The game on Wayland alone: Weston, nested in this test's own Xvfb, and the game
# started with DISPLAY unset. Its pixels show on the compositor's output, a click
# on a card takes sticks, the close box of its title bar (drawn by the game
# itself, as Weston wants) ends it with status 0, and it shows its frame without
# loading a GL stack; the toolkit's small window
# takes keys there too, and ends with one line when the compositor goes.
# Usage: wayland_test.sh PROGRAM FIXTURE LEVEL_FRAMES WORKDIR LAYOUT_POINTS
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
fixture=$2
level_frames=$3
work=$4
width=976
height=662
# Client coordinates, from the controls of the real layout: card_x, card_y, the
# sticks' columns stick_left, the rows' tops row_top and the logo's corner logo_x, logo_y.
eval "$("$5")"

xvfb_start "$work" 1280x1024
weston_start 1100x800
"$level_frames" "$work" >/dev/null || fail "the headless frames could not be made"

# The desktop libraries keep caches to the end of the process.
program_start env -u DISPLAY "$program"
read -r cx cy < <(weston_find_client $width $height)
# Weston's shell places a first window the same way each run (its placement is
# random but never seeded); the title bar must lie on the output for the close box.
((cy >= 24)) || fail "weston placed the window at $cx,$cy, its title bar off the output"

# A part of the window that does not move, pixel for pixel as the headless frame
# draws it: the logo strip left of its two buttons.
sleep 0.5
import -window "$weston_window" "$work/shown.png"
convert "$work/shown.png" -crop "500x70+$((cx + logo_x))+$((cy + logo_y))" +repage "$work/logo-shown.png"
convert "$work/level-1.png" -crop "500x70+$logo_x+$logo_y" +repage "$work/logo-headless.png"
diff=$(compare -metric AE "$work/logo-shown.png" "$work/logo-headless.png" null: 2>&1 || true)
[[ "$diff" == "0" ]] || fail "the window's logo differs from the headless frame in $diff pixels (see $work/shown.png)"

# A click on the first card takes one stick: the front stick of the fourth board
# row shrinks away.
stick() {
  convert "$work/$1.png" -crop "60x60+$((cx + stick_left[0] + 20))+$((cy + row_top[3] + 20))" +repage "$work/$2.png"
}
stick shown stick-before
xdotool mousemove $((cx + card_x[1])) $((cy + card_y))
sleep 0.3
xdotool click 1
sleep 1
import -window "$weston_window" "$work/picked.png"
stick picked stick-after
gone=$(compare -metric AE -fuzz 4% "$work/stick-before.png" "$work/stick-after.png" null: 2>&1 || true)
((gone > 60 * 60 / 4)) || fail "a click on the first card took no stick ($gone pixels changed, see $work/picked.png)"

# The frame goes to the compositor in shared memory: no EGL, GL driver or
# compiler of one is loaded for it.
gl=$(grep -oE '/[^ ]*(libEGL|libGL|_dri\.so|libLLVM)[^ ]*' "/proc/$program_pid/maps" | sort -u || true)
[[ -z "$gl" ]] || fail "the game loaded a GL stack to show its frame:"$'\n'"$gl"

# The close box is the last of the title bar's buttons, above the client area's
# top right corner.
xdotool mousemove $((cx + width - 17)) $((cy - 12))
sleep 0.3
xdotool click 1
for _ in $(seq 50); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the close box did not end the game (see $work/picked.png)"
status=0
wait "$program_pid" || status=$?
program_pid=
[[ $status -eq 0 ]] || fail "the game exited with $status after the close box: $(cat "$work/err.txt")"
[[ ! -s "$work/err.txt" ]] || fail "the game wrote to stderr: $(cat "$work/err.txt")"

# Under a resource limit the start cannot live with, one line names the limit: the
# shared memory of the window and its title bar sized past a file's limit would end
# the game by SIGXFSZ; too few open files fail the compositor's connection.
limits=("-f 100" "-n 8")
# In the sanitizer build, UBSan's check of an object's type opens a pipe of its own,
# which too few open files deny: the open files' limit is left out there.
if [[ $(nm -D "$program" 2>/dev/null) == *__ubsan_handle_dynamic_type_cache_miss* ]]; then
  limits=("-f 100")
  echo "ulimit -n: skipped in the sanitizer build (UBSan's type check needs a pipe the limit denies)"
fi
for limit in "${limits[@]}"; do
  status=0
  (
    ulimit $limit
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} exec timeout 20 env -u DISPLAY "$program"
  ) >"$work/out.txt" 2>"$work/err.txt" || status=$?
  [[ $status -eq 1 && $(wc -l <"$work/err.txt") -eq 1 ]] && grep -qF "(ulimit ${limit% *}: ${limit#* }" "$work/err.txt" ||
    fail "under ulimit $limit the game exited with $status and said:"$'\n'"$(cat "$work/err.txt")"
  echo "ulimit $limit: $(cat "$work/err.txt")"
done

# Keys: the fixture's "Press me" has the focus; Enter presses it.
program_start env -u DISPLAY "$fixture"
read -r fx fy < <(weston_find_client 320 200)
xdotool mousemove $((fx + 4)) $((fy + 4))
sleep 0.3
xdotool click 1 key Return
for _ in $(seq 50); do
  grep -q pressed "$work/out.txt" && break
  sleep 0.1
done
grep -q pressed "$work/out.txt" || fail "Enter reached no button on Wayland: $(cat "$work/out.txt" "$work/err.txt")"

# sigterm_ends_fixture WHEN SAID: SIGTERM to the fixture while the compositor is
# stopped ends it within a second (SDL is kept in a round trip that no signal
# breaks), with status 1 and the one line SAID. The compositor stays stopped.
sigterm_ends_fixture() {
  local when=$1 said=$2 start took status=0
  start=$(date +%s%N)
  kill -TERM "$program_pid"
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.05
  done
  took=$((($(date +%s%N) - start) / 1000000))
  if kill -0 "$program_pid" 2>/dev/null; then
    kill -KILL "$program_pid"
    kill -CONT "$weston_pid"
    fail "SIGTERM did not end the fixture in 5 s $when"
  fi
  wait "$program_pid" || status=$?
  program_pid=
  if ((took >= 1800)) || [[ $status -ne 1 || "$(cat "$work/err.txt")" != "$said" ]]; then
    kill -CONT "$weston_pid"
    fail "SIGTERM $when: $took ms, status $status, and:"$'\n'"$(cat "$work/err.txt")"
  fi
  echo "SIGTERM $when: the fixture ended in $took ms"
}

# A stopped compositor does not hold the end up, while the fixture plays ...
weston_pid=${helper_pids[-1]}
kill -STOP "$weston_pid"
xdotool mousemove $((fx + 40)) $((fy + 40))
sleep 0.5
sigterm_ends_fixture "while the compositor was stopped" \
  "toolkit_window_fixture: the compositor did not let the game end within a second (WAYLAND_DISPLAY=$WAYLAND_DISPLAY); ended without it"
# ... nor as it starts, while SDL waits in its first round trip.
program_start env -u DISPLAY "$fixture"
sleep 1
sigterm_ends_fixture "as it started with the compositor stopped" \
  "toolkit_window_fixture: the desktop did not let the game end within a second (WAYLAND_DISPLAY=$WAYLAND_DISPLAY); ended without it"
kill -CONT "$weston_pid"

# The compositor goes away: one line, status 1. It goes once the fixture plays (its
# button answers Enter), not while its window is still being opened.
program_start env -u DISPLAY "$fixture"
read -r fx fy < <(weston_find_client 320 200)
xdotool mousemove $((fx + 4)) $((fy + 4))
sleep 0.3
xdotool click 1 key Return
wait_until 5 "the fixture's button to answer Enter before its compositor goes" grep -q pressed "$work/out.txt"
kill "${helper_pids[@]}"
timeout 20 tail --pid="$program_pid" -f /dev/null || fail "the fixture outlived its compositor"
status=0
wait "$program_pid" || status=$?
program_pid=
[[ $status -eq 1 ]] || fail "the fixture exited with $status when its compositor went, expected 1"
[[ "$(cat "$work/err.txt")" == "toolkit_window_fixture: lost the connection to the display (WAYLAND_DISPLAY=$WAYLAND_DISPLAY)" ]] ||
  fail "the lost compositor was told as:"$'\n'"$(cat "$work/err.txt")"
echo "wayland test passed: window at $cx,$cy of weston's output"
