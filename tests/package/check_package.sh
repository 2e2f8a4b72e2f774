#!/usr/bin/env bash
# Checks the Debian package that `make package` built, as a user's machine
# would meet it: Debian's own checks of the package, its desktop entry and its
# metainfo; then the program extracted from it, started in a headless display,
# must show the window its desktop entry names (application id and window
# class) and paint the dashboard there.
# Usage: tests/package/check_package.sh [build-dir] [screenshot.png]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build_dir=$(realpath -m "${1:-build}")
shot=$(realpath -m "${2:-$build_dir/package-window.png}")

shopt -s nullglob
debs=("$build_dir"/quillamore_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "package check: want one quillamore_*.deb in $build_dir, found ${#debs[@]}" >&2
  exit 1
fi
deb=${debs[0]}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/root

echo "== $(basename "$deb"): $(stat -c %s "$deb") bytes"
dpkg-deb -I "$deb"
dpkg-deb -x "$deb" "$tree"

fail() {
  echo "package check: $*" >&2
  exit 1
}

entries=("$tree"/usr/share/applications/*.desktop)
[ ${#entries[@]} -eq 1 ] || fail "want one desktop entry, found ${#entries[@]}"
entry=${entries[0]}
id=$(basename "$entry" .desktop)
key() { sed -n "s/^$1=//p" "$entry"; }
program=$tree/usr/bin/$(key Exec | cut -d' ' -f1)
[ -x "$program" ] || fail "the entry starts $(key Exec), which the package does not install in /usr/bin"
[ "$(key Icon)" = "$id" ] || fail "the entry's icon $(key Icon) is not named by its identifier $id"
for size in 32x32 128x128 128x128@2; do
  [ -f "$tree/usr/share/icons/hicolor/$size/apps/$id.png" ] || fail "no $size icon $id.png"
done
metainfo=$tree/usr/share/metainfo/$id.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo $id.metainfo.xml"

echo "== lintian"
lintian --fail-on error "$deb"
echo "== desktop-file-validate $(basename "$entry")"
desktop-file-validate "$entry"
echo "== appstreamcli validate --no-net $(basename "$metainfo")"
appstreamcli validate --no-net "$metainfo"

echo "== the extracted program's first window"
mkdir -p "$work/home/Documents"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_CACHE_HOME=$work/home/cache GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
  bash "$here/first_window.sh" "$program" "$id" "$(key StartupWMClass)" "$shot"
