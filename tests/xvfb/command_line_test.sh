#!/usr/bin/env bash
# The command line without any display: --help and --version print and exit 0,
# anything unknown is one line on stderr and exit 2. None of them tries to open
# a window (which, without a display, would end in status 1).
# Usage: command_line_test.sh PROGRAM VERSION
set -uo pipefail
. "$(dirname "$0")/xvfb_lib.sh"

program=$1
version=$2
work=$(mktemp -d)
at_test_end+=('rm -rf "$work"')

# run ARGS...: runs the program with no display; sets status, out and err.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

for flag in --help -h; do
  run "$flag"
  [[ $status -eq 0 ]] || fail "$flag: exit status $status, expected 0 (stderr: $err)"
  [[ -z "$err" ]] || fail "$flag wrote to stderr: $err"
  [[ "$out" == "Usage: quillock "* ]] || fail "$flag: no usage line first: ${out:0:80}"
  for word in Duzedodoza Keys: "1, 2, 3" Tab Enter Escape Environment: DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR SDL_VIDEODRIVER QUILLOCK_SCALE --version; do
    grep -qF -- "$word" <<<"$out" || fail "$flag: the usage says nothing of $word"
  done
  [[ $(wc -L <"$work/out") -le 80 ]] || fail "$flag: a usage line is wider than 80 columns"
done
help=$out
run -h
[[ "$out" == "$help" ]] || fail "-h and --help differ"

for flag in --version -V; do
  run "$flag"
  [[ $status -eq 0 ]] || fail "$flag: exit status $status, expected 0 (stderr: $err)"
  [[ "$out" == "quillock $version" ]] || fail "$flag printed '$out', expected 'quillock $version'"
  [[ -z "$err" ]] || fail "$flag wrote to stderr: $err"
done

# Unknown options and stray arguments, also after a good option.
while IFS='|' read -r args expected; do
  read -ra argv <<<"$args"
  run "${argv[@]}"
  [[ $status -eq 2 ]] || fail "'$args': exit status $status, expected 2 (stderr: $err)"
  [[ -z "$out" ]] || fail "'$args' wrote to stdout: $out"
  [[ $(wc -l <"$work/err") -eq 1 ]] || fail "'$args': stderr was not one line: $err"
  [[ "$err" == "quillock: $expected"* ]] || fail "'$args': stderr was '$err', expected 'quillock: $expected...'"
done <<'CASES'
--bogus|unknown option '--bogus'
-x|unknown option '-x'
--help --fullscreen|unknown option '--fullscreen'
level5|unexpected argument 'level5'
--version extra|unexpected argument 'extra'
CASES

# A usage that cannot be written is an error, not a silent success.
if [[ -w /dev/full ]]; then
  env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help >/dev/full 2>"$work/err"
  status=$?
  [[ $status -eq 1 ]] || fail "--help into a full disk: exit status $status, expected 1"
fi
echo "command line test passed"
