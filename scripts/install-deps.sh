#!/usr/bin/env bash
# Installs the Debian packages that are missing of one set, as root or through
# sudo for another user.
# Usage: scripts/install-deps.sh play|test
#   play  what building and playing the game need (scripts/play.sh)
#   test  that and what the tests, the lint step, the benchmarks and the
#         package's checks need (scripts/test.sh)
set -euo pipefail

play=(
  # the build
  cmake ninja-build g++ pkg-config
  # libraries (X11 and Wayland also below SDL, where they differ), and the art's
  # renderer at build time
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev librsvg2-dev libcairo2-dev zlib1g-dev libx11-dev libwayland-dev
  # screen readers: ATK and its bridge for the adapter module, libdbus's header to
  # ask the session bus whether accessibility is on
  libatk1.0-dev libatk-bridge2.0-dev libdbus-1-dev
  # the title bar a Wayland compositor may leave to the program to draw
  libdecor-0-0 libdecor-0-plugin-1-cairo
  # the faces of the window's fonts (DejaVu Sans for "MS Sans Serif" and "Arial
  # Black", Liberation Sans Narrow for "Arial Narrow") and of the art's text
  # (DejaVu Sans, Liberation Sans); packres stops the build without them
  fonts-dejavu-core fonts-liberation
)
test=(
  # Clang, its sanitizer runtimes, and the lint step
  clang libclang-rt-dev clang-format clang-tidy
  # tests and benchmarks
  libgtest-dev libbenchmark-dev
  # the start-up probe of bench/floor.sh (X Damage extension) and its instruction
  # counts, and the real-window tests' readers of the server's cursor and first
  # frames (XFixes, Damage)
  libxdamage-dev valgrind libxfixes-dev libxext-dev
  # the real-window tests: X11, a window manager that draws frames, Wayland
  xvfb xdotool imagemagick xclip x11-utils xauth openbox weston
  # bench/desktops.sh's peak RSS
  time
  # the D-Bus session bus test: what starts a bus where there is none
  dbus-x11
  # the game on an accessibility bus, read as a screen reader reads it, and Orca
  # speaking it: speech-dispatcher with espeak-ng, its sound through libao (whose
  # null device needs no sound server), and unshare for Orca's own namespace
  dbus at-spi2-core python3-pyatspi orca speech-dispatcher
  speech-dispatcher-audio-plugins speech-dispatcher-espeak-ng python3-speechd libao4
  util-linux
  # the package and its checks
  dpkg-dev file lintian desktop-file-utils appstream man-db
)

case ${1:-} in
  play) packages=("${play[@]}") ;;
  test) packages=("${play[@]}" "${test[@]}") ;;
  *)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac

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
