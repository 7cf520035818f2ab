#!/usr/bin/env bash
# The installed game, as a player and a packager meet it. In a build configured
# with -DQUILLOCK_DEB_LAYOUT=ON:
#  1. cmake --install into a staging folder, and check what lands there with
#     desktop-file-validate, appstreamcli and man, and by name, size and id;
#  2. cpack -G DEB, and lintian on the package;
#  3. when root or password-less sudo is at hand: install the package, start the
#     program from the path its desktop entry gives, under Xvfb, see its window
#     with the right WM_CLASS and icon, and on Weston with the same app id, then
#     remove the package again.
# Step 3 is skipped, saying so, without root or sudo, when a quillock package is
# already installed (it is not ours to replace), or with QUILLOCK_SKIP_INSTALL_TEST=1.
# Usage: tests/install/package_test.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
# Installing waits for apt and for another run's install test: a longer bound.
QUILLOCK_TEST_LIMIT=${QUILLOCK_TEST_LIMIT:-900}
. "$source_dir/tests/xvfb/xvfb_lib.sh"

build=$(cd "$1" && pwd)
work=$build/package-test
stage=$work/stage
rm -rf "$work"
mkdir -p "$work"

cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
[[ "$(cache QUILLOCK_DEB_LAYOUT)" == ON ]] || fail "$build is not configured with -DQUILLOCK_DEB_LAYOUT=ON"
app_id=$(cache QUILLOCK_APP_ID)
prefix=$(cache CMAKE_INSTALL_PREFIX)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[[ -n "$app_id" && -n "$version" ]] || fail "no app id or version in $build/CMakeCache.txt"
desktop_rel=share/applications/$app_id.desktop
metainfo_rel=share/metainfo/$app_id.metainfo.xml
sizes=(16 22 24 32 48 64 128 256)

# desktop_key FILE KEY: the value of KEY in the [Desktop Entry] group.
desktop_key() {
  awk -F= -v k="$2" '/^\[/ { group = $0 } group == "[Desktop Entry]" && $1 == k { sub(/^[^=]*=/, ""); print; exit }' "$1"
}

echo "== staging: cmake --install"
DESTDIR=$stage cmake --install "$build" >"$work/install.log"
root=$stage$prefix
[[ -d "$root" ]] || fail "nothing was installed under $prefix"

desktop=$root/$desktop_rel
metainfo=$root/$metainfo_rel
for f in games/quillock "$desktop_rel" "$metainfo_rel" share/man/man6/quillock.6.gz \
  share/doc/quillock/copyright share/doc/quillock/changelog.gz \
  "share/icons/hicolor/scalable/apps/$app_id.svg"; do
  [[ -f "$root/$f" ]] || fail "not installed: $prefix/$f"
done
[[ -x "$root/games/quillock" ]] || fail "the program is not executable"
# The screen readers' module, where the program looks for it: from its own folder.
module_dir=$(cache QUILLOCK_MODULE_RELATIVE_DIR)
[[ -n "$module_dir" ]] || fail "no QUILLOCK_MODULE_RELATIVE_DIR in $build/CMakeCache.txt"
[[ -f "$root/games/$module_dir/quillock-atk.so" ]] || fail "no screen readers' module at $prefix/games/$module_dir/quillock-atk.so"
for s in "${sizes[@]}"; do
  png=$root/share/icons/hicolor/${s}x${s}/apps/$app_id.png
  [[ -f "$png" ]] || fail "no ${s}x${s} icon"
  got=$(identify -format '%wx%h %m' "$png")
  [[ "$got" == "${s}x${s} PNG" ]] || fail "the ${s}x${s} icon is $got"
done
# Nothing else: no tests, benchmarks or build tools in the package.
unexpected=$(cd "$root" && find . -type f | sed 's|^\./||' | grep -Ev "^(games/quillock|lib/[^/]*/quillock/quillock-atk\.so|share/(applications|metainfo|man/man6|doc/quillock|icons/hicolor)/)" || true)
[[ -z "$unexpected" ]] || fail "unexpected files installed: $unexpected"

echo "== desktop entry"
desktop-file-validate "$desktop"
exec_line=$(desktop_key "$desktop" Exec)
[[ "$exec_line" == "$prefix/games/quillock" ]] || fail "Exec=$exec_line, expected $prefix/games/quillock"
[[ "$(desktop_key "$desktop" Icon)" == "$app_id" ]] || fail "Icon is not $app_id"
[[ "$(desktop_key "$desktop" StartupWMClass)" == "$app_id" ]] || fail "StartupWMClass is not $app_id"
[[ "$(desktop_key "$desktop" StartupNotify)" == true ]] || fail "StartupNotify is not true: the launcher would not follow the start-up"
desktop_key "$desktop" Categories | grep -q '^Game;' || fail "the entry is not in the Game category"

echo "== metainfo"
appstreamcli validate --no-net --strict "$metainfo"
appstreamcli validate-tree --no-net --strict "$root"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "no launchable $app_id.desktop"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "no project licence"
grep -q "<release version=\"$version\"" "$metainfo" || fail "no release $version in the metainfo"
grep -q '<screenshot type="default">' "$metainfo" || fail "no screenshot"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "no content rating"

echo "== manual page"
# man reports what groff finds questionable on stderr.
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/share/man/man6/quillock.6.gz" 2>&1 >/dev/null || true)
[[ -z "$man_warnings" ]] || fail "the manual page has faults: $man_warnings"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/share/man/man6/quillock.6.gz" 2>/dev/null | grep -q "QUILLOCK(6)" ||
  fail "the manual page is not in section 6"

