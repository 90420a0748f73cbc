/*
 * Proves parks in the browser by running each proof in a web worker, so the page stays responsive.
 * Starting a job creates an entry in Module.proofs under its key, and the worker's messages fill
 * it in. The C++ side polls that entry through small JavaScript functions, and once it is done
 * copies the level text over and parses it a single time. Destroying the job ends the worker and
 * removes the entry.
 */
#include "app/endless/page_prover.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

#include "app/level_generator/share_code.h"
#include "engine/core/log.h"

namespace plow {
namespace {

// The page keeps each worker's state in Module.proofs[key]: {worker, drawn, done, json}.
// clang-format off
EM_JS(void, plow_proof_start, (int key, unsigned seed, int difficulty), {
    var proofs = Module.proofs || (Module.proofs = {});
    var p = {drawn: 0, done: false, json: null, worker: null};
    proofs[key] = p;
    var stop = function () { if (p.worker) p.worker.terminate(); p.worker = null; };
    try {
        p.worker = new Worker('plowpark_prover.js');
    } catch (e) {
        // Without a worker the job counts as done with no level, so a caller polling it does not
        // wait forever.
        console.warn('parks cannot be proven in this browser: ' + e);
        p.done = true;
        return;
    }
    p.worker.onmessage = function (e) {
        var m = e.data || {};
        if (typeof m.drawn === 'number') p.drawn = m.drawn;
        if (m.done) {
            p.json = typeof m.json === 'string' ? m.json : null;
            // The last park proven, as the worker wrote it (the page's tests compare it).
            if (p.json !== null) Module.lastProvenPark = p.json;
            p.done = true;
            stop();
        }
    };
    p.worker.onerror = function (e) {
        console.warn('the park prover failed: ' + (e.message || e));
        p.done = true;
        stop();
    };
    p.worker.postMessage({seed: seed >>> 0, difficulty: difficulty});
});
// The entry must exist: it is made when the job starts and deleted only by the job's destructor.
EM_JS(int, plow_proof_drawn, (int key), { return Module.proofs[key].drawn; });
EM_JS(int, plow_proof_done, (int key), { return Module.proofs[key].done ? 1 : 0; });
// The proven level file's length in UTF-8 bytes, or -1 when there is none.
EM_JS(int, plow_proof_length, (int key), {
    var j = Module.proofs[key].json;
    return j === null ? -1 : lengthBytesUTF8(j);
});
EM_JS(void, plow_proof_copy, (int key, char* out, int size), {
    stringToUTF8(Module.proofs[key].json, out, size);
});
// With forget 0 the entry stays, marked done and without a level, so a cancelled job can still be
// polled. With forget 1 it is deleted.
EM_JS(void, plow_proof_stop, (int key, int forget), {
    var p = Module.proofs[key];
    if (!p) return;
    if (p.worker) p.worker.terminate();
    p.worker = null;
    p.json = null;
    p.done = true;
    if (forget) delete Module.proofs[key];
});
// clang-format on

class WorkerJob final : public ProofJob {
  public:
    WorkerJob(int key, gen::ParkId id) : key_(key), id_(id) {
        plow_proof_start(key_, id_.seed, id_.difficulty);
    }
    ~WorkerJob() override { plow_proof_stop(key_, 1); }
    int drawn() const override { return plow_proof_drawn(key_); }
    bool done() const override {
        if (finished_) return true;
        if (!plow_proof_done(key_)) return false;
        // Set before the text is read, so a level that fails to parse is logged once and not tried
        // again on the next poll.
        finished_ = true;
        // The level file comes across as text and is read as any level file is.
        const int length = plow_proof_length(key_);
        // A negative length means the worker failed, was cancelled or sent no level: the job is
        // done and park() stays empty.
        if (length < 0) return true;
        // One byte more for the terminating zero that stringToUTF8 writes: a 1200-byte level needs
        // a buffer of 1201, cut back to 1200 afterwards.
        std::string json(static_cast<std::size_t>(length) + 1, '\0');
        plow_proof_copy(key_, json.data(), length + 1);
        json.resize(static_cast<std::size_t>(length));
        auto level = ParseLevel(json, "park " + gen::EncodeShareCode(id_));
        if (!level) {
            eng::log::error(level.error().message());
            return true;
        }
        park_ =
            gen::ProvenPark{.id = id_, .level = std::move(level.value()), .json = std::move(json)};
        return true;
    }
    const std::optional<gen::ProvenPark>& park() const override { return park_; }
    // A park already read by done() is kept; cancelling before that leaves none.
    void cancel() override { plow_proof_stop(key_, 0); }

  private:
    int key_;
    gen::ParkId id_;
    // Read once the worker is done.
    mutable bool finished_ = false;
    mutable std::optional<gen::ProvenPark> park_;
};

class WorkerProver final : public ParkProver {
  public:
    std::unique_ptr<ProofJob> Prove(gen::ParkId id) override {
        return std::make_unique<WorkerJob>(++last_, id);
    }

  private:
    // Raised before each use, so the keys run 1, 2, 3 and a new job does not take over the entry
    // of an earlier one from this prover.
    int last_ = 0;
};

}  // namespace

std::unique_ptr<ParkProver> MakeWorkerProver() {
    return std::make_unique<WorkerProver>();
}

}  // namespace plow
#endif  // __EMSCRIPTEN__
