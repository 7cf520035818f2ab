#!/usr/bin/env bash
# Installs what building and playing need (not what the tests need), builds the
# game alone and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh play
# A build folder of its own making has no tests or benchmarks, whose libraries
# a player need not have; one that scripts/test.sh made keeps them.
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOCK_TESTS=OFF -DQUILLOCK_BENCH=OFF
fi
cmake --build build --target quillock
exec build/quillock
