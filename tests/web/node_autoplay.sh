#!/usr/bin/env bash
# The WebAssembly game under node: every shipped level won by its stored solution, and level 1's
# trace identical to the native build's. Usage: tests/web/node_autoplay.sh NATIVE_PLOWPARK
set -uo pipefail
cd "$(dirname "$0")/../.."
native=$1
web=build/web-node/app/plowpark/plowpark.js
tmp=$(mktemp -d "${TMPDIR:-/tmp}/plowpark-web.$$.XXXX")
trap 'rm -rf "$tmp"' EXIT
status=0
if ! node "$web" --headless --autoplay --level all --assets assets --data-dir "$tmp/all" >"$tmp/all.txt" 2>&1; then
  cat "$tmp/all.txt"; echo "web (node): the level set was not won"; status=1
else
  tail -n 1 "$tmp/all.txt"
fi
node "$web" --headless --autoplay --level 0 --assets assets --data-dir "$tmp/w" --trace "$tmp/web.jsonl" >/dev/null 2>&1
"$native" --headless --autoplay --level 0 --assets assets --data-dir "$tmp/n" --trace "$tmp/native.jsonl" >/dev/null 2>&1
if cmp -s "$tmp/web.jsonl" "$tmp/native.jsonl" && [ -s "$tmp/web.jsonl" ]; then
  echo "web (node): level 1's trace matches the native build's ($(wc -l <"$tmp/web.jsonl") events)"
else
  diff "$tmp/native.jsonl" "$tmp/web.jsonl" | head -n 20
  echo "web (node): level 1's trace differs from the native build's"; status=1
fi
exit $status
