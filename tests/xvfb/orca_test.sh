#!/usr/bin/env bash
# The desktop's screen reader itself speaks a round of the game: Orca, on the
# test's own session and accessibility buses, with speech-dispatcher making the
# sound (to libao's null device), hears Tab, an arrow and the digit 1. Each line is
# checked twice: Orca's debug log says it spoke it, and speech-dispatcher's log
# shows espeak-ng was given it and sound came back.
# Usage: orca_test.sh PROGRAM WORKDIR
set -euo pipefail
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
. "$here/screen_reader_lib.sh"

program=$1
work=$2
unset QUILLOCK_ACCESSIBILITY

xvfb_start "$work"
session_start
speech_start
orca_start
program_start "$program"
id=$(window_wait Quillock)
xdotool windowfocus --sync "$id"
sleep 1
for key in Tab Right 1; do
  xdotool key "$key"
  sleep 1
done
sleep 3 # the computer's pause
program_stop "game with Orca"
orca_stop

said=$(orca_said)
echo "orca said: $(tr '\n' '|' <<<"$said")"
lines=("Take 1 stick push button." "Take 2 sticks push button." "You take 1. 6 sticks left. The computer's move."
  "The computer takes 1. 5 sticks left. Your move.")
for line in "${lines[@]}"; do
  grep -qxF "$line" <<<"$said" || fail "Orca did not say \"$line\"; it said: $(tr '\n' '|' <<<"$said")"
done
speech_check "Screen reader on." "${lines[@]}"
echo "speech made: $(speech_made | tr '\t\n' ' |')"
echo "orca test passed"
