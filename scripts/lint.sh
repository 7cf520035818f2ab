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

echo "lint: the layers, by the sources' #include lines"
scripts/check-layers.sh

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
echo "lint: the format of ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

# clang-tidy takes a minute or more on two cores: each file is named as it is done.
mapfile -t units < <(git ls-files 'toolkit/*.cpp' 'app/*.cpp' 'game/*.cpp' 'ui/*.cpp' 'tools/*.cpp')
jobs=$(nproc)
echo "lint: clang-tidy on ${#units[@]} files, $jobs at a time"
export LINT_BUILD=$build
printf '%s\n' "${units[@]}" | xargs -P "$jobs" -I{} bash -c \
  'clang-tidy -p "$LINT_BUILD" --quiet "$@" {} 2>/dev/null && echo "lint:   {}"' clang-tidy "${extra[@]}"
echo "lint: layers, format and clang-tidy checks pass"
