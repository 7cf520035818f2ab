#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the normal build
# (including the real-window tests under Xvfb), a build with AddressSanitizer
# and UndefinedBehaviorSanitizer, the same with Clang, and a Release build in
# Debian's layout that is staged, checked, packaged and installed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

echo "== normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOCK_WERROR=ON
cmake --build build -j "$jobs"
scripts/lint.sh build
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOCK_WERROR=ON -DQUILLOCK_SANITIZE=ON -DQUILLOCK_BENCH=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== Clang build, with the sanitizers"
CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOCK_WERROR=ON \
  -DQUILLOCK_SANITIZE=ON -DQUILLOCK_BENCH=OFF
cmake --build build-clang -j "$jobs"
ctest --test-dir build-clang --output-on-failure -j "$jobs"

echo "== Release build, as Debian builds it, and its package"
# Debian's hardening flags; CMake reads CFLAGS, CXXFLAGS and LDFLAGS, not CPPFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
  CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLOCK_WERROR=ON -DQUILLOCK_DEB_LAYOUT=ON
cmake --build build-release -j "$jobs"
ctest --test-dir build-release --output-on-failure -j "$jobs"
tests/install/package_test.sh build-release
