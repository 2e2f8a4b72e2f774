#!/usr/bin/env bash
# Runs the host test in a fresh, headless display with its own settings folder,
# on one session bus (the program is a single instance on it), several times,
# so that what the webview stores and what a close stores outlive the process.
set -euo pipefail
binary=$1
shift
cfg=$(mktemp -d)
trap 'rm -rf "$cfg"' EXIT
export XDG_CONFIG_HOME=$cfg XDG_DATA_HOME=$cfg/data XDG_CACHE_HOME=$cfg/cache GSETTINGS_BACKEND=memory
# A documents folder of its own, which file dialogs open in.
mkdir -p "$cfg/Documents"
echo "XDG_DOCUMENTS_DIR=\"$cfg/Documents\"" >"$cfg/user-dirs.dirs"
# The rendering mode is the one users get: the program chooses it.
export NO_AT_BRIDGE=1
run() { xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$binary" "$@"; }
run "$@"
# A second start on the same folders finds what the first one stored.
run --second-run
# An edit pending when the window closes is there after the next start.
run --close-run
run --reopen-run
# A character's documents printed from the window, read page by page.
run --print-run
# A long scene table scrolled in jumps shows its rows at once.
run --jump-run
# Real keys into a cell while real wheel turns take its row out of view and back.
run --edit-scroll-run
# The documents of a character in most of a season, hundreds of pages each.
run --busy-print-run
