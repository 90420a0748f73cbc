#pragma once
// The page's prover: the page has no threads, so each proof runs in a Web Worker of its own
// (plowpark_prover.js, app/web/prover_main.cpp: the generator, the proof and the headless game,
// no drawing), which posts the candidates it has drawn and at last the proven level file. A
// cancelled proof's worker is terminated. Only in the WebAssembly build.
#include <memory>

#include "app/endless/park_prover.h"

namespace plow {

#ifdef __EMSCRIPTEN__
std::unique_ptr<ParkProver> MakeWorkerProver();
#endif

}  // namespace plow