echo "== package: cpack -G DEB, lintian"
(cd "$build" && cpack -G DEB >"$work/cpack.log") || fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(ls "$build"/quillock_"$version"_*.deb)
[[ -f "$deb" ]] || fail "no package made"
control=$(dpkg-deb -f "$deb")
echo "$control" | grep -q '^Section: games$' || fail "the package is not in section games"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 fonts-dejavu-core fonts-liberation libdbus-1-3 libatk1.0-0 \
  libatk-bridge2.0-0; do
  grep -q "\b$dep\b" <<<"$depends" || fail "the package does not depend on $dep: $depends"
done
twice=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }' | sort | uniq -d | tr '\n' ' ')
[[ -z "$twice" ]] || fail "the package names $twice more than once: $depends"
# Errors and warnings fail; info and pedantic tags are shown.
lintian_status=0
lintian --fail-on error,warning --info --pedantic "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[[ $lintian_status -eq 0 ]] || fail "lintian reports errors or warnings on $deb"

echo "== installed: dpkg, then the program under Xvfb"
if [[ "${QUILLOCK_SKIP_INSTALL_TEST:-}" == 1 ]]; then
  skip_note "install test (QUILLOCK_SKIP_INSTALL_TEST=1)"
  exit 0
fi
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
else
  skip_note "install test: it needs root or password-less sudo"
  exit 0
fi

# One install test at a time on a machine.
lock_take 9 "${TMPDIR:-/tmp}/quillock-install-test.lock" 300 "the install test's lock (one install test at a time on a machine)"
if dpkg-query -W -f='${Status}' quillock 2>/dev/null | grep -q 'installed'; then
  skip_note "install test: a quillock package is already installed, and it is not ours to replace"
  exit 0
fi

installed=
remove_package() {
  if [[ -n "$installed" ]]; then
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive dpkg --purge quillock >"$work/remove.log" 2>&1 || true
  fi
}
at_test_end+=(remove_package)

"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=120 "$deb" \
  >"$work/apt.log" 2>&1 || fail "the package did not install: $(tail -n 20 "$work/apt.log")"
installed=yes

system_desktop=$prefix/$desktop_rel
[[ -f "$system_desktop" ]] || fail "no desktop entry at $system_desktop"
program=$(desktop_key "$system_desktop" Exec)
program=${program%% %*}  # no field codes expected, but a launcher would drop them
[[ -x "$program" ]] || fail "the desktop entry's program $program is not there"
icon=$(desktop_key "$system_desktop" Icon)
for s in "${sizes[@]}"; do
  [[ -f "$prefix/share/icons/hicolor/${s}x${s}/apps/$icon.png" ]] || fail "the theme has no ${s}x${s} $icon"
done
[[ "$(PATH=$prefix/games:$PATH quillock --version)" == "quillock $version" ]] ||
  fail "quillock on the games path does not say its version"
# Slim container images tell dpkg to leave manual pages out.
if grep -qs '^path-exclude[= ]*/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
  echo "manual page not checked: dpkg is told to leave manual pages out"
else
  man -w 6 quillock >/dev/null 2>&1 || fail "man does not find quillock(6)"
fi

xvfb_start "$work/xvfb"
program_start "$program"
id=$(window_wait Quillock)

wm_class=$(xprop -id "$id" WM_CLASS)
[[ "$wm_class" == "WM_CLASS(STRING) = \"$app_id\", \"$app_id\"" ]] ||
  fail "the window's class is $wm_class, expected $app_id (the desktop entry's id)"

# The window's icon is the program's own 32 x 32 picture, pixel for pixel:
# assets/icon.txt in the standard 16 colours, '.' left out (0, fully transparent).
expected_icon=$(awk '
  BEGIN {
    split("000000 800000 008000 808000 000080 800080 008080 c0c0c0 808080 ff0000 00ff00 ffff00 0000ff ff00ff 00ffff ffffff", hex, " ")
    digits = "0123456789abcdef"
    printf "32, 32"
  }
  {
    for (i = 1; i <= length($0); i++) {
      c = substr($0, i, 1)
      if (c == ".") { printf ", 0"; continue }
      rgb = hex[index(digits, c)]
      v = 0
      for (j = 1; j <= 6; j++) v = v * 16 + index(digits, substr(rgb, j, 1)) - 1
      printf ", %.0f", 4278190080 + v  # %d stops at 2^31 in some awks
    }
  }' "$source_dir/assets/icon.txt")
icon_prop=$(xprop -id "$id" -notype 32c _NET_WM_ICON)
[[ "$icon_prop" == "_NET_WM_ICON = $expected_icon" ]] ||
  fail "the window's icon is not the program's own: ${icon_prop:0:120}"

sleep 1
window_shot "$id" "$work/window.png"
program_stop "installed program"
[[ ! -s "$xvfb_work/err.txt" ]] || fail "the installed program wrote to stderr: $(cat "$xvfb_work/err.txt")"

# On Wayland alone (Weston nested in the Xvfb) the same name is the app id, as
# the client's own protocol log shows.
weston_start 1100x800
WAYLAND_DEBUG=client program_start env -u DISPLAY "$program"
weston_find_client 976 662 >/dev/null
grep -q "set_app_id(\"$app_id\")" "$xvfb_work/err.txt" ||
  fail "the Wayland window's app id is not $app_id: $(grep -o 'set_app_id([^)]*)' "$xvfb_work/err.txt" || echo none)"
program_stop "installed program on Wayland"

"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive dpkg --purge quillock >"$work/remove.log" 2>&1 ||
  fail "the package did not go: $(cat "$work/remove.log")"
installed=
[[ ! -e "$program" && ! -e "$system_desktop" ]] || fail "files are left after the package went"
echo "package test passed (a screenshot of the installed game: $work/window.png)"
