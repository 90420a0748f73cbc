#pragma once
// Where the start menu's parks are proven: on threads beside the game (ThreadProver), or, in the
// page, wherever the page puts them (a worker: app/web). A proof is started for a park and polled
// each frame; the game never waits for one.
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "app/park_proof/park_proof.h"

namespace plow {

class ProofJob {
  public:
    virtual ~ProofJob() = default;
    // Candidates drawn so far.
    virtual int drawn() const = 0;
    virtual bool done() const = 0;
    // Once done: the proven park, or nothing when none was proven (or the proof was cancelled).
    virtual const std::optional<gen::ProvenPark>& park() const = 0;
    // Asks the proof to stop soon; done() tells when it has.
    virtual void cancel() = 0;
};

class ParkProver {
  public:
    virtual ~ParkProver() = default;
    virtual std::unique_ptr<ProofJob> Prove(gen::ParkId id) = 0;
};

// Each proof on a thread of its own, its plays on `jobs` threads (0: one per core). A job let go
// before it is done waits for its thread (it stops between two candidates once cancelled).
class ThreadProver final : public ParkProver {
  public:
    explicit ThreadProver(int jobs = 0) : jobs_(jobs) {}
    std::unique_ptr<ProofJob> Prove(gen::ParkId id) override;

  private:
    int jobs_;
};

}  // namespace plow
