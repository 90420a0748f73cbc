/*
 * Runs each proof on its own thread and lets the caller poll it through atomics, without a lock.
 * The thread writes park_ before it sets done_, so park() may be read only once done() is true.
 */
#include "app/endless/park_prover.h"

namespace plow {
namespace {

class ThreadJob final : public ProofJob {
  public:
    ThreadJob(gen::ParkId id, int jobs) {
        thread_ = std::thread([this, id, jobs] {
            gen::ProofOptions o;
            o.jobs = jobs;
            o.cancel = &cancel_;
            o.progress = [this](int drawn) { drawn_ = drawn; };
            park_ = gen::ProvePark(id, o);
            done_ = true;
        });
    }
    ~ThreadJob() override {
        // The thread writes into this object, and destroying a joinable std::thread ends the
        // program, so it is told to stop and then waited for.
        cancel_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int drawn() const override { return drawn_; }
    bool done() const override { return done_; }
    const std::optional<gen::ProvenPark>& park() const override { return park_; }
    void cancel() override { cancel_ = true; }

  private:
    std::atomic<bool> cancel_{false}, done_{false};
    std::atomic<int> drawn_{0};
    std::optional<gen::ProvenPark> park_;
    std::thread thread_;  // last: it starts once the rest is there
};

}  // namespace

std::unique_ptr<ProofJob> ThreadProver::Prove(gen::ParkId id) {
    return std::make_unique<ThreadJob>(id, jobs_);
}

}  // namespace plow
