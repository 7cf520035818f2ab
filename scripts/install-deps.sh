#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, if any
# is missing. Runs apt-get as root, or through sudo for another user.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config clang-format clang-tidy
  # libraries
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev librsvg2-dev libcairo2-dev zlib1g-dev
  # tests and benchmarks
  libgtest-dev libbenchmark-dev
  # faces for the window's fonts
  fonts-dejavu-core fonts-liberation
  # the real-window tests
  xvfb xdotool imagemagick xclip x11-utils xauth
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: need root or sudo to install ${missing[*]}" >&2
  exit 1
fi

"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
