#!/usr/bin/env bash
# Checks that the C++ sources keep to the layers (scripts/check-layers.sh), keep the
# project's format and pass its clang-tidy checks. Needs a configured build
# directory (for compile_commands.json).
# Usage: scripts/lint.sh [--analyzer] [BUILD_DIR]
#   --analyzer  also runs clang's static analyzer (slow; see .clang-tidy)
set -euo pipefail
cd "$(dirname "$0")/.."
extra=()
if [[ ${1:-} == --analyzer ]]; then
  extra=(--checks='clang-analyzer-*,-clang-analyzer-osx.*,-clang-analyzer-optin.osx.*')
  shift
fi
build=${1:-build}

scripts/check-layers.sh

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"

mapfile -t units < <(git ls-files 'toolkit/*.cpp' 'app/*.cpp' 'game/*.cpp' 'ui/*.cpp' 'tools/*.cpp')
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet "${extra[@]}" 2>/dev/null
echo "lint: layers, format and clang-tidy checks pass"
