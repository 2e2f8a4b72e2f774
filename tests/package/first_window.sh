#!/usr/bin/env bash
# Inside a display: starts the program, finds its window by the window class
# its desktop entry names, checks the window's application id, and takes its
# picture until it shows the dashboard (window_shot.mjs), or fails after two
# minutes. The last picture is left at the given path.
# Usage: first_window.sh <program> <application-id> <window-class> <screenshot.png>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1 id=$2 wm_class=$3 shot=$4
shot_xwd=$(mktemp)
"$program" &
pid=$!
stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$shot_xwd"
}
trap stop EXIT

deadline=$((SECONDS + 120))
window=
verdict="no window with class \"$wm_class\""
while [ $SECONDS -lt $deadline ]; do
  kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window painted" >&2; exit 1; }
  if [ -z "$window" ]; then
    # A line of the tree: 0x400007 "Title": ("instance" "Class")  800x600+0+0  +0+0
    window=$(xwininfo -root -tree | grep -F -e "(\"$wm_class\" " -e " \"$wm_class\")" | grep -v "(has no name)" | awk '{print $1}' | head -n 1 || true)
  fi
  if [ -n "$window" ]; then
    app_id=$(xprop -id "$window" _GTK_APPLICATION_ID | sed -n 's/.* = "\(.*\)"$/\1/p')
    if [ "$app_id" != "$id" ]; then
      echo "the window's application id is \"$app_id\", its desktop entry's \"$id\"" >&2
      exit 1
    fi
    if xwd -silent -id "$window" >"$shot_xwd" 2>/dev/null; then
      if verdict=$(node "$here/window_shot.mjs" "$shot_xwd" "$shot"); then
        xwininfo -root -tree | grep -F "$window"
        echo "$verdict; picture in $shot"
        exit 0
      fi
    fi
  fi
  sleep 0.5
done
echo "after two minutes: $verdict" >&2
xwininfo -root -tree >&2
exit 1
