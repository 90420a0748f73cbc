#ifndef PLOW_WEB_NODE
// The page's park prover, a program of its own run in a Web Worker (prover_pre.js): the
// generator, the proof and the headless game, no drawing. The page posts {seed, difficulty}; the
// worker posts {drawn} after each candidate and at last {done, json}, the proven level file
// (byte for byte what `plowpark --generate` writes), or {done, json: null} when none was proven.
#include <emscripten.h>

#include <iostream>
#include <optional>
#include <sstream>

#include "app/park_proof/park_proof.h"
#include "engine/core/log.h"

namespace {

// clang-format off
EM_JS(void, plow_post_drawn, (int drawn), { postMessage({drawn: drawn}); });
EM_JS(void, plow_post_park, (const char* json), {
    postMessage({done: true, json: json ? UTF8ToString(json) : null});
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void plow_prove(double seed, int difficulty) {
    plow::gen::ProofOptions o;
    o.jobs = 1;
    o.progress = [](int drawn) { plow_post_drawn(drawn); };
    std::optional<plow::gen::ProvenPark> park;
    // The plays' error lines (a worker has no font, for one) are shown only when no park is
    // proven, to say why.
    std::ostringstream errors;
    eng::log::ErrorStream quiet(errors);
    o.log = &quiet;
    park = plow::gen::ProvePark({static_cast<std::uint32_t>(seed), difficulty}, o);
    if (!park)
        std::cerr << errors.str() << "no park proven for seed " << seed << ", difficulty "
                  << difficulty << "\n";
    plow_post_park(park ? park->json.c_str() : nullptr);
}
#endif  // PLOW_WEB_NODE
