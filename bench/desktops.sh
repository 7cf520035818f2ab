#!/usr/bin/env bash
# Runs the game on X11 (a bare Xvfb) and on Wayland (Weston nested in Xvfb, its
# output at scale 1 and 2), at scale 1 and 2 each, and prints for each its peak RSS
# (/usr/bin/time -v) and its idle CPU as a share of one core over an idle spell,
# after a settling time, untouched (the pointer off the window), then Wayland's
# ratios to X11 at the same scale. Each run has its own servers.
#
# Usage: bench/desktops.sh [--settle S] [--idle S] [BUILD_DIR]
#   --settle  seconds from the start to the idle spell (default 8)
#   --idle    length of the idle spell in seconds (default 60)
# Needs Xvfb, weston, xdotool and GNU time (the time package).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

settle=8
idle=60
while [[ $# -gt 0 ]]; do
  case $1 in
    --settle) settle=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    -h | --help) sed -n '2,11p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
build=${1:-$root/build}
program=$build/quillock
[[ -x $program ]] || { echo "desktops.sh: $program is missing; build it first" >&2; exit 1; }
for tool in Xvfb weston xdotool /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "desktops.sh: $tool is missing" >&2; exit 1; }
done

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

# measure NAME DESKTOP SCALE: DESKTOP is x11, or wayland-N for an output of scale N.
measure() {
  local name=$1 desktop=$2 scale=$3 run=$work/$1
  mkdir -p "$run"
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
  local ticks0 ticks1 t0 t1
  ticks0=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  t0=$(date +%s.%N)
  sleep "$idle"
  ticks1=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  t1=$(date +%s.%N)
  kill -TERM "$pid"
  wait "$timer" || true
  stop_servers
  local rss cpu
  rss=$(awk -F: '/Maximum resident/ { gsub(/ /, "", $2); print $2 }' "$run/time.txt")
  cpu=$(awk -v a="$ticks0" -v b="$ticks1" -v s="$t0" -v e="$t1" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%.2f", (b - a) / hz / (e - s) * 100 }')
  printf '%-22s %8.1f MB %7s %%\n' "$name" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')" "$cpu"
  echo "$name $rss $cpu" >>"$work/results"
}

echo "desktops.sh: settle $settle s, idle $idle s, $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-22s %11s %9s\n' "" "peak RSS" "idle CPU"
measure "X11, scale 1" x11 1
measure "X11, scale 2" x11 2
measure "Weston 1x, scale 1" wayland-1 1
measure "Weston 2x, scale 2" wayland-2 2
measure "Weston 1x, scale 2" wayland-1 2
awk '
  { name = $0; sub(/ [0-9]+ [0-9.]+$/, "", name); rss[name] = $(NF - 1); cpu[name] = $NF }
  END {
    print "Wayland against X11 at the same scale (peak RSS, idle CPU):"
    split("Weston 1x, scale 1|Weston 2x, scale 2|Weston 1x, scale 2", w, "|")
    for (i = 1; i <= 3; i++) {
      x = (w[i] ~ /scale 1$/) ? "X11, scale 1" : "X11, scale 2"
      printf "  %-20s %.2fx %.2fx\n", w[i], rss[w[i]] / rss[x], (cpu[x] > 0 ? cpu[w[i]] / cpu[x] : 0)
    }
  }' "$work/results"
