# shellcheck shell=bash disable=SC2154
# A desktop session of the test's own for screen readers, sourced after
# xvfb_lib.sh and once xvfb_start has run:
#   session_start   a session bus and the accessibility bus on it
#   speech_start    speech-dispatcher with espeak-ng, its sound to libao's null
#                   device, so that speech is made on a machine without sound
#   orca_start      Orca, in a process namespace of its own where the system
#                   allows one, else skipped (exit 77) beside another Orca
#   orca_stop       Orca ended, its debug log written out
#   orca_said       what Orca's log says it spoke, one line each
#   speech_check    that each given line was spoken: espeak-ng was given it and
#                   sound came back for it, from speech-dispatcher's own log
# Nothing of it depends on the machine's or the user's session: every bus, every
# folder and every setting is the test's.

# session_start: a session bus of the test's own, and the accessibility bus on it;
# the desktop's settings are kept in memory, so the accessibility bus's launcher
# and Orca read and write none of the user's.
session_start() {
  local bus="$XDG_RUNTIME_DIR/bus" launcher=/usr/libexec/at-spi-bus-launcher
  [[ -x $launcher ]] || fail "no $launcher: install at-spi2-core"
  export GSETTINGS_BACKEND=memory
  helper_start session-bus dbus-daemon --session --nofork --address="unix:path=$bus"
  wait_until 10 "the test's session bus at $bus (dbus-daemon)" test -S "$bus"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$bus"
  helper_start a11y-bus "$launcher" --launch-immediately
  wait_until 10 "the accessibility bus (org.a11y.Bus on the test's session bus, from $launcher)" bus_has_name org.a11y.Bus
}

# bus_has_name NAME: someone owns NAME on the session bus.
bus_has_name() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:"$1" 2>/dev/null | grep -q 'boolean true'
}

# speech_start: speech-dispatcher with a configuration of the test's own: espeak-ng
# makes the sound and libao's null device takes it, whatever sound the machine has
# or lacks, and its log keeps every message and every buffer of sound. It runs as
# one process of the test's (no daemon), on a socket in the test's runtime folder,
# which is where Orca's speech library looks first; a second one is never spawned.
speech_start() {
  command -v speech-dispatcher >/dev/null || fail "speech-dispatcher is not installed (scripts/install-deps.sh installs it)"
  local conf="$XDG_CONFIG_HOME/speech-dispatcher" module=/etc/speech-dispatcher/modules/espeak-ng.conf
  [[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ]] ||
    fail "no espeak-ng module for speech-dispatcher (package speech-dispatcher-espeak-ng)"
  speech_log_dir="$xvfb_work/speech"
  speech_log="$speech_log_dir/speech-dispatcher.log"
  mkdir -p "$conf" "$speech_log_dir"
  [[ -f $module ]] || module=
  cat >"$conf/speechd.conf" <<EOF
LogLevel 5
LogDir "$speech_log_dir"
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "$module"
DefaultModule espeak-ng
DefaultLanguage "en"
DisableAutoSpawn
EOF
  printf 'default_driver=null\n' >"$HOME/.libao"
  local socket="$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock"
  mkdir -p "${socket%/*}"
  chmod 700 "${socket%/*}"
  helper_start speech-dispatcher speech-dispatcher --run-single --timeout 0 --config-dir "$conf" \
    --communication-method unix_socket --socket-path "$socket"
  speech_pid=${helper_pids[-1]}
  wait_until 20 "speech-dispatcher to wait for clients on $socket" speech_ready "$socket"
  export SPEECHD_ADDRESS="unix_socket:$socket"
}

speech_ready() {
  server_alive "$speech_pid" || fail "speech-dispatcher ended at its start: $(server_log speech-dispatcher)$(speech_log_tail)"
  [[ -S $1 ]] && grep -q 'waiting for clients' "$speech_log" 2>/dev/null
}

speech_log_tail() {
  [[ -s $speech_log ]] && printf '\n--- the last lines of %s ---\n%s' "$speech_log" "$(grep -v 'output module over socket' "$speech_log" | tail -n 20)"
}

# speech_made: what espeak-ng was given to say, one message a line: the number of
# sound samples that came back for it, the text, and its words alone (lower case,
# for comparing), each after a tab, from speech-dispatcher's log: the server hands
# each message to the module and plays the sound it returns before it hands over
# the next one.
speech_made() {
  awk '
    function flush() {
      if (!have) return
      words = tolower(text)
      gsub(/[^a-z0-9]+/, " ", words)
      sub(/^ /, "", words)
      sub(/ $/, "", words)
      print samples "\t" text "\t" words
      have = 0
    }
    /Command sent to output module: \|<speak>/ {
      flush()
      text = $0
      sub(/.*Command sent to output module: \|/, "", text)
      sub(/\| \([0-9]*\)$/, "", text)
      gsub(/<[^>]*>/, "", text)
      gsub(/&apos;/, "\047", text); gsub(/&quot;/, "\"", text); gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text)
      gsub(/&amp;/, "\\&", text)
      have = 1; samples = 0
    }
    /speak_queue Sending [0-9]+ samples to audio/ {
      for (i = 1; i <= NF; i++) if ($i == "Sending") samples += $(i + 1)
    }
    END { flush() }
  ' "$speech_log" 2>/dev/null
}

