#!/usr/bin/env bash
# Runs the game and its floor programs alternately under one Xvfb, at each scale,
# and prints, for each, the time to map its window, the time to its first frame, its
# peak RSS in MiB, its idle CPU and its wakeups, as min and median over the runs, then
# the game's ratio to its floor: the bare window (in C) for time and memory, the timer
# floor for idle CPU. The bare window built as C++ (floor_window_cxx) shows what the
# C++ runtime alone adds. Beside the times, which swing on a shared machine, it counts
# the instructions each program runs to its first frame (one run under callgrind).
#
# Usage: bench/floor.sh [--runs N] [--settle MS] [--idle MS] [--scales LIST] [--no-instructions]
#                       [--also NAME=PROGRAM]... [BUILD_DIR]
#   --runs    runs of each program (default 6)
#   --settle  wait after the first frame before idle is measured (default 6000)
#   --idle    length of the idle measurement (default 6000)
#   --scales  the window scales to measure, e.g. "1" (default "1 2", as QUILLOCK_SCALE)
#   --no-instructions  leave out the callgrind counts (they need valgrind)
#   --also    one more program to run and compare with the floor, e.g. an older build
# Needs the floor target built: cmake --build BUILD_DIR --target floor
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

runs=6
settle=6000
idle=6000
scales="1 2"
count_instructions=1
extra=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    --scales) scales=$2; shift 2 ;;
    --no-instructions) count_instructions=0; shift ;;
    --also) extra+=("$2"); shift 2 ;;
    -h | --help) sed -n '2,19p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
build=${1:-$root/build}
probe=$build/bench/window_probe
for f in "$probe" "$build/bench/floor_window" "$build/bench/floor_window_cxx" "$build/bench/floor_timers" "$build/quillock"; do
  [[ -x $f ]] || { echo "floor.sh: $f is missing; build it with: cmake --build $build --target floor" >&2; exit 1; }
done

programs=("floor_window=$build/bench/floor_window" "floor_timers=$build/bench/floor_timers"
  "floor_window_cxx=$build/bench/floor_window_cxx" "quillock=$build/quillock")
programs+=("${extra[@]}")

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

if ((count_instructions)) && ! command -v valgrind >/dev/null; then
  echo "floor.sh: no valgrind, so no instruction counts (install it, or pass --no-instructions)" >&2
  count_instructions=0
fi

