#!/usr/bin/env bash
# Checks that the C++ sources keep to the layers (scripts/check-layers.sh), keep the
# project's format and pass its clang-tidy checks. Needs a configured build
# directory (for compile_commands.json).
# Usage: scripts/lint.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

scripts/check-layers.sh

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"

mapfile -t units < <(git ls-files 'toolkit/*.cpp' 'app/*.cpp' 'game/*.cpp' 'ui/*.cpp' 'tools/*.cpp')
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet 2>/dev/null
echo "lint: layers, format and clang-tidy checks pass"