# speech_words TEXT: the words alone, lower case, as speech_made gives them.
speech_words() {
  awk '{ $0 = tolower($0); gsub(/[^a-z0-9]+/, " "); sub(/^ /, ""); sub(/ $/, ""); print }' <<<"$1"
}

# speech_heard LINE: speech-dispatcher has been given LINE (sound or not).
speech_heard() {
  local want words
  want=$(speech_words "$1")
  while IFS=$'\t' read -r _ _ words; do
    [[ " $words " == *" $want "* ]] && return 0
  done < <(speech_made)
  return 1
}

# speech_trouble: what speech-dispatcher's log says went wrong with the sound, if
# anything, after a colon.
speech_trouble() {
  local trouble
  trouble=$(grep -iE 'audio failed|can.t use|output_module_is_speaking error|error' "$speech_log" 2>/dev/null |
    grep -v 'output module over socket' | sed 's/^\[[^]]*\] speechd: *//' | sort -u | head -n 3 | paste -sd ';' -)
  [[ -z $trouble ]] || echo ": $trouble"
}

# speech_check LINE...: each LINE was given to espeak-ng and sound came back for it;
# fails naming the first that was not, and what was said instead.
speech_check() {
  local line want samples words found made
  made=$(speech_made)
  for line in "$@"; do
    want=$(speech_words "$line")
    found=
    while IFS=$'\t' read -r samples _ words; do
      [[ " $words " == *" $want "* ]] || continue
      found=given
      if ((samples > 0)); then
        found=spoken
        break
      fi
    done <<<"$made"
    case $found in
      spoken) ;;
      given) fail "speech-dispatcher was given \"$line\" but no sound came back from espeak-ng for it$(speech_trouble) (see $speech_log)" ;;
      *) fail "speech-dispatcher was never given \"$line\" to speak; it was given: $(cut -f2 <<<"$made" | tr '\n' '|') (see $speech_log)" ;;
    esac
  done
}

# orca_start: Orca, with its settings in the test's home and its debug log in
# orca.log. Orca refuses to start while another Orca of the same user runs (it
# looks for one by name among all processes), and its --replace would kill every
# other, another test's or the user's own screen reader; so it runs in a process
# namespace of its own, where it sees only itself, and everything in there ends
# with it. Where the system allows no such namespace and an Orca of this user
# runs already, the test is skipped (exit 77), saying so. Returns once Orca has
# spoken its greeting.
orca_start() {
  command -v orca >/dev/null || fail "orca is not installed (scripts/install-deps.sh installs it)"
  local ns=(unshare --pid --fork --mount-proc --kill-child=TERM) others
  if [[ $(id -u) -ne 0 ]]; then ns+=(--map-current-user); fi
  if ! "${ns[@]}" true 2>"$xvfb_work/unshare.txt"; then
    others=$(pgrep -u "$(id -u)" -x orca | tr '\n' ' ' || true)
    [[ -z $others ]] || test_skip "Orca: the system allows no process namespace for the test's own Orca ($(head -n1 "$xvfb_work/unshare.txt")), and an Orca of this user runs already ($others); it is not ours to replace"
    ns=()
  fi
  mkdir -p "$XDG_DATA_HOME"
  helper_start orca "${ns[@]}" orca --debug-file="$xvfb_work/orca.log"
  orca_pid=${helper_pids[-1]}
  wait_until 30 "Orca to say \"Screen reader on.\" through speech-dispatcher" orca_greeted
}

orca_greeted() {
  server_alive "$orca_pid" || fail "orca ended at its start: $(server_log orca)"
  speech_heard "Screen reader on."
}

# orca_stop: ends Orca, which writes out its debug log as it goes. Call it while the
# game's window has the keyboard: Orca takes its SIGTERM only when its loop next runs
# some of Orca's own code, and an Orca with nothing to tell may sleep on for ever; a
# Shift key, which Orca hears through the game and the game ignores, wakes it.
orca_stop() {
  server_alive "$orca_pid" || fail "orca ended before the test did: $(server_log orca)"
  local target=$orca_pid child
  # In its namespace, Orca is the child of unshare.
  child=$(cat "/proc/$orca_pid/task/$orca_pid/children" 2>/dev/null || true)
  [[ -n ${child// /} ]] && target=${child%% *}
  kill -TERM "$target" 2>/dev/null || true
  wait_until 15 "Orca to end after SIGTERM" orca_gone
  wait "$orca_pid" 2>/dev/null || true
}

orca_gone() {
  process_gone "$orca_pid" && return 0
  xdotool key Shift_L 2>/dev/null || true
  sleep 0.4
  return 1
}

# orca_said: each line Orca's log says it spoke ("SPEECH OUTPUT: 'the words'{voice}").
orca_said() {
  sed -n "s/^.*SPEECH OUTPUT: '\(.*\)'\({.*}\)\{0,1\}$/\1/p" "$xvfb_work/orca.log"
}
