#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the normal build
# (including the real-window tests under Xvfb) and a build with AddressSanitizer
# and UndefinedBehaviorSanitizer.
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
