#!/usr/bin/env bash
# A click made while the program is stopped, in the real window under Xvfb: at
# level 1 the player takes one (the computer one, five left, its pause running),
# the program is stopped (SIGSTOP) past the end of the pause, and meanwhile the
# player clicks the dimmed card-3 place. Once it runs again the click meets the
# board it was aimed at: nothing is picked, and five sticks stay.
# Usage: stopped_click_test.sh PROGRAM WORKDIR LAYOUT_POINTS
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"
. "$(dirname "$0")/board_lib.sh"

board_start "$@"

sleep 1.5
point "${card_x[1]}" $card_y
sleep 0.2
xdotool click 1
sleep 0.3 # in the computer's pause
kill -STOP "$program_pid"
point "${card_x[3]}" $card_y
xdotool click 1
sleep 2.5 # the pause would have ended by now
kill -CONT "$program_pid"
sleep 1.5 # the computer's sticks shrink away

shot after
cut after empty 0
gone=$(gone_columns after)
[[ $gone == 01 ]] || fail "five sticks should be left; gone: '$gone' (see $work/after.png)"

program_stop program
echo "stopped click test passed"
