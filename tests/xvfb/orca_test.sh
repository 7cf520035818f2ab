#!/usr/bin/env bash
# The desktop's screen reader itself speaks a round of the game: Orca, on the
# test's own session and accessibility buses, with speech-dispatcher making the
# sound (to libao's null device), runs before the game starts and speaks the
# window, its focused button and the status as it opens; then hears Tab, its own
# Where Am I (KP_Enter), title and status bar (Insert+KP_Enter, once and twice)
# and flat review (KP_Subtract, KP_Up) keys, which take no stick, an arrow, the
# digit 1, and the link's menu by its action and Return. Each line is checked
# twice: Orca's debug log says it spoke it, and speech-dispatcher's log shows
# espeak-ng was given it and sound came back.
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
# Insert+KP_Enter twice: the title, and on the second press the status bar.
for keys in Tab KP_Enter "Insert+KP_Enter Insert+KP_Enter" KP_Subtract KP_Up KP_Subtract Right 1; do
  # shellcheck disable=SC2086 # a double press is two keys
  xdotool key --delay 150 $keys
  sleep 1
done
sleep 3 # the computer's pause
# The link's menu, opened as a screen reader opens it, comes with Copy focused;
# Return chooses it, and the focus goes back to the card button.
/usr/bin/python3 "$here/reader_session_probe.py" open-menu || fail "the link's menu would not open"
sleep 1.5
xdotool key Return
sleep 1.5
# In order: the window as it opens; Tab; Where Am I, which says the focused
# button again; the title, then the status bar; flat review in, a line up in it
# (which moves no focus of the game's) and out; the arrow; the take; the answer;
# the menu's item; the focus back.
lines=("Quillock frame." "New Game push button." "Level 1. 7 sticks left. Your move."
  "Take 1 stick push button." "Take 1 stick push button." "Quillock"
  "Level 1. 7 sticks left. Your move. statusbar." "Entering flat review."
  "Take 2 sticks push button." "You take 1. 6 sticks left. The computer's move."
  "The computer takes 1. 5 sticks left. Your move." "Copy." "Take 1 stick push button.")
# Spoken first, from speech-dispatcher's log as it goes: where speech hangs, Orca
# may hang with it and never write out its own log.
speech_check "Screen reader on." "${lines[@]}"
orca_stop
program_stop "game with Orca"

said=$(orca_said)
echo "orca said: $(tr '\n' '|' <<<"$said")"
mapfile -t spoken <<<"$said"
at=0
for line in "${lines[@]}"; do
  while ((at < ${#spoken[@]})) && [[ ${spoken[at]} != "$line" ]]; do at=$((at + 1)); done
  ((at < ${#spoken[@]})) || fail "Orca did not say \"$line\" after what came before it; it said: $(tr '\n' '|' <<<"$said")"
  at=$((at + 1))
done
# Orca's own keys never reached the game: the digit took the only stick.
[[ $(grep -cF "You take" <<<"$said") -eq 1 ]] ||
  fail "a key of Orca's took sticks in the game; Orca said: $(tr '\n' '|' <<<"$said")"
echo "speech made: $(speech_made | tr '\t\n' ' |')"
echo "orca test passed"
