# shellcheck shell=bash
# Finding and ending processes, for the tests and for scripts/test.sh.

# process_name PID: "PID name (command line)", to name a process in a message.
process_name() {
  local cmd
  cmd=$(tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null | cut -c1-160) || true
  echo "$1 $(cat "/proc/$1/comm" 2>/dev/null || echo '?') (${cmd% })"
}

# process_gone PID: the process has ended (a zombie has ended too: it only waits
# for its parent to read its status).
process_gone() {
  local state
  state=$(awk '/^State:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 0
  [[ -z $state || $state == Z ]]
}

# processes_end PID...: SIGTERM to each, and SIGKILL to any still there after a
# short grace, for those that ignore SIGTERM or hang in their way out. Prints
# those that would not end even then.
processes_end() {
  local pid left=()
  (($# > 0)) || return 0
  kill -TERM "$@" 2>/dev/null || true
  for _ in $(seq 30); do
    left=()
    for pid in "$@"; do process_gone "$pid" || left+=("$pid"); done
    ((${#left[@]} > 0)) || return 0
    sleep 0.1
  done
  kill -KILL "${left[@]}" 2>/dev/null || true
  for _ in $(seq 20); do
    local still=()
    for pid in "${left[@]}"; do process_gone "$pid" || still+=("$pid"); done
    ((${#still[@]} > 0)) || return 0
    sleep 0.1
  done
  for pid in "${still[@]}"; do process_name "$pid"; done
}

# marked_processes NAME=VALUE: the pids of the running processes whose
# environment holds exactly that entry, but this shell and its ancestors.
marked_processes() {
  local pid ancestors=" " p=$$
  while [[ -n $p && $p != 0 ]]; do
    ancestors+="$p "
    p=$(awk '/^PPid:/ { print $2 }' "/proc/$p/status" 2>/dev/null)
  done
  ancestors+="$BASHPID "
  for pid in $(grep -lszxF "$1" /proc/[0-9]*/environ | cut -d/ -f3); do
    [[ $ancestors == *" $pid "* ]] && continue
    process_gone "$pid" && continue
    # Seen again, for the short-lived readers of this very search.
    grep -qszxF "$1" "/proc/$pid/environ" && echo "$pid"
  done
}
