#!/usr/bin/env bash
# Checks the layers by the #include lines of the sources. Each folder of toolkit/
# is one layer, built as a library of its own (CMakeLists.txt), and its files may
# include the headers of the layers below it only:
#   toolkit/              the core: the standard library only
#   toolkit/text/         the text engine: the core
#   toolkit/headless/     the headless backend: the core and the text engine
#   toolkit/sdl/driver/   the window driver's interface, what the SDL platform
#                         asks of a desktop: the core
#   toolkit/sdl/x11/      what X11 does below SDL, its driver: the core and the
#                         driver's interface
#   toolkit/sdl/wayland/  what Wayland does below SDL, its driver: the same
#   toolkit/sdl/          the SDL backend over both desktops: the core, the text
#                         engine, the driver's interface and the desktops' folders
#   toolkit/atk/          the screen readers' adapter: the core, and the SDL
#                         backend's header of what the two hand each other
# A file is of the layer of its folder, so a new file needs no edit here; a new
# folder does (and a library of its own). Within a folder the files include each
# other without a circle (a file is of the module its name says: Forms.h and
# Forms.cpp of Forms). Headers of the toolkit are always named from the source
# folder ("toolkit/sdl/Platform.h"), never from the including file's own folder.
# Beyond the toolkit:
#   game/     the model: nothing of app/, ui/ or toolkit/
#   toolkit/  nothing of app/, ui/ or game/
#   ui/       nothing of app/ or game/
#   tests/toolkit/ and the toolkit's harness (tests/support/Harness.h): nothing of
#             app/, game/ or ui/, nor the main window's test support
#   SDL       only in the SDL backend (toolkit/sdl/), the text engine, and the
#             floor programs of bench/ (bare SDL programs the game is measured against)
#   X11       in the toolkit only in toolkit/sdl/ outside its Wayland folder, and
#   Wayland   only in toolkit/sdl/ outside its X11 folder
#   ATK       (and GLib) only in the screen readers' adapter (toolkit/atk/), and
#             libdbus only in the SDL backend's own folder (toolkit/sdl/), where it
#             asks the bus whether accessibility is on
# Usage: scripts/check-layers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# Each layer's folder, and the folders its files may include from.
declare -A below=(
  [toolkit]="toolkit"
  [toolkit/text]="toolkit toolkit/text"
  [toolkit/headless]="toolkit toolkit/text toolkit/headless"
  [toolkit/sdl/driver]="toolkit toolkit/sdl/driver"
  [toolkit/sdl/x11]="toolkit toolkit/sdl/driver toolkit/sdl/x11"
  [toolkit/sdl/wayland]="toolkit toolkit/sdl/driver toolkit/sdl/wayland"
  [toolkit/sdl]="toolkit toolkit/text toolkit/sdl toolkit/sdl/driver toolkit/sdl/x11 toolkit/sdl/wayland"
  [toolkit/atk]="toolkit toolkit/sdl"
)

status=0
# The sources, tracked or new (not ignored), under the patterns given.
sources() { git ls-files --cached --others --exclude-standard -- "$@" | sort -u; }

