#!/usr/bin/env bash
# Runs the game and its timer floor (bench/floor_timers.c: the game's window, first
# frame and idle timers, with plain fills) alternately on X11 (a bare Xvfb) and on
# Wayland (Weston nested in Xvfb, its output at scale 1 and 2), at scale 1 and 2
# each, and prints for each its peak RSS in MiB (/usr/bin/time -v) and its idle CPU
# as a share of one core over an idle spell (the scheduler's counters), after a
# settling time, untouched (the pointer off the window), as min / median over the
# runs; then the game's ratio to the floor on the same desktop at the same scale,
# and Wayland's ratio to X11. On Wayland the floor shows its frame as the game does,
# in a shared-memory buffer of its own on SDL's bare surface, with SDL's title bar.
# Each run has its own servers.
#
# Usage: bench/desktops.sh [--runs N] [--settle S] [--idle S] [BUILD_DIR]
#   --runs    runs of each program on each desktop (default 1)
#   --settle  seconds from the start to the idle spell (default 8)
#   --idle    length of the idle spell in seconds (default 60)
# Needs Xvfb, weston, xdotool, GNU time (the time package) and the floor built:
# cmake --build BUILD_DIR --target floor
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

runs=1
settle=8
idle=60
while [[ $# -gt 0 ]]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    -h | --help) sed -n '2,18p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
build=${1:-$root/build}
game=$build/quillock
floor=$build/bench/floor_timers
for f in "$game" "$floor"; do
  [[ -x $f ]] || { echo "desktops.sh: $f is missing; build it with: cmake --build $build --target floor" >&2; exit 1; }
done
for tool in Xvfb weston xdotool /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "desktops.sh: $tool is missing" >&2; exit 1; }
done

runtime_dir=${XDG_RUNTIME_DIR:-}
work=$(mktemp -d)
pids=()
stop_servers() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
cleanup() {
  stop_servers
  rm -rf "$work"
}
trap cleanup EXIT

# measure NAME DESKTOP SCALE WHO: DESKTOP is x11, or wayland-N for an output of
# scale N; WHO is game or floor.
measure() {
  local name=$1 desktop=$2 scale=$3 who=$4 run
  local program=$game
  [[ $who == floor ]] && program=$floor
  run=$(mktemp -d "$work/run.XXXX")
  # -noreset: else the server starts afresh when xdotool leaves, and drops weston
  # if it connects just then.
  Xvfb -displayfd 3 -noreset -screen 0 2600x1800x24 -nolisten tcp 3>"$run/display" 2>"$run/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do
    [[ -s $run/display ]] && break
    sleep 0.1
  done
  [[ -s $run/display ]] || { echo "desktops.sh: Xvfb did not start: $(cat "$run/xvfb.log")" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$run/display")"
  xdotool mousemove 2599 1799
  local env=(env QUILLOCK_SCALE="$scale")
  if [[ -n $runtime_dir ]]; then export XDG_RUNTIME_DIR=$runtime_dir; else unset XDG_RUNTIME_DIR; fi
  if [[ $desktop == wayland-* ]]; then
    export XDG_RUNTIME_DIR=$run/runtime
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    printf '[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\nanimation=none\nstartup-animation=none\n' >"$run/weston.ini"
    weston --config="$run/weston.ini" --backend=x11-backend.so --socket=bench --width=1100 --height=800 \
      --scale="${desktop#wayland-}" >"$run/weston.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
      [[ -S $XDG_RUNTIME_DIR/bench ]] && break
      sleep 0.1
    done
    [[ -S $XDG_RUNTIME_DIR/bench ]] || { echo "desktops.sh: weston did not start: $(cat "$run/weston.log")" >&2; exit 1; }
    sleep 1
    env=(env -u DISPLAY WAYLAND_DISPLAY=bench QUILLOCK_SCALE="$scale")
  fi
  "${env[@]}" /usr/bin/time -v -o "$run/time.txt" "$program" >"$run/out.txt" 2>"$run/err.txt" &
  local timer=$!
  local pid=
  for _ in $(seq 50); do
    pid=$(pgrep -P "$timer" | head -n1 || true)
    [[ -n $pid ]] && break
    sleep 0.1
  done
  [[ -n $pid ]] || { echo "desktops.sh: $name did not start" >&2; exit 1; }
  sleep "$settle"
  # CPU time in nanoseconds, from the scheduler's counters of every thread.
  local ns0 ns1 t0 t1
  ns0=$(cat /proc/"$pid"/task/*/schedstat | awk '{ s += $1 } END { print s }')
  t0=$(date +%s.%N)
  sleep "$idle"
  ns1=$(cat /proc/"$pid"/task/*/schedstat | awk '{ s += $1 } END { print s }')
  t1=$(date +%s.%N)
  kill -TERM "$pid"
  wait "$timer" || true
  stop_servers
  local rss cpu
  rss=$(awk -F: '/Maximum resident/ { gsub(/ /, "", $2); print $2 }' "$run/time.txt")
  cpu=$(awk -v a="$ns0" -v b="$ns1" -v s="$t0" -v e="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 / (e - s) * 100 }')
  echo "$name|$who $rss $cpu" >>"$work/results"
  printf '.' >&2
}

desktops=("X11, scale 1|x11|1" "X11, scale 2|x11|2" "Weston 1x, scale 1|wayland-1|1" "Weston 2x, scale 2|wayland-2|2"
  "Weston 1x, scale 2|wayland-1|2")
echo "desktops.sh: $runs runs, settle $settle s, idle $idle s, $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= runs; r++)); do
  for d in "${desktops[@]}"; do
    IFS='|' read -r name desktop scale <<<"$d"
    measure "$name" "$desktop" "$scale" game
    measure "$name" "$desktop" "$scale" floor
  done
done
echo >&2
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
names=$(printf '%s\n' "${desktops[@]}" | cut -d'|' -f1 | paste -sd'|')
awk -v names="$names" '
  {
    key = $1; for (i = 2; i < NF - 1; i++) key = key " " $i
    n[key]++; rss[key, n[key]] = $(NF - 1) / 1024; cpu[key, n[key]] = $NF
  }
  function stat(a, key, which,   c, i, j, t, s) {
    c = n[key]
    for (i = 1; i <= c; i++) s[i] = a[key, i] + 0
    for (i = 2; i <= c; i++) { t = s[i]; for (j = i - 1; j >= 1 && s[j] > t; j--) s[j + 1] = s[j]; s[j + 1] = t }
    if (which == "min") return s[1]
    return c % 2 ? s[(c + 1) / 2] : (s[c / 2] + s[c / 2 + 1]) / 2
  }
  function ratio(a, b) { return b > 0 ? sprintf("%.2fx", a / b) : "-" }
  END {
    split(names, d, "|")
    printf "%-20s %-6s %19s %19s\n", "min / median", "", "peak RSS MiB", "idle CPU %"
    for (i = 1; (x = d[i]) != ""; i++)
      for (w = 1; w <= 2; w++) {
        who = w == 1 ? "game" : "floor"; k = x "|" who
        printf "%-20s %-6s %8.1f / %-8.1f %8.2f / %-8.2f\n", x, who, stat(rss, k, "min"), stat(rss, k, "med"), stat(cpu, k, "min"), stat(cpu, k, "med")
      }
    print "\nthe game against the floor on the same desktop at the same scale (min / median):"
    for (i = 1; (x = d[i]) != ""; i++) {
      g = x "|game"; f = x "|floor"
      printf "  %-20s RSS %s / %s, idle CPU %s / %s\n", x, ratio(stat(rss, g, "min"), stat(rss, f, "min")), ratio(stat(rss, g, "med"), stat(rss, f, "med")), ratio(stat(cpu, g, "min"), stat(cpu, f, "min")), ratio(stat(cpu, g, "med"), stat(cpu, f, "med"))
    }
    print "\nWayland against X11 at the same scale, the game (median peak RSS, idle CPU):"
    for (i = 3; (x = d[i]) != ""; i++) {
      y = (x ~ /scale 1$/) ? "X11, scale 1" : "X11, scale 2"
      printf "  %-20s %s %s\n", x, ratio(stat(rss, x "|game", "med"), stat(rss, y "|game", "med")), ratio(stat(cpu, x "|game", "med"), stat(cpu, y "|game", "med"))
    }
  }' "$work/results"
