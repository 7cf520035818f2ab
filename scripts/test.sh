#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in three builds:
# the normal build with GCC (and the format and clang-tidy checks), a build
# with AddressSanitizer and UndefinedBehaviorSanitizer made with Clang, and a
# Release build with GCC in Debian's layout, whose install is staged, checked,
# packaged, installed and started.
# Every process that the run and its tests start carries the run's mark in its
# environment; at the end, whether the run passed or not, none may be left. The
# summary lists what was skipped, and why.
set -euo pipefail
cd "$(dirname "$0")/.."
. tests/xvfb/process_lib.sh

QUILLOCK_TEST_RUN="test.sh.$$.$RANDOM$RANDOM"
export QUILLOCK_TEST_RUN
run_dir=$PWD/build-test-run
rm -rf "$run_dir"
mkdir -p "$run_dir"
export QUILLOCK_SKIP_LOG=$run_dir/skipped.txt
: >"$QUILLOCK_SKIP_LOG"
: >"$run_dir/not-run.txt"
phases=()

# run_end: names the skips and the time of each phase, then what is left running.
run_end() {
  local status=$? left pid mark
  trap - EXIT
  [[ -z $phase_name ]] || phases+=("$phase_name: $((SECONDS - phase_start)) s")
  echo "== summary"
  printf '  %s\n' "${phases[@]}"
  if [[ -s $run_dir/not-run.txt ]]; then
    echo "tests not run:"
    sed 's/^/  /' "$run_dir/not-run.txt"
  fi
  if [[ -s $QUILLOCK_SKIP_LOG ]]; then
    echo "skipped, and why:"
    sed 's/^/  /' "$QUILLOCK_SKIP_LOG"
  fi
  mapfile -t left < <(marked_processes "QUILLOCK_TEST_RUN=$QUILLOCK_TEST_RUN")
  if ((${#left[@]} > 0)); then
    echo "FAIL: processes started by the tests still run after them:"
    for pid in "${left[@]}"; do
      mark=$(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | sed -n 's/^QUILLOCK_TEST_MARK=//p')
      echo "  $(process_name "$pid"), of ${mark:-no test (the run itself)}"
    done
    processes_end "${left[@]}" >/dev/null
    status=1
  fi
  if ((status == 0)); then echo "== all passed (${SECONDS}s)"; else echo "== failed (${SECONDS}s)"; fi
  exit "$status"
}
trap run_end EXIT

scripts/install-deps.sh test
jobs=$(nproc)
phase_name=
phase_start=0
# run_ctest BUILD_DIR: every test of that build; the tests it did not run (a skip
# that gtest or a script reported) go to the summary.
run_ctest() {
  ctest --test-dir "$1" --output-on-failure -j "$jobs" | tee "$run_dir/ctest-$1.log"
  sed -n "s/^[[:space:]]*[0-9]* - \(.*\) (\(Skipped\|Disabled\|Not Run\))\$/$1: \1 (\2)/p" "$run_dir/ctest-$1.log" >>"$run_dir/not-run.txt"
}
phase() {
  [[ -z $phase_name ]] || phases+=("$phase_name: $((SECONDS - phase_start)) s")
  phase_name=$1
  phase_start=$SECONDS
  echo "== $1 (at ${SECONDS}s)"
}

phase "normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOCK_WERROR=ON -DQUILLOCK_TESTS=ON -DQUILLOCK_BENCH=ON
cmake --build build -j "$jobs"
scripts/lint.sh build
run_ctest build

# Clang here, so that both compilers build every change; GCC builds the other two.
phase "sanitizer build, with Clang"
cmake -S . -B build-clang -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOCK_WERROR=ON -DQUILLOCK_SANITIZE=ON -DQUILLOCK_TESTS=ON -DQUILLOCK_BENCH=OFF
cmake --build build-clang -j "$jobs"
run_ctest build-clang

phase "Release build, as Debian builds it, and its package"
# Debian's hardening flags; CMake reads CFLAGS, CXXFLAGS and LDFLAGS, not CPPFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
  CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLOCK_WERROR=ON -DQUILLOCK_DEB_LAYOUT=ON -DQUILLOCK_TESTS=ON \
  -DQUILLOCK_BENCH=OFF
cmake --build build-release -j "$jobs"
run_ctest build-release
tests/install/package_test.sh build-release