# forbid FILES... -- PATTERN WHY: fails for each file whose #include lines match.
forbid() {
  local files=() why pattern
  while [[ $1 != -- ]]; do
    files+=("$1")
    shift
  done
  pattern=$2
  why=$3
  for f in "${files[@]}"; do
    [[ -e $f ]] || continue
    if hits=$(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$f"); then
      while IFS= read -r hit; do echo "layers: $f:$hit: $why" >&2; done <<<"$hits"
      status=1
    fi
  done
}

mapfile -t game < <(sources 'game/*.h' 'game/*.cpp')
mapfile -t toolkit < <(sources 'toolkit/*.h' 'toolkit/*.cpp')
mapfile -t ui < <(sources 'ui/*.h' 'ui/*.cpp')
mapfile -t toolkit_tests < <(sources 'tests/toolkit/*.h' 'tests/toolkit/*.cpp' tests/support/Harness.h)
mapfile -t all < <(sources '*.h' '*.cpp')

forbid "${game[@]}" -- 'app/|ui/|toolkit/' "the game model uses the standard library only"
forbid "${toolkit[@]}" -- 'app/|ui/|game/' "the toolkit knows nothing of the game"

# The toolkit's layers: each include of a toolkit header names a folder below.
edges=()
for f in "${toolkit[@]}"; do
  [[ -e $f ]] || continue
  layer=${f%/*}
  if [[ -z ${below[$layer]+set} ]]; then
    echo "layers: $f: the folder $layer is no layer of the toolkit (scripts/check-layers.sh)" >&2
    status=1
    continue
  fi
  own=${f##*/}
  own=${own%.*}
  while IFS=: read -r line target; do
    if [[ $target != toolkit/* ]]; then
      echo "layers: $f:$line: #include \"$target\": the toolkit's headers are named from the source folder (\"toolkit/...\")" >&2
      status=1
      continue
    fi
    folder=${target%/*}
    if [[ " ${below[$layer]} " != *" $folder "* ]]; then
      echo "layers: $f:$line: #include \"$target\": $layer may include only from ${below[$layer]// /, }" >&2
      status=1
    elif [[ $folder == "$layer" ]]; then
      used=${target##*/}
      used=${used%.*}
      [[ $used == "$own" ]] || edges+=("$layer/$used $layer/$own")
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$f" |
    sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done
# Within a folder the modules stand in an order, bottom up, with no circle.
if ((${#edges[@]})) && ! printf '%s\n' "${edges[@]}" | tsort >/dev/null 2>&1; then
  # tsort names each circle it breaks; the first is enough to mend.
  circle=$(printf '%s\n' "${edges[@]}" | tsort 2>&1 >/dev/null |
    awk '/input contains a loop/ { n++; next } n == 1 { sub(/^tsort: /, ""); printf "%s%s", sep, $0; sep = ", " }' || true)
  echo "layers: the toolkit's modules include each other in a circle: $circle" >&2
  status=1
fi

forbid "${ui[@]}" -- 'app/|game/' "the link label knows nothing of the game"
forbid "${toolkit_tests[@]}" -- 'app/|game/|ui/|tests/support/MainWindow' \
  "the toolkit's tests and their harness know nothing of the game (the main window's part is tests/support/MainWindow.h)"
mapfile -t not_sdl < <(printf '%s\n' "${all[@]}" | grep -vE '^toolkit/(sdl|text)/|^bench/floor[a-z_]*\.(h|c|cpp)$')
forbid "${not_sdl[@]}" -- 'SDL' "only the SDL backend, the text engine and the floor programs use SDL"
mapfile -t not_x11 < <(printf '%s\n' "${toolkit[@]}" | grep -vE '^toolkit/sdl/([^/]+|x11/.*)$')
forbid "${not_x11[@]}" -- 'X11/' "in the toolkit only the SDL backend's shared and X11 folders use X11"
mapfile -t not_wayland < <(printf '%s\n' "${toolkit[@]}" | grep -vE '^toolkit/sdl/([^/]+|wayland/.*)$')
forbid "${not_wayland[@]}" -- 'wayland-' "in the toolkit only the SDL backend's shared and Wayland folders use Wayland"
mapfile -t not_atk < <(printf '%s\n' "${all[@]}" | grep -v '^toolkit/atk/')
forbid "${not_atk[@]}" -- 'atk|glib|gio/|at-spi' "only the screen readers' adapter (toolkit/atk/) uses ATK and GLib"
mapfile -t not_dbus < <(printf '%s\n' "${all[@]}" | grep -vE '^toolkit/sdl/[^/]+$')
forbid "${not_dbus[@]}" -- 'dbus/' "only the SDL backend asks the session bus"

layers=$(printf '%s\n' "${!below[@]}" | sort | tr '\n' ' ')
echo "layers: the toolkit's layers, by folder: ${layers% }"
if ((status == 0)); then echo "layers: the includes keep to the layers; no include in the toolkit runs back up"; fi
exit $status
