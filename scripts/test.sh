#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in three builds:
# the normal build with GCC (and the format and clang-tidy checks), a build
# with AddressSanitizer and UndefinedBehaviorSanitizer made with Clang, and a
# Release build with GCC in Debian's layout, whose install is staged, checked,
# packaged, installed and started.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
jobs=$(nproc)
phase() { echo "== $1 (at ${SECONDS}s)"; }

phase "normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOCK_WERROR=ON -DQUILLOCK_TESTS=ON -DQUILLOCK_BENCH=ON
cmake --build build -j "$jobs"
scripts/lint.sh build
ctest --test-dir build --output-on-failure -j "$jobs"

# Clang here, so that both compilers build every change; GCC builds the other two.
phase "sanitizer build, with Clang"
cmake -S . -B build-clang -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOCK_WERROR=ON -DQUILLOCK_SANITIZE=ON -DQUILLOCK_TESTS=ON -DQUILLOCK_BENCH=OFF
cmake --build build-clang -j "$jobs"
ctest --test-dir build-clang --output-on-failure -j "$jobs"

phase "Release build, as Debian builds it, and its package"
# Debian's hardening flags; CMake reads CFLAGS, CXXFLAGS and LDFLAGS, not CPPFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
  CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLOCK_WERROR=ON -DQUILLOCK_DEB_LAYOUT=ON -DQUILLOCK_TESTS=ON \
  -DQUILLOCK_BENCH=OFF
cmake --build build-release -j "$jobs"
ctest --test-dir build-release --output-on-failure -j "$jobs"
tests/install/package_test.sh build-release
phase "all passed"
