/*
 * Tracks which set is current on each thread, falling back to a set the thread owns. The pointer
 * changes only in follow(), which switches the thread's log sink with it.
 */
#include "engine/shared/registries.h"

#include <atomic>

namespace eng {

namespace {
thread_local Registries* t_current = nullptr;

Registries& thread_own() {
    thread_local Registries own;
    return own;
}

// The thread's log follows the current set.
void follow(Registries* r) {
    t_current = r;
    log::set_thread_sink(r ? r->log_sink() : nullptr);
}
}  // namespace

std::uint64_t Registries::next_serial() {
    static std::atomic<std::uint64_t> serial{0};
    // The first serial is 1, so no set shares the 0 of an empty cache entry in get().
    return ++serial;
}

void Registries::set_log_sink(log::LogSink* sink) {
    log_sink_ = sink;
    if (t_current == this) log::set_thread_sink(sink);
}

Registries& Registries::current() {
    return t_current ? *t_current : thread_own();
}

void Registries::make_current(Registries* r) {
    follow(r);
}

bool Registries::is_current(const Registries& r) {
    return t_current == &r;
}

Registries::Scope::Scope(Registries& r) : previous_(t_current) {
    follow(&r);
}

// Scopes must end in reverse order of creation, or a stale set becomes current again.
Registries::Scope::~Scope() {
    follow(previous_);
}

}  // namespace eng
