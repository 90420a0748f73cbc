#!/usr/bin/env bash
# The WebAssembly build against the native one, side by side in one run:
#   web_sim_vs_native: simulated game time per wall second of the node build over the native
#                      build's, on the headless level set played three times over in one process
#                      (both play the same game seconds; the repeats keep the engine's start-up
#                      and node's compiling of the wasm from counting as simulation);
#   web_download_mb:   all files of build/web, gzip -9, when the browser build exists.
set -euo pipefail
cd "$(dirname "$0")/../.."
tmp=$(mktemp -d "${TMPDIR:-/tmp}/plowpark-webbench.$$.XXXX")
trap 'rm -rf "$tmp"' EXIT
wall() {  # wall seconds of one headless run of the whole set, three times over
  local start end
  start=$(date +%s.%N)
  "$@" --headless --autoplay --level all --repeat 3 --assets assets --data-dir "$tmp/$RANDOM" >/dev/null 2>&1 ||
    { echo "web_bench: $* did not win the level set" >&2; exit 1; }
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
native=$(wall build/release/app/plowpark/plowpark)
web=$(wall node build/web-node/app/plowpark/plowpark.js)
awk -v n="$native" -v w="$web" 'BEGIN { printf "web_sim_vs_native: %.3f x\n", n / w }'
if [ -d build/web ]; then
  bytes=0
  for f in build/web/*; do
    [ -f "$f" ] || continue
    bytes=$((bytes + $(gzip -9 -c "$f" | wc -c)))
  done
  awk -v b="$bytes" 'BEGIN { printf "web_download_mb: %.3f MB\n", b / 1048576 }'
fi
