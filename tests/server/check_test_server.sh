#!/usr/bin/env bash
# Checks the test server's command interface from outside, byte for byte.
set -euo pipefail
server=$1
cfg=$(mktemp -d)
dist=$(mktemp -d)
out=$(mktemp)
# A served file large and plain enough for any compressor to take it.
for _ in $(seq 2000); do echo 'export const scene = { id: 1, title: "Harbour" };'; done >"$dist/page.js"
XDG_CONFIG_HOME=$cfg "$server" 0 "$dist" >"$out" &
pid=$!
trap 'kill $pid 2>/dev/null; rm -rf "$cfg" "$dist" "$out"' EXIT
for _ in $(seq 100); do [ -s "$out" ] && break; sleep 0.05; done
port=$(head -n1 "$out")
fail=0

expect() { # name, body, wanted status, wanted reply
  local got status
  got=$(curl -s -o /dev/stdout -w '\n%{http_code}' -H 'Content-Type: application/json' -X POST --data-binary "$2" "http://127.0.0.1:$port/ipc")
  status=${got##*$'\n'}
  got=${got%$'\n'*}
  if [ "$status" != "$3" ] || { [ -n "$4" ] && [ "$got" != "$4" ]; }; then
    echo "FAIL $1: status $status, reply $got"; fail=1
  else
    echo "ok   $1"
  fi
}

expect "unknown command" '{"cmd":"nope","args":{}}' 200 '{"err":"Command nope not found"}'
expect "case differs" '{"cmd":"LIST_SCENES","args":{}}' 200 '{"err":"Command LIST_SCENES not found"}'
expect "host operation" '{"cmd":"plugin:fs.read","args":{}}' 200 '{"err":"Command plugin:fs.read not allowed by ACL"}'
expect "not json" 'hello' 400 ''
expect "invalid utf-8" $'{"cmd":"\xff\xfe","args":{}}' 400 ''
expect "no cmd" '{"args":{}}' 400 ''
deep=$(printf '[%.0s' $(seq 20000))
closing=$(printf ']%.0s' $(seq 20000))
expect "deep nesting, unclosed" "{\"cmd\":\"x\",\"args\":$deep" 400 ''
expect "deep nesting, closed" "{\"cmd\":\"x\",\"args\":$deep$closing}" 200 '{"err":"Command x not found"}'
# The host reads a few flat keys of a host operation's arguments; a stand-in
# that copies them whole must not overflow its stack on a deep value.
body=$(mktemp)
{ printf '{"cmd":"plugin:dialog.open","args":{"filters":'; printf '[%.0s' $(seq 100000); printf ']%.0s' $(seq 100000); printf '}}'; } >"$body"
expect "host operation, deep arguments" "@$body" 200 \
  '{"err":"invalid args for command plugin:dialog.open: nested more than 32 levels deep"}'
rm -f "$body"
got=$(curl -s "http://127.0.0.1:$port/test/host-log")
[ "$got" = '[]' ] || { echo "FAIL host log after deep arguments: ${got:0:80}"; fail=1; }
expect "settings, none yet" '{"cmd":"get_app_settings","args":{}}' 200 '{"ok":{"last_opened_path":null,"recent_projects":[],"pdf_export_path":null,"ui_zoom":null}}'
[ ! -e "$cfg/app.quillamore.desktop" ] || { echo "FAIL settings folder created by a read"; fail=1; }
expect "zoom, wrong type" '{"cmd":"set_ui_zoom","args":{"zoom":"1"}}' 200 '{"err":"invalid args `zoom` for command `set_ui_zoom`: invalid type: string \"1\", expected f64"}'
expect "zoom, clamped" '{"cmd":"set_ui_zoom","args":{"zoom":3}}' 200 '{"ok":{"last_opened_path":null,"recent_projects":[],"pdf_export_path":null,"ui_zoom":2.0}}'
expect "url, plain http" '{"cmd":"open_external_url","args":{"url":"http://x"}}' 200 '{"err":"refusing to open non-https/mailto URL: http://x"}'
# The host hands replies over as they are; a browser that offers to decode
# compressed ones must get them so too, or its calls wait for the compressor.
uncompressed() { # name, curl arguments
  local name=$1 headers
  shift
  headers=$(curl -s -o /dev/null -D - -H 'Accept-Encoding: gzip, deflate, br, zstd' "$@")
  if grep -qi '^content-encoding:' <<<"$headers" || ! grep -q ' 200' <<<"$headers"; then
    echo "FAIL $name: $headers"; fail=1
  else
    echo "ok   $name"
  fi
}
uncompressed "reply sent uncompressed" -X POST --data-binary '{"cmd":"get_app_settings","args":{}}' "http://127.0.0.1:$port/ipc"
uncompressed "file sent uncompressed" "http://127.0.0.1:$port/page.js"
expect "server still up" '{"cmd":"nope","args":{}}' 200 '{"err":"Command nope not found"}'
exit $fail
