#!/usr/bin/env bash
# Checks the layers by the #include lines of the sources:
#   game/     the model: nothing of app/, ui/ or toolkit/
#   toolkit/  nothing of app/, ui/ or game/; below the controls (values, pictures,
#             the platform, the resource, the backends) nothing of the controls,
#             the form or the application; the controls reach the application
#             only through their form, so only the form, the application and the
#             headless driver include Application.h
#   ui/       nothing of app/ or game/
#   SDL       only in the SDL backend (toolkit/Sdl*), the text engine, and the
#             floor programs of bench/ (bare SDL programs the game is measured against)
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
below=(toolkit/Types.h toolkit/Bytes.h toolkit/Graphics.h toolkit/Graphics.cpp toolkit/Platform.h toolkit/ScalePolicy.h
  toolkit/Resource.h toolkit/Resource.cpp toolkit/TtfText.h toolkit/TtfText.cpp toolkit/Headless.h)
mapfile -t -O "${#below[@]}" below < <(git ls-files 'toolkit/Sdl*.h' 'toolkit/Sdl*.cpp')
controls=(toolkit/Controls.h toolkit/Controls.cpp toolkit/Widgets.h toolkit/Widgets.cpp toolkit/Layout.h
  toolkit/Layout.cpp toolkit/Forms.h)
mapfile -t not_sdl < <(git ls-files '*.h' '*.cpp' | grep -vxE 'toolkit/(Sdl[A-Za-z0-9]*\.(h|cpp)|TtfText\.cpp)|bench/Floor[A-Za-z]*\.(h|cpp)')

forbid "${game[@]}" -- 'app/|ui/|toolkit/' "the game model uses the standard library only"
forbid "${toolkit[@]}" -- 'app/|ui/|game/' "the toolkit knows nothing of the game"
forbid "${below[@]}" -- 'toolkit/(Controls|Widgets|Layout|Forms|Application)\.h' "this lies below the controls"
forbid "${controls[@]}" -- 'toolkit/Application\.h' "a control reaches the application through its form"
forbid "${ui[@]}" -- 'app/|game/' "the link label knows nothing of the game"
forbid "${not_sdl[@]}" -- 'SDL' "only the SDL backend, the text engine and the floor programs use SDL"

if ((status == 0)); then echo "layers: the includes keep to the layers"; fi
exit $status
