#!/usr/bin/env bash
# The compiler keeps the toolkit's layers: a file compiled with a layer's own
# include directories finds the headers of the layers below it, and no header of
# a layer above (the backend from the core, the platform from a desktop's driver).
# Each case is LIBRARY:DIRS:HEADER:finds|misses, DIRS the library's include
# directories joined by commas.
# Usage: include_roots_test.sh CXX WORKDIR CASE...
set -euo pipefail
cxx=$1
work=$2
shift 2
mkdir -p "$work"
status=0
for entry in "$@"; do
  IFS=: read -r library dirs header expect <<<"$entry"
  flags=()
  IFS=, read -ra roots <<<"$dirs"
  for d in "${roots[@]}"; do [[ -n $d ]] && flags+=("-I$d"); done
  probe=$work/$library.cpp
  printf '#include "%s"\n' "$header" >"$probe"
  # A header not found, in GCC's words or Clang's, is a miss; any other error is a fault.
  if "$cxx" -std=c++20 -fsyntax-only "${flags[@]}" "$probe" >"$work/$library.log" 2>&1; then
    found=finds
  elif grep -qF -e "$header: No such file" -e "'$header' file not found" "$work/$library.log"; then
    found=misses
  else
    echo "FAIL: $library, including $header, failed for another reason: $(head -n3 "$work/$library.log")"
    status=1
    continue
  fi
  if [[ $found != "$expect" ]]; then
    echo "FAIL: $library $found $header; it should be that it $expect it"
    status=1
  else
    echo "$library $found $header"
  fi
done
exit $status
