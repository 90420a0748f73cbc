#pragma once
// Counts the calling thread's heap allocations, for tests that hold a steady-state path to
// allocating nothing. It replaces the global operator new and delete, so include it from exactly
// one source file of a test executable.
//
//   plowtest::allocations = 0;
//   plowtest::counting = true;
//   ... the code under test ...
//   plowtest::counting = false;
//   EXPECT_EQ(plowtest::allocations, 0);
#include <cstdlib>
#include <new>

namespace plowtest {
// Per thread, so background workers (the navigation build) do not count.
inline thread_local bool counting = false;
inline thread_local long allocations = 0;
}  // namespace plowtest

// The replacements pair operator new with free() on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (plowtest::counting) ++plowtest::allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// The library's nothrow allocations (std::stable_sort's buffer) must come from here too, or their
// release through the replaced delete frees what the default new allocated.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (plowtest::counting) ++plowtest::allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
