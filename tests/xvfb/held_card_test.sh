#!/usr/bin/env bash
# A press held on a card in the real window under Xvfb, while the keyboard makes
# a pick that hides the card: at level 1 the player takes one (the computer one,
# five left), holds the left button on card 3, presses Tab three times and Space
# ("3": two left, the computer takes one, its pause begins with one left and
# every card hidden), and lets go over the empty card-3 place. The release picks
# nothing: after the pause one stick is left and the round goes on. Then the
# digit keys of the keypad and of the main row pick, and the keypad's End and
# PgDn (NumLock off) do not.
# Usage: held_card_test.sh PROGRAM WORKDIR LAYOUT_POINTS
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"
. "$(dirname "$0")/board_lib.sh"

board_start "$@"

sleep 1.5
point "${card_x[1]}" $card_y
sleep 0.2
xdotool click 1
sleep 2.8 # the computer's pause, then its stick shrinks away
# Two sticks are gone: the first place shows the row's bare background.
shot five
cut five empty 0
[[ $(gone_columns five) == 01 ]] || fail "five sticks should be left (see $work/five.png)"

point "${card_x[3]}" $card_y
sleep 0.2
xdotool mousedown 1
sleep 0.2
xdotool key Tab Tab Tab space
sleep 0.3
point $((card_x[3] + 5)) $card_y
sleep 0.2
xdotool mouseup 1
sleep 3

gone=$(gone_columns after)
[[ $gone == 012345 ]] || fail "one stick should be left, the round going on; gone: '$gone' (see $work/after.png)"

# NumLock is off (xdotool sends the keypad's 1 below with NumLock held on for it
# alone, so this comes first): the keypad's 1 and 3 are End and PgDn, which take
# nothing.
xdotool key KP_End KP_Next
sleep 0.5
gone=$(gone_columns numlock_off)
[[ $gone == 012345 ]] || fail "End and PgDn of the keypad (NumLock off) should take nothing; gone: '$gone' (see $work/numlock_off.png)"

# The digit keys pick too, from the keypad and from the main row: 1 on the keypad
# takes the last stick (a lost round, seven sticks again), then 1 on the main row
# takes one of them (the computer one).
xdotool key KP_1
sleep 1
gone=$(gone_columns lost)
[[ -z $gone ]] || fail "keypad 1 should have taken the last stick; gone: '$gone' (see $work/lost.png)"
xdotool key 1
sleep 3
gone=$(gone_columns digit)
[[ $gone == 01 ]] || fail "the key 1 should have left five sticks; gone: '$gone' (see $work/digit.png)"

program_stop program
echo "held card test passed"
