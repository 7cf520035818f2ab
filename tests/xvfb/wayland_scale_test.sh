#!/usr/bin/env bash
# The game on a Wayland output of scale 2 (Weston nested in this test's Xvfb, the
# game started with DISPLAY unset), as the output asks and with QUILLOCK_SCALE=2:
# its own surface attaches only 1952 x 1324 buffers at buffer scale 2 (read from
# WAYLAND_DEBUG), the window is 976 x 662 in the compositor's units (1952 x 1324
# pixels on the output), its pixels are those of the same frame at twice the size
# on X11 (sharp, not a 1x frame enlarged), and a click on a card takes sticks.
# The pointer over the window is shown from pictures at twice the size, at buffer
# scale 2. QUILLOCK_SCALE=2 on an output of scale 1 gives the same buffers, and the
# window keeps its 976 x 662 units there.
# Usage: wayland_scale_test.sh PROGRAM WORKDIR LAYOUT_POINTS
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
work=$2
width=1952
height=1324
# Client coordinates in layout units, from the controls of the real layout.
eval "$("$3")"

xvfb_start "$work" 2600x1800

# The same frame at twice the size on X11: the logo strip left of its two
# buttons, which does not move.
logo="1000x140+$((logo_x * 2))+$((logo_y * 2))"
QUILLOCK_SCALE=2 program_start "$program"
id=$(window_wait Quillock)
window_check_size "$id" $width $height
sleep 0.5
window_shot "$id" "$work/x11.png"
program_stop "game on X11"
convert "$work/x11.png" -crop "$logo" +repage "$work/logo-x11.png"

weston_start 1100x800 2

