#!/usr/bin/env bash
# Starts the game many times on Wayland (Weston nested in an Xvfb of its own, its
# GL renderer and its pixman renderer, output scale 1 and 2) and reads back the
# output every few milliseconds from each start (tests/xvfb/OutputFrames.cpp): the
# first frame in which the window shows and the frames of its first moments. Prints
# each start's line and, for each renderer and scale, how many first frames were the
# whole board, black, or drawn in part, and in how many the title bar was sharp.
#
# Usage: bench/wayland_first_frames.sh [--starts N] [--renderers "gl pixman"] [--scales "1 2"] [BUILD_DIR]
# Needs Xvfb, weston, xdotool, ImageMagick and the probe built:
# cmake --build BUILD_DIR --target output_frames quillock
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

starts=30
renderers="gl pixman"
scales="1 2"
while [[ $# -gt 0 ]]; do
  case $1 in
    --starts) starts=$2; shift 2 ;;
    --renderers) renderers=$2; shift 2 ;;
    --scales) scales=$2; shift 2 ;;
    -h | --help) sed -n '2,11p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
build=$(cd "${1:-$root/build}" && pwd)
program=$build/quillock
probe=$build/tests/xvfb/output_frames
[[ -x "$program" && -x "$probe" ]] || { echo "build $program and $probe first" >&2; exit 1; }

# The real-window tests' time limit is not this script's.
export QUILLOCK_TEST_LIMIT=${QUILLOCK_TEST_LIMIT:-100000}
. "$root/tests/xvfb/xvfb_lib.sh"
summary=()
for renderer in $renderers; do
  for scale in $scales; do
    work=$(mktemp -d)
    xvfb_start "$work" 2600x2000
    args=()
    [[ "$renderer" == pixman ]] && args=(--use-pixman)
    weston_start 1200x900 "$scale" "${args[@]}"
    whole=0 black=0 partial=0 sharp=0 unseen=0 other=0
    for i in $(seq "$starts"); do
      status=0
      line=$("$probe" "$weston_window" 204060 $((976 * scale)) $((662 * scale)) $((24 * scale)) 0.5 \
        "$work/start-$i" -- "$program" 2>&1) || status=$?
      line=${line##*$'\n'}
      echo "$renderer, scale $scale, start $i: $line"
      case $line in
        *": picture"*) whole=$((whole + 1)) ;;
        *": BLACK"*) black=$((black + 1)) ;;
        *": PARTIAL"*) partial=$((partial + 1)) ;;
        *) other=$((other + 1)) ;;
      esac
      [[ "$line" == *"title bar sharp"* ]] && sharp=$((sharp + 1))
      [[ "$line" == *"title bar unseen"* ]] && unseen=$((unseen + 1))
    done
    summary+=("$renderer, scale $scale: of $starts starts $whole whole, $black black, $partial partial, $other unread; title bar sharp in $sharp ($unseen off the output)")
    xvfb_stop
    rm -rf "$work"
  done
done
printf '%s\n' "${summary[@]}"
