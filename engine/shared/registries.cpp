/*
 * Finds the set of shared state for the calling thread: the one made current, or else a set the
 * thread itself owns.
 */
#include "engine/shared/registries.h"

namespace eng {

namespace {
thread_local Registries* t_current = nullptr;

Registries& thread_own() {
    thread_local Registries own;
    return own;
}
}  // namespace

Registries& Registries::current() {
    return t_current ? *t_current : thread_own();
}

void Registries::make_current(Registries* r) {
    t_current = r;
}

bool Registries::is_current(const Registries& r) {
    return t_current == &r;
}

// The saved pointer may be null, which restores the thread's own set when the outermost scope
// ends.
Registries::Scope::Scope(Registries& r) : previous_(t_current) {
    t_current = &r;
}

Registries::Scope::~Scope() {
    t_current = previous_;
}

}  // namespace eng
