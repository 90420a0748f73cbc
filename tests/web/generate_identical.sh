#!/usr/bin/env bash
# Generated parks from the WebAssembly build under node and from the native build: the same seed
# and difficulty give byte-identical level files. Usage: tests/web/generate_identical.sh NATIVE_PLOWPARK
set -uo pipefail
cd "$(dirname "$0")/../.."
native=$1
web=build/web-node/app/plowpark/plowpark.js
tmp=$(mktemp -d "${TMPDIR:-/tmp}/plowpark-generate.$$.XXXX")
trap 'rm -rf "$tmp"' EXIT
status=0
for pair in "1 1" "2 4" "3 7" "4 10"; do
  set -- $pair
  "$native" --generate "$1" --difficulty "$2" --out "$tmp/native.json" 2>/dev/null
  node "$web" --generate "$1" --difficulty "$2" --out "$tmp/web.json" 2>/dev/null
  if [ -s "$tmp/native.json" ] && cmp -s "$tmp/native.json" "$tmp/web.json"; then
    echo "web (node): seed $1 difficulty $2: the same level file as the native build's"
  else
    diff "$tmp/native.json" "$tmp/web.json" | head -n 20
    echo "web (node): seed $1 difficulty $2: the level file differs from the native build's"
    status=1
  fi
done
exit $status
