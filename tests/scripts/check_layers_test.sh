#!/usr/bin/env bash
# scripts/check-layers over small trees: a clean one passes; an upward include, a circle between
# two modules, a platform include from the game and a library cycle each fail with their names.
set -uo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

tree() {  # tree NAME: a clean tree of two engine modules, one platform and one game module
    local t="$tmp/$1"
    mkdir -p "$t/engine/core" "$t/engine/render" "$t/platform/gl" "$t/game/robot" "$t/app/main"
    echo 'plow_library(eng_core)' >"$t/engine/core/CMakeLists.txt"
    echo 'plow_library(eng_render DEPS eng_core)' >"$t/engine/render/CMakeLists.txt"
    echo 'plow_library(platform_gl DEPS eng_render)' >"$t/platform/gl/CMakeLists.txt"
    echo 'plow_library(game_robot DEPS eng_render)' >"$t/game/robot/CMakeLists.txt"
    echo 'plow_library(app_main DEPS game_robot platform_gl)' >"$t/app/main/CMakeLists.txt"
    echo '#pragma once' >"$t/engine/core/math.h"
    echo '#include "engine/core/math.h"' >"$t/engine/render/mesh.h"
    echo '#include "engine/render/mesh.h"' >"$t/platform/gl/device.cpp"
    echo '#include "engine/render/mesh.h"' >"$t/game/robot/bot.h"
    printf '#include "game/robot/bot.h"\n#include "platform/gl/device.cpp"\n' >"$t/app/main/main.cpp"
    echo "$t"
}

expect() {  # expect WHAT STATUS PATTERN TREE
    local out
    out=$("$check" "$4" 2>&1)
    local rc=$?
    if [ "$rc" -ne "$2" ] || ! grep -q -- "$3" <<<"$out"; then
        echo "FAIL: $1 (exit $rc)"; echo "$out"; fail=1
    fi
}

expect "clean tree" 0 "no upward arrow, no circle" "$(tree clean)"

t=$(tree upward)
echo '#include "game/robot/bot.h"' >>"$t/engine/render/mesh.h"
expect "engine includes the game" 1 "engine/render/mesh.h: includes game/robot/bot.h, which runs up a layer" "$t"

t=$(tree circle)
echo '#include "engine/render/mesh.h"' >>"$t/engine/core/math.h"
expect "two engine modules include each other" 1 "include circle between engine/core, engine/render" "$t"

t=$(tree backend)
echo '#include "platform/gl/device.cpp"' >>"$t/game/robot/bot.h"
expect "the game includes a backend" 1 "joins the platform and the game" "$t"

t=$(tree cycle)
echo 'plow_library(eng_core DEPS eng_render)' >"$t/engine/core/CMakeLists.txt"
expect "two libraries link each other" 1 "library cycle: eng_core <-> eng_render" "$t"

exit $fail