# buffers_checked RUN: from the protocol log in RUN.log, the one surface that
# committed 1952 x 1324 buffers committed no other buffer, and each at buffer
# scale 2. Prints the number of its commits with a buffer.
buffers_checked() {
  local report
  report=$(awk '
    # A buffer id is used again once destroyed: the latest creation counts.
    /-> wl_shm_pool@[0-9]+\.create_buffer\(/ {
      match($0, /wl_buffer@[0-9]+/); id = substr($0, RSTART, RLENGTH)
      split(substr($0, index($0, "create_buffer(") + 14), f, ", *")
      size[id] = f[3] "x" f[4]
    }
    /-> wl_surface@[0-9]+\.attach\(wl_buffer@/ {
      match($0, /wl_surface@[0-9]+/); s = substr($0, RSTART, RLENGTH)
      match($0, /\(wl_buffer@[0-9]+/); pending[s] = size[substr($0, RSTART + 1, RLENGTH - 1)]
    }
    /-> wl_surface@[0-9]+\.set_buffer_scale\(/ {
      match($0, /wl_surface@[0-9]+/); s = substr($0, RSTART, RLENGTH)
      match($0, /set_buffer_scale\([0-9]+/); scale[s] = substr($0, RSTART + 17, RLENGTH - 17)
    }
    /-> wl_surface@[0-9]+\.commit\(\)/ {
      match($0, /wl_surface@[0-9]+/); s = substr($0, RSTART, RLENGTH)
      if (!(s in pending)) next
      shown[s] = shown[s] " " pending[s] "@" scale[s]; commits[s]++
      if (pending[s] == "'"${width}x${height}"'") game[s] = 1
      delete pending[s]
    }
    END {
      n = 0
      for (s in game) { n++; found = s }
      if (n != 1) { print "error " n " surfaces committed '"${width}x${height}"' buffers"; exit }
      split(shown[found], all, " ")
      for (i in all) if (all[i] != "'"${width}x${height}"'@2") { print "error " found " committed" shown[found]; exit }
      print commits[found]
    }' "$work/$1.log")
  [[ "$report" != error* ]] || fail "$1: ${report#error }"
  echo "$report"
}

# cursors_checked RUN: from the protocol log, every buffer attached to a surface
# the game set as its pointer is at buffer scale 2 and 48 pixels or more (the
# theme's 24 and the link's 32 in the compositor's units, twice over), and three
# or more of them were shown (the arrow, the hand over the cards, the link's).
# Prints them.
cursors_checked() {
  local report
  report=$(awk '
    /-> wl_shm_pool@[0-9]+\.create_buffer\(/ {
      match($0, /wl_buffer@[0-9]+/); id = substr($0, RSTART, RLENGTH)
      split(substr($0, index($0, "create_buffer(") + 14), f, ", *")
      size[id] = f[3] "x" f[4]; w[id] = f[3]
    }
    /-> wl_pointer@[0-9]+\.set_cursor\([0-9]+, wl_surface@/ {
      match($0, /wl_surface@[0-9]+/); cursor[substr($0, RSTART, RLENGTH)] = 1
    }
    /-> wl_surface@[0-9]+\.set_buffer_scale\(/ {
      match($0, /wl_surface@[0-9]+/); s = substr($0, RSTART, RLENGTH)
      match($0, /set_buffer_scale\([0-9]+/); scale[s] = substr($0, RSTART + 17, RLENGTH - 17)
    }
    /-> wl_surface@[0-9]+\.attach\(wl_buffer@/ {
      match($0, /wl_surface@[0-9]+/); s = substr($0, RSTART, RLENGTH)
      match($0, /\(wl_buffer@[0-9]+/); pending[s] = substr($0, RSTART + 1, RLENGTH - 1)
    }
    /-> wl_surface@[0-9]+\.commit\(\)/ {
      match($0, /wl_surface@[0-9]+/); s = substr($0, RSTART, RLENGTH)
      if (!(s in cursor) || !(s in pending)) next
      b = pending[s]; delete pending[s]
      if (scale[s] != 2 || w[b] < 48) { print "error " s " showed a " size[b] " pointer at buffer scale " scale[s]; exit }
      if (!(b in seen)) { seen[b] = 1; shown = shown " " size[b] }
    }
    END {
      n = 0; for (b in seen) n++
      if (n < 3) { print "error only" shown " were shown as the pointer"; exit }
      print substr(shown, 2)
    }' "$work/$1.log")
  [[ "$report" != error* ]] || fail "$1: ${report#error }"
  echo "$report"
}

# run_game RUN [VARIABLE=VALUE...]: the game with its protocol log in RUN.log;
# finds its window on the output and sets cx, cy.
run_game() {
  local run=$1
  shift
  WAYLAND_DEBUG=client program_start env -u DISPLAY "$@" "$program"
  read -r cx cy < <(weston_find_client $width $height)
  ((cy >= 48)) || fail "$run: weston placed the window at $cx,$cy, its title bar off the output"
}

# stop_game RUN: ends the game, which must end cleanly and say nothing of its own.
stop_game() {
  kill -TERM "$program_pid"
  local status=0
  wait "$program_pid" || status=$?
  program_pid=
  cp "$work/err.txt" "$work/$1.log"
  [[ $status -eq 0 ]] || fail "$1: the game exited with $status: $(grep -v '^\[' "$work/$1.log" | head -5)"
  ! grep -q '^quillock:' "$work/$1.log" || fail "$1: the game said: $(grep '^quillock:' "$work/$1.log")"
}

# As the output asks: sharp, and a click on the first card takes a stick.
run_game output
sleep 0.5
import -window "$weston_window" "$work/shown.png"
convert "$work/shown.png" -crop "1000x140+$((cx + logo_x * 2))+$((cy + logo_y * 2))" +repage "$work/logo-shown.png"
diff=$(compare -metric AE "$work/logo-shown.png" "$work/logo-x11.png" null: 2>&1 || true)
[[ "$diff" == "0" ]] || fail "the logo on the scale-2 output differs from the X11 frame at twice the size in $diff pixels (see $work/shown.png)"

stick() {
  convert "$work/$1.png" -crop "120x120+$((cx + (stick_left[0] + 20) * 2))+$((cy + (row_top[3] + 20) * 2))" +repage "$work/$2.png"
}
stick shown stick-before
# The pointer over the board (the arrow), then over a card (the hand).
xdotool mousemove $((cx + (logo_x + 100) * 2)) $((cy + (logo_y + 20) * 2))
sleep 0.3
xdotool mousemove $((cx + card_x[1] * 2)) $((cy + card_y * 2))
sleep 0.3
xdotool click 1
sleep 1
import -window "$weston_window" "$work/picked.png"
stick picked stick-after
gone=$(compare -metric AE -fuzz 4% "$work/stick-before.png" "$work/stick-after.png" null: 2>&1 || true)
((gone > 120 * 120 / 4)) || fail "a click on the first card took no stick ($gone pixels changed, see $work/picked.png)"
# And over the link (its own hand).
xdotool mousemove $((cx + link_x * 2)) $((cy + link_y * 2))
sleep 0.5
import -window "$weston_window" -crop "160x160+$((cx + link_x * 2 - 40))+$((cy + link_y * 2 - 40))" +repage "$work/link-pointer.png"
xdotool mousemove $((screen_w - 1)) $((screen_h - 1))
stop_game output
commits=$(buffers_checked output)
pointers=$(cursors_checked output)

# Asked for: the same buffers, and the window the same size on the output.
run_game asked QUILLOCK_SCALE=2
sleep 0.5
stop_game asked
asked=$(buffers_checked asked)

# Asked for on an output of scale 1: the same buffers, and the window keeps its
# 976 x 662 units, which are pixels there (the compositor reduces the buffers).
kill "${helper_pids[@]}"
wait "${helper_pids[@]}" 2>/dev/null || true
helper_pids=()
weston_start 1100x800
WAYLAND_DEBUG=client program_start env -u DISPLAY QUILLOCK_SCALE=2 "$program"
weston_find_client 976 662 >/dev/null
stop_game asked-1x
reduced=$(buffers_checked asked-1x)
echo "wayland scale test passed: $commits, $asked and $reduced commits of ${width}x${height} buffers at buffer scale 2; pointers $pointers at buffer scale 2"
