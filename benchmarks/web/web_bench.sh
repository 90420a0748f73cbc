#!/usr/bin/env bash
# The WebAssembly build against the native one, side by side in one run:
#   web_sim_vs_native: simulated game time per wall second of the node build over the native
#                      build's, on the headless level set played three times over in one process
#                      (both play the same game seconds; the repeats keep the engine's start-up
#                      and node's compiling of the wasm from counting as simulation);
# and, when the browser build and chromium are there, the page itself (page_bench.mjs):
#   web_download_mb, web_first_frame_ms and web_frame_ms_ratio3.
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
if [ -f build/web/index.html ] && command -v chromium >/dev/null &&
   (cd tests/web && { [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund >/dev/null 2>&1; }); then
  node benchmarks/web/page_bench.mjs build/web | sed -n 's/^FIGURE //p'
fi
