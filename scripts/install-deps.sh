#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need, then
# the page's npm packages. Quick when everything is already present.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config
  nlohmann-json3-dev libsqlite3-dev sqlite3 libbrotli-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  xvfb xauth dbus chromium poppler-utils curl
  nodejs npm
  clang-format
  dpkg-dev lintian desktop-file-utils appstream x11-apps x11-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  # Node and npm may come from outside Debian on this machine; keep those that work.
  if command -v node >/dev/null && command -v npm >/dev/null; then
    missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
  fi
  want=()
  for p in "${missing[@]}"; do [ -n "$p" ] && want+=("$p"); done
  if [ ${#want[@]} -gt 0 ]; then
    echo "Installing: ${want[*]}"
    as_root=()
    [ "$(id -u)" -ne 0 ] && as_root=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${as_root[@]}" apt-get update -qq || true
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${want[@]}"
  fi
fi

if [ -f web/package-lock.json ]; then
  stamp=web/node_modules/.install-stamp
  if [ ! -f "$stamp" ] || [ web/package-lock.json -nt "$stamp" ]; then
    (cd web && npm ci --prefer-offline --no-audit --no-fund)
    touch "$stamp"
  fi
fi

# playwright-core for the browser tests; it drives Debian's chromium above.
if [ -f tests/browser/package-lock.json ]; then
  stamp=tests/browser/node_modules/.install-stamp
  if [ ! -f "$stamp" ] || [ tests/browser/package-lock.json -nt "$stamp" ]; then
    (cd tests/browser && npm ci --prefer-offline --no-audit --no-fund)
    touch "$stamp"
  fi
fi
