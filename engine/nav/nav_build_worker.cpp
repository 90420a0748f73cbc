/*
 * Runs navigation builds one after another and holds their results for take_finished(). The
 * threaded form guards the job, result and retired lists with one mutex and builds with it
 * released; the inline form builds inside submit() and needs no lock. Tickets must be submitted in
 * rising order, since wait_for() only compares against the last one finished.
 */
#include "engine/nav/nav_build_worker.h"

namespace eng {

#ifdef PLOW_NAV_INLINE

NavBuildWorker::NavBuildWorker() = default;
NavBuildWorker::~NavBuildWorker() = default;

// The job's cache must be set: both forms dereference it without a check.
void NavBuildWorker::submit(Job job) {
    Finished done;
    done.ticket = job.ticket;
    done.mesh = builder_.build(job.settings, job.inputs, job.box, *job.cache, done.stats);
    last_finished_ = done.ticket;
    finished_.push_back(std::move(done));
}

void NavBuildWorker::take_finished(std::vector<Finished>& out) {
    for (Finished& f : finished_) out.push_back(std::move(f));
    finished_.clear();
}

// Nothing to wait for: submit() returns with its job already finished.
void NavBuildWorker::wait_for(std::uint64_t) {}

void NavBuildWorker::retire(NavMeshPtr mesh) {
    mesh.reset();
}

#else

NavBuildWorker::NavBuildWorker() : thread_([this] { run(); }) {}

NavBuildWorker::~NavBuildWorker() {
    {
        // Set under the lock, so the worker cannot test stop_, miss the change and then sleep
        // through the notify.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void NavBuildWorker::submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void NavBuildWorker::take_finished(std::vector<Finished>& out) {
    std::lock_guard lock(mutex_);
    for (Finished& f : finished_) out.push_back(std::move(f));
    finished_.clear();
}

void NavBuildWorker::wait_for(std::uint64_t ticket) {
    std::unique_lock lock(mutex_);
    finished_cv_.wait(lock, [&] { return last_finished_ >= ticket; });
}

void NavBuildWorker::retire(NavMeshPtr mesh) {
    if (!mesh) return;
    {
        std::lock_guard lock(mutex_);
        retired_.push_back(std::move(mesh));
    }
    wake_.notify_one();
}

void NavBuildWorker::run() {
    NavTileBuilder builder;
    std::vector<NavMeshPtr> trash;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !jobs_.empty() || !retired_.empty(); });
        if (stop_) break;
        // Taken under the lock but freed after it is released, so callers are not blocked while
        // meshes are destroyed.
        trash.swap(retired_);
        if (jobs_.empty()) {
            lock.unlock();
            trash.clear();
            lock.lock();
            continue;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        trash.clear();
        Finished done;
        done.ticket = job.ticket;
        done.mesh = builder.build(job.settings, job.inputs, job.box, *job.cache, done.stats);
        job = Job{};  // the source copies are freed here, not on the main thread
        lock.lock();
        last_finished_ = done.ticket;
        finished_.push_back(std::move(done));
        finished_cv_.notify_all();
    }
    jobs_.clear();
    retired_.clear();
}

#endif

}  // namespace eng
