#pragma once
// The navigation build thread. Jobs run one at a time in submission order, each against its own
// mesh's tile cache; finished results wait in a list until the main thread takes them. Meshes the
// main thread no longer needs are handed back here to be freed, keeping that cost off the frame.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/nav/nav_tile_builder.h"

// Without threads (a WebAssembly build without pthreads) each job runs inside submit(): results
// still wait for take_finished(), so the frame sees them at the same point either way.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define PLOW_NAV_INLINE 1
#endif

namespace eng {

class NavBuildWorker {
  public:
    struct Job {
        std::uint64_t ticket = 0;
        NavBuildSettings settings;
        std::vector<NavBuildInput> inputs;
        Bounds box;
        std::shared_ptr<NavTileCache> cache;
    };
    struct Finished {
        std::uint64_t ticket = 0;
        NavMeshPtr mesh;
        NavBuildStats stats;
    };

    NavBuildWorker();
    ~NavBuildWorker();  // drops queued jobs, waits for the running one
    NavBuildWorker(const NavBuildWorker&) = delete;
    NavBuildWorker& operator=(const NavBuildWorker&) = delete;

    void submit(Job job);
    // Moves every finished result (in ticket order) to the end of `out`. Never blocks on a build.
    void take_finished(std::vector<Finished>& out);
    // Blocks until the job with this ticket (and so every earlier one) has finished.
    void wait_for(std::uint64_t ticket);
    void retire(NavMeshPtr mesh);

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_cv_;
    std::deque<Job> jobs_;
    std::vector<Finished> finished_;
    std::vector<NavMeshPtr> retired_;
    std::uint64_t last_finished_ = 0;
    bool stop_ = false;
#ifdef PLOW_NAV_INLINE
    NavTileBuilder builder_;
#else
    std::thread thread_;  // last: starts after the members it uses exist
#endif
};

}  // namespace eng
