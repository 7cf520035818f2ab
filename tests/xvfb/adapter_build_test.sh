#!/usr/bin/env bash
# The screen readers' module must be of the game's own build: beside a module of
# another build, the game asked for accessibility says so in one line, calls
# nothing of it, and plays on; beside its own, it says nothing.
# Usage: adapter_build_test.sh PROGRAM STRANGER_MODULE WORKDIR
set -euo pipefail
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
. "$here/screen_reader_lib.sh"

program=$1
stranger=$2
work=$3
unset QUILLOCK_ACCESSIBILITY

xvfb_start "$work"
session_start

# The game in a folder of its own, the stranger beside it where it looks first.
mkdir -p "$work/game"
cp "$program" "$work/game/quillock"
cp "$stranger" "$work/game/quillock-atk.so"
program_start env QUILLOCK_ACCESSIBILITY=1 "$work/game/quillock"
id=$(window_wait Quillock)
sleep 1
kill -0 "$program_pid" 2>/dev/null || fail "the game ended beside a module of another build: $(cat "$work/err.txt")"
program_stop "game beside a module of another build"
[[ $(wc -l <"$work/err.txt") -eq 1 ]] && grep -q 'quillock-atk.so is of another build (0.9-stranger; ' "$work/err.txt" ||
  fail "beside a module of another build the game should say so in one line, it wrote: $(cat "$work/err.txt")"
echo "stranger: $(cat "$work/err.txt")"

# Its own module beside it: started, and not a word.
cp "$(dirname "$program")/quillock-atk.so" "$work/game/quillock-atk.so"
program_start env QUILLOCK_ACCESSIBILITY=1 "$work/game/quillock"
id=$(window_wait Quillock)
sleep 1
grep -q 'quillock-atk\.so' "/proc/$program_pid/maps" || fail "the game did not load its own module"
program_stop "game beside its own module"
[[ ! -s "$work/err.txt" ]] || fail "beside its own module the game wrote: $(cat "$work/err.txt")"
echo "own: the module started, nothing said"
echo "adapter build test passed"
