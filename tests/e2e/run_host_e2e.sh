#!/usr/bin/env bash
# Runs the host test in a fresh, headless display with its own settings folder,
# twice, so that what the webview stores is seen to outlive the process.
set -euo pipefail
binary=$1
shift
cfg=$(mktemp -d)
trap 'rm -rf "$cfg"' EXIT
export XDG_CONFIG_HOME=$cfg XDG_DATA_HOME=$cfg/data XDG_CACHE_HOME=$cfg/cache GSETTINGS_BACKEND=memory
export WEBKIT_DISABLE_COMPOSITING_MODE=1 LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1
session=()
command -v dbus-run-session >/dev/null && session=(dbus-run-session --)
run() { xvfb-run -a -s "-screen 0 1280x800x24" "${session[@]}" "$binary" "$@"; }
run "$@"
# A second start on the same folders finds what the first one stored.
run --second-run
