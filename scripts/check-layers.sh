#!/usr/bin/env bash
# Checks the layers by the #include lines of the sources:
#   game/     the model: nothing of app/, ui/ or toolkit/
#   toolkit/  nothing of app/, ui/ or game/; its modules stand in one order, bottom
#             up (the list `modules` below), and a file includes only headers of
#             its own module and of the modules below it, so that no include runs
#             back up and the modules form no circle. A file is of the module its
#             name says (Forms.h and Forms.cpp of Forms); the SDL backend's files
#             (Sdl*) are one module.
#   ui/       nothing of app/ or game/
#   tests/toolkit/ and the toolkit's harness (tests/support/Harness.h): nothing of
#             app/, game/ or ui/, nor the main window's test support
#   SDL       only in the SDL backend (toolkit/Sdl*), the text engine, and the
#             floor programs of bench/ (bare SDL programs the game is measured against)
#   ATK       (and GLib) only in the screen readers' adapter beside the SDL backend
#             (toolkit/AtkAdapter.cpp), and libdbus only where the backend asks the
#             bus whether accessibility is on (toolkit/SdlAccessibility.cpp)
# Usage: scripts/check-layers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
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

mapfile -t game < <(git ls-files 'game/*.h' 'game/*.cpp')
mapfile -t toolkit < <(git ls-files 'toolkit/*.h' 'toolkit/*.cpp')
mapfile -t ui < <(git ls-files 'ui/*.h' 'ui/*.cpp')
mapfile -t toolkit_tests < <(git ls-files 'tests/toolkit/*.h' 'tests/toolkit/*.cpp' tests/support/Harness.h)
mapfile -t not_sdl < <(git ls-files '*.h' '*.cpp' | grep -vxE 'toolkit/(Sdl[A-Za-z0-9]*\.(h|cpp)|TtfText\.cpp)|bench/Floor[A-Za-z]*\.(h|cpp)')

forbid "${game[@]}" -- 'app/|ui/|toolkit/' "the game model uses the standard library only"
forbid "${toolkit[@]}" -- 'app/|ui/|game/' "the toolkit knows nothing of the game"

# The toolkit's modules, bottom up: values, the keypad, the accessible
# description's data, pictures and the painter, the platform interface, the
# resource, the text engine, the scale policy, the SDL backend and the screen
# readers' adapter beside it; then the timer queue, the layout's property values,
# the controls, the layout's controls, the popup menu, the layout reader, the form,
# the window's accessible objects, the application and the headless driver that
# runs it in tests.
modules=(Types Keypad Accessible Bytes Graphics Platform Resource TtfText ScalePolicy Sdl AtkAdapter Timers Properties
  Controls Widgets Menus Layout Forms AccessibleTree Application Headless)
declare -A rank
for i in "${!modules[@]}"; do rank[${modules[$i]}]=$i; done
module_of() {
  local name=${1##*/}
  name=${name%.*}
  [[ $name == Sdl* ]] && name=Sdl
  echo "$name"
}
for f in "${toolkit[@]}"; do
  [[ -e $f ]] || continue
  own=$(module_of "$f")
  if [[ -z ${rank[$own]+set} ]]; then
    echo "layers: $f: the module $own is not in the toolkit's module order (scripts/check-layers.sh)" >&2
    status=1
    continue
  fi
  while IFS=: read -r line target; do
    used=$(module_of "$target")
    if [[ -z ${rank[$used]+set} ]]; then
      echo "layers: $f:$line: toolkit/$target: the module $used is not in the toolkit's module order" >&2
      status=1
    elif ((rank[$used] > rank[$own])); then
      echo "layers: $f:$line: #include \"toolkit/$target\": runs back up from $own to $used" >&2
      status=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"toolkit/' "$f" |
    sed -E 's/^([0-9]+):.*"toolkit\/([^"]+)".*/\1:\2/')
done
forbid "${ui[@]}" -- 'app/|game/' "the link label knows nothing of the game"
forbid "${toolkit_tests[@]}" -- 'app/|game/|ui/|tests/support/MainWindow' \
  "the toolkit's tests and their harness know nothing of the game (the main window's part is tests/support/MainWindow.h)"
forbid "${not_sdl[@]}" -- 'SDL' "only the SDL backend, the text engine and the floor programs use SDL"
mapfile -t not_atk < <(git ls-files '*.h' '*.cpp' | grep -vx 'toolkit/AtkAdapter.cpp')
forbid "${not_atk[@]}" -- 'atk|glib|gio/|at-spi' "only the adapter beside the SDL backend uses ATK and GLib"
mapfile -t not_dbus < <(git ls-files '*.h' '*.cpp' | grep -vx 'toolkit/SdlAccessibility.cpp')
forbid "${not_dbus[@]}" -- 'dbus/' "only the SDL backend asks the session bus"

order=${modules[*]}
echo "layers: the toolkit's modules, bottom up: ${order// / < }"
if ((status == 0)); then echo "layers: the includes keep to the layers; no include in the toolkit runs back up"; fi
exit $status
