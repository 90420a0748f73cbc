/*
 * Runs coroutines in start order. Awaiting stores a wait record in the coroutine's promise; the
 * two resume passes compare those records with the shared time and step the routines that are due.
 * Any step may start or stop routines, so entries are reached by index or id, and dead ones stay
 * in place with a null handle until the nesting depth returns to 0.
 */
#include "engine/time/routine.h"

#include <algorithm>

namespace eng {

// Each started frame belongs to the scheduler once released from its Routine, so those still
// suspended must be destroyed here.
Scheduler::~Scheduler() {
    stop_all();
}

RoutineHandle Scheduler::start(Component* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    // Must be set before the first step, because the awaitables read the time through it.
    h.promise().scheduler = this;
    std::uint64_t id = next_id_++;
    entries_.push_back(Entry{id, owner, h});
    step(entries_.size() - 1);
    // A routine that ended in its first step is already erased at depth 0, but inside a pass its
    // entry remains with a null handle; both give an empty handle.
    const Entry* e = find(id);
    return e && e->h ? RoutineHandle{id} : RoutineHandle{};
}

void Scheduler::step(std::size_t index) {
    Routine::Handle h = entries_[index].h;
    std::uint64_t id = entries_[index].id;
    entries_[index].executing = true;
    WaitState& w = h.promise().wait;
    w.kind = WaitState::Kind::None;
    // Frees whatever the finished condition captured before the routine runs on.
    if (w.condition) w.condition = nullptr;
    ++depth_;
    h.resume();
    --depth_;
    // The vector may have grown (not shrunk: compaction waits for depth 0) during the step.
    Entry* e = index < entries_.size() && entries_[index].id == id ? &entries_[index] : find(id);
    e->executing = false;
    // A stop requested by the routine during its own step takes effect here, once it is suspended
    // and its frame can be destroyed.
    if (e->h && (e->h.done() || e->stop_requested)) kill(*e);
}

void Scheduler::kill(Entry& e) {
    if (!e.h) return;
    // A running coroutine cannot be destroyed, so the request is only recorded for whoever set the
    // flag to act on.
    if (e.executing) {
        e.stop_requested = true;
        return;
    }
    // The handle is cleared before the destroy, so a destructor that stops this same routine finds
    // nothing to do.
    Routine::Handle h = std::exchange(e.h, {});
    needs_compact_ = true;
    ++depth_;
    h.destroy();  // locals' destructors may stop other routines: they are only marked
    --depth_;
    if (depth_ == 0) compact();
}

void Scheduler::stop(RoutineHandle rh) {
    if (Entry* e = find(rh.id)) kill(*e);
}

void Scheduler::stop_owned_by(const Component* owner) {
    ++depth_;
    // The size is read again on each turn, so a routine that a destructor starts for the same
    // owner is stopped too.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].owner == owner && entries_[i].h) kill(entries_[i]);
    --depth_;
    if (depth_ == 0) compact();
}

void Scheduler::stop_all() {
    ++depth_;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].h) kill(entries_[i]);
    --depth_;
    if (depth_ == 0) compact();
}

bool Scheduler::is_running(RoutineHandle rh) const {
    const Entry* e = find(rh.id);
    // A routine asked to stop during its own step no longer counts as running here, though
    // running_count includes it until its frame is destroyed.
    return e && e->h && !e->stop_requested;
}

std::size_t Scheduler::running_count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.h; }));
}

void Scheduler::compact() {
    if (!needs_compact_) return;
    needs_compact_ = false;
    std::erase_if(entries_, [](const Entry& e) { return !e.h; });
}

Scheduler::Entry* Scheduler::find(std::uint64_t id) {
    // Binary search works because ids only grow and compaction keeps the order. Ids begin at 1, so
    // an empty handle matches nothing.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const Entry& e, std::uint64_t v) { return e.id < v; });
    return it != entries_.end() && it->id == id ? &*it : nullptr;
}
const Scheduler::Entry* Scheduler::find(std::uint64_t id) const {
    return const_cast<Scheduler*>(this)->find(id);
}

void Scheduler::resume_after_physics_step() {
    ++depth_;
    // Routines started during the pass lie beyond n and are not visited until a later pass.
    std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.h || e.executing) continue;
        const WaitState& w = e.h.promise().wait;
        // A wait begun at step count 5 is due once the count reaches 6; waiting again records the
        // new count, so one pass does not resume it twice.
        if (w.kind == WaitState::Kind::PhysicsStep && time_.physics_steps > w.step) step(i);
    }
    --depth_;
    if (depth_ == 0) compact();
}

void Scheduler::resume_frame_waiters() {
    using K = WaitState::Kind;
    ++depth_;
    std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.h || e.executing) continue;
        WaitState& w = e.h.promise().wait;
        // Even a zero-second wait or a condition that already holds is held over to a later frame.
        if (w.kind == K::None || w.kind == K::PhysicsStep || time_.frame_count <= w.frame) continue;
        bool ready = false;
        switch (w.kind) {
            case K::Frame:
                ready = true;
                break;
            case K::ScaledSeconds:
                // A 0.5 s wait begun at clock 10.0 is not ready at 10.48 but resumes at 10.51.
                ready = time_.clock - w.start >= w.duration;
                break;
            case K::RealSeconds:
                ready = time_.unscaled_clock - w.start >= w.duration;
                break;
            case K::Condition:
                // Marked executing so that a condition stopping its own routine is deferred.
                entries_[i].executing = true;
                // An empty condition counts as true. The call may start routines and reallocate
                // the entries, so the code after it indexes again instead of using e.
                ready = !w.condition || w.condition();
                entries_[i].executing = false;
                if (entries_[i].stop_requested) {
                    kill(entries_[i]);
                    continue;
                }
                break;
            default:
                break;
        }
        // The condition may have stopped this very routine.
        if (ready && entries_[i].h) step(i);
    }
    --depth_;
    if (depth_ == 0) compact();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    const Time& t = p.scheduler->time();
    p.wait.kind = realtime ? WaitState::Kind::RealSeconds : WaitState::Kind::ScaledSeconds;
    // The start must come from the same clock that the matching case in resume_frame_waiters
    // reads.
    p.wait.start = realtime ? t.unscaled_clock : t.clock;
    p.wait.duration = seconds;
    p.wait.frame = t.frame_count;
}

void WaitNextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait.kind = WaitState::Kind::Frame;
    p.wait.frame = p.scheduler->time().frame_count;
}

void WaitNextPhysicsStep::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait.kind = WaitState::Kind::PhysicsStep;
    p.wait.step = p.scheduler->time().physics_steps;
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait.kind = WaitState::Kind::Condition;
    p.wait.frame = p.scheduler->time().frame_count;
    // Moved into the promise, where the frame pass can call it and the next step clears it.
    p.wait.condition = std::move(condition);
}

}  // namespace eng
