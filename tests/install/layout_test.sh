#!/usr/bin/env bash
# The install folders of one build folder as its layout is turned on and off
# (-DQUILLOCK_DEB_LAYOUT), and the package's strip step finding the program and
# the screen readers' module in each: the folders a layout set by default follow the option, the ones the
# builder chose stay. Configures a scratch build folder; builds nothing.
# Usage: tests/install/layout_test.sh SOURCE_DIR WORKDIR
set -euo pipefail
source_dir=$1
work=$2
build=$work/build
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

# configure WHAT ARGS...: (re)configures the scratch build folder.
configure() {
  local what=$1
  shift
  cmake -S "$source_dir" -B "$build" -G Ninja -DQUILLOCK_TESTS=OFF -DQUILLOCK_BENCH=OFF "$@" >"$work/cmake.log" 2>&1 ||
    fail "$what: cmake failed: $(tail -n 20 "$work/cmake.log")"
}

# expect WHAT PREFIX BINDIR: the cached folders, the desktop entry's program,
# and the strip step run on a stand-in program staged where the install puts it.
expect() {
  local what=$1 prefix=$2 bindir=$3
  [[ "$(cache CMAKE_INSTALL_PREFIX)" == "$prefix" ]] || fail "$what: prefix $(cache CMAKE_INSTALL_PREFIX), expected $prefix"
  [[ "$(cache CMAKE_INSTALL_BINDIR)" == "$bindir" ]] || fail "$what: bin dir $(cache CMAKE_INSTALL_BINDIR), expected $bindir"
  local exec_line
  exec_line=$(grep '^Exec=' "$build"/data/*.desktop)
  [[ "$exec_line" == "Exec=$prefix/$bindir/quillock" ]] || fail "$what: the desktop entry says $exec_line"
  local stage=$work/stage
  rm -rf "$stage"
  mkdir -p "$stage$prefix/$bindir"
  cp "$(type -P true)" "$stage$prefix/$bindir/quillock"
  local module
  module=$(sed -n 's/^set(CPACK_QUILLOCK_MODULE "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
  [[ -n "$module" ]] || fail "$what: the package names no screen readers' module"
  mkdir -p "$(dirname "$stage$prefix/$module")"
  cp "$(type -P true)" "$stage$prefix/$module"
  cat >"$work/strip.cmake" <<CMAKE
include("$build/CPackConfig.cmake")
set(CPACK_TEMPORARY_INSTALL_DIRECTORY "$stage")
include("$source_dir/data/StripPackage.cmake")
CMAKE
  cmake -P "$work/strip.cmake" >"$work/strip.log" 2>&1 || fail "$what: the strip step failed: $(cat "$work/strip.log")"
  echo "$what: $prefix/$bindir/quillock"
}

configure "plain"
expect "plain" /usr/local bin
configure "then Debian's" -DQUILLOCK_DEB_LAYOUT=ON
expect "then Debian's" /usr games
configure "then plain again" -DQUILLOCK_DEB_LAYOUT=OFF
expect "then plain again" /usr/local bin
configure "Debian's under a chosen prefix" -DQUILLOCK_DEB_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/opt/quillock
expect "Debian's under a chosen prefix" /opt/quillock games
configure "plain with a chosen bin dir" -DQUILLOCK_DEB_LAYOUT=OFF -DCMAKE_INSTALL_BINDIR=play
expect "plain with a chosen bin dir" /opt/quillock play
echo "layout test passed"