# -noreset: the server would reset whenever its last client leaves, between runs, and
# put the pointer back in the middle. The screen holds the window at scale 2.
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
[[ -s $work/display ]] || { echo "floor.sh: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
# The locale decides which Compose table libX11 reads; keep the caller's, or UTF-8.
export LANG=${LANG:-C.UTF-8}
# Idle means untouched: the pointer Xvfb puts in the middle of the screen would lie
# on the game's cards and light them.
xdotool mousemove 0 0

# Millions of instructions the program runs until it first shows its window's
# pixels: callgrind dumps its counts when the first SDL_UpdateWindowSurface* returns.
instructions() {
  local dir
  dir=$(mktemp -d "$work/callgrind.XXXX")
  valgrind --tool=callgrind --callgrind-out-file="$dir/out.%p" --dump-after='SDL_UpdateWindowSurface*' \
    "$1" >"$dir/log" 2>&1 &
  local pid=$! part=
  for _ in $(seq 1200); do
    part=$(ls "$dir"/out.*.1 2>/dev/null | head -n1)
    [[ -n $part ]] && grep -q '^totals:' "$part" && break
    part=
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [[ -z $part ]]; then
    echo "floor.sh: no callgrind count for $1: $(tail -n3 "$dir/log")" >&2
    echo 0
    return
  fi
  awk '/^totals:/ { printf "%.1f\n", $2 / 1e6; exit }' "$part"
}

measure_scale() {
  local scale=$1 results=$work/results.$1
  export QUILLOCK_SCALE=$scale
  echo
  echo "=== scale $scale: $runs runs each, settle $settle ms, idle $idle ms, LANG=$LANG, $(nproc) CPUs"
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  for ((run = 1; run <= runs; run++)); do
    for entry in "${programs[@]}"; do
      name=${entry%%=*}
      line=$("$probe" --settle "$settle" --idle "$idle" -- "${entry#*=}") ||
        { echo "floor.sh: $name failed in run $run at scale $scale" >&2; exit 1; }
      echo "$name $line" >>"$results"
    done
    printf '.' >&2
  done
  echo >&2
  echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
  : >"$results.instr"
  if ((count_instructions)); then
    for entry in "${programs[@]}"; do
      echo "${entry%%=*} $(instructions "${entry#*=}")" >>"$results.instr"
    done
  fi

  names=$(printf '%s\n' "${programs[@]}" | cut -d= -f1 | paste -sd' ')
  awk -v names="$names" -v scale="$scale" '
    FILENAME == ARGV[1] { instr[$1] = $2; next }
    {
      n = $1; count[n]++
      for (i = 2; i <= NF; i++) { split($i, kv, "="); v[n, kv[1], count[n]] = kv[2] }
    }
    function sorted(n, key, out,   i, j, t, c) {
      c = count[n]
      for (i = 1; i <= c; i++) out[i] = v[n, key, i] + 0
      for (i = 2; i <= c; i++) { t = out[i]; for (j = i - 1; j >= 1 && out[j] > t; j--) out[j + 1] = out[j]; out[j + 1] = t }
      return c
    }
    function minimum(n, key,   s) { sorted(n, key, s); return s[1] }
    function median(n, key,   s, c) { c = sorted(n, key, s); return c % 2 ? s[(c + 1) / 2] : (s[c / 2] + s[c / 2 + 1]) / 2 }
    function ratio(a, b) { return b > 0 ? sprintf("%.2fx", a / b) : "-" }
    function minstr(n) { return (n in instr) && instr[n] > 0 ? sprintf("%9.1f", instr[n]) : sprintf("%9s", "-") }
    BEGIN { split("map_ms frame_ms rss_kb idle_cpu_pct wakeups_per_s", keys, " ") }
    END {
      split(names, order, " ")
      printf "\nscale %s\n%-16s %15s %15s %15s %15s %15s %9s\n", scale, "min / median", "map ms", "first frame ms", "peak RSS MiB", "idle CPU %", "wakeups/s", "instr M"
      for (p = 1; (n = order[p]) != ""; p++) {
        printf "%-16s", n
        for (k = 1; k <= 5; k++) {
          lo = minimum(n, keys[k]); mid = median(n, keys[k])
          if (keys[k] == "rss_kb") { lo /= 1024; mid /= 1024 }
          fmt = keys[k] == "idle_cpu_pct" ? "%7.2f / %-7.2f" : "%7.1f / %-7.1f"
          printf " " fmt, lo, mid
        }
        printf " %s\n", minstr(n)
      }
      printf "\nratio to the floor at scale %s (min / median): map, first frame and peak RSS against\n", scale
      printf "floor_window, idle CPU and wakeups against floor_timers, instructions to the first\n"
      printf "frame against floor_window\n"
      for (p = 3; (n = order[p]) != ""; p++) {
        printf "%-16s", n
        for (k = 1; k <= 5; k++) {
          f = k <= 3 ? "floor_window" : "floor_timers"
          if (n ~ /^floor_/ && k > 3) { printf " %7s / %-7s", "-", "-"; continue }  # a floor without timers
          printf " %7s / %-7s", ratio(minimum(n, keys[k]), minimum(f, keys[k])), ratio(median(n, keys[k]), median(f, keys[k]))
        }
        printf " %9s\n", ratio(instr[n], instr["floor_window"])
      }
    }' "$results.instr" "$results"
}

for scale in $scales; do
  measure_scale "$scale"
done
