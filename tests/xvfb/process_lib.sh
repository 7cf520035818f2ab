# shellcheck shell=bash
# Finding and ending processes, for the tests and for scripts/test.sh. Each tool
# is called through `command`, past any function of the same name that a test
# defines (a test's own "cut", say), as these also run from the test's exit trap.

# status_field PID FIELD: one field of /proc/PID/status ("State", "PPid").
status_field() {
  local key value
  while read -r key value; do
    if [[ $key == "$2:" ]]; then
      echo "${value%% *}"
      return 0
    fi
  done <"/proc/$1/status"
}

# process_name PID: "PID name (command line)", to name a process in a message.
process_name() {
  local cmd comm="?"
  cmd=$(command tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null) || true
  read -r comm <"/proc/$1/comm" 2>/dev/null || true
  cmd=${cmd% }
  echo "$1 $comm (${cmd:0:160})"
}

# process_gone PID: the process has ended (a zombie has ended too: it only waits
# for its parent to read its status).
process_gone() {
  local state
  state=$(status_field "$1" State 2>/dev/null) || return 0
  [[ -z $state || $state == Z ]]
}

# processes_end PID...: SIGTERM to each, and SIGKILL to any still there after a
# short grace, for those that ignore SIGTERM or hang in their way out. Prints
# those that would not end even then.
processes_end() {
  local pid left=()
  (($# > 0)) || return 0
  kill -TERM "$@" 2>/dev/null || true
  for _ in {1..30}; do
    left=()
    for pid in "$@"; do process_gone "$pid" || left+=("$pid"); done
    ((${#left[@]} > 0)) || return 0
    command sleep 0.1
  done
  kill -KILL "${left[@]}" 2>/dev/null || true
  for _ in {1..20}; do
    local still=()
    for pid in "${left[@]}"; do process_gone "$pid" || still+=("$pid"); done
    ((${#still[@]} > 0)) || return 0
    command sleep 0.1
  done
  for pid in "${still[@]}"; do process_name "$pid"; done
}

# marked_processes NAME=VALUE: the pids of the running processes whose
# environment holds exactly that entry, but this shell and its ancestors.
marked_processes() {
  local pid file ancestors=" " p=$$
  while [[ -n $p && $p != 0 ]]; do
    ancestors+="$p "
    p=$(status_field "$p" PPid 2>/dev/null) || break
  done
  ancestors+="$BASHPID "
  while read -r file; do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [[ $ancestors == *" $pid "* ]] && continue
    process_gone "$pid" && continue
    # Seen again, for the short-lived readers of this very search.
    command grep -qszxF "$1" "/proc/$pid/environ" && echo "$pid"
  done < <(command grep -lszxF "$1" /proc/[0-9]*/environ)
}
