#!/usr/bin/env bash
# Started with its standard streams closed and no fonts, so that the first thing
# it writes (the missing faces) goes to descriptor 2: that is /dev/null, not the
# X connection, and the game answers a close request (as from a close box) and
# ends.
# Usage: closed_streams_test.sh PROGRAM CLOSE_REQUEST WORKDIR
set -euo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
close_request=$2
work=$3
xvfb_start "$work"
fonts_hide "$work"

# closed_run WHAT: starts the game with the streams that WHAT names closed
# ("0 1 2", or "0 2" as in "quillock <&- 2>&-"), checks them, closes the window.
closed_run() {
  local fd target
  case $1 in
    "0 1 2") without_fonts "$program" <&- >&- 2>&- & ;;
    "0 2") without_fonts "$program" <&- >"$work/out.txt" 2>&- & ;;
  esac
  program_pid=$!
  id=$(window_wait Quillock)
  for fd in $1; do
    target=$(readlink "/proc/$program_pid/fd/$fd" || echo closed)
    [[ $target == /dev/null ]] || fail "with descriptors $1 closed, descriptor $fd of the game is $target, not /dev/null"
  done

  "$close_request" "$id"
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    kill -KILL "$program_pid"
    fail "with descriptors $1 closed, the game did not end within 10 s of the close request: it stopped answering"
  fi
  local status=0
  wait "$program_pid" || status=$?
  program_pid=
  [[ $status -eq 0 ]] || fail "with descriptors $1 closed, the game exited with $status after the close request"
}

closed_run "0 1 2"
closed_run "0 2"
[[ ! -s $work/out.txt ]] || fail "the game wrote to its standard output: $(cat "$work/out.txt")"
echo "closed streams test passed"
