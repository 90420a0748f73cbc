#pragma once
// A bounded lock-free queue for exactly one producer thread and one consumer thread: the main
// thread's commands to the audio callback, and the callback's finished voices coming back.
// Neither side ever blocks or allocates; elements are moved in and out of preallocated slots,
// so a slot's old value is released by whichever side overwrites it (the producer, on push).
#include <array>
#include <atomic>
#include <cstddef>
#include <utility>

namespace eng {

template <class T, std::size_t N>
class SpscQueue {
    static_assert(N >= 2 && (N & (N - 1)) == 0, "capacity must be a power of two");

  public:
    static constexpr std::size_t capacity() { return N; }

    // Producer side. False when the queue is full; the value is left untouched then.
    bool push(T&& value) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == N) return false;
        slots_[tail & (N - 1)] = std::move(value);
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    // Producer side: free slots as seen now (the consumer may only make more).
    std::size_t free_slots() const {
        return N - (tail_.load(std::memory_order_relaxed) - head_.load(std::memory_order_acquire));
    }

    // Consumer side. False when empty.
    bool pop(T& out) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        out = std::move(slots_[head & (N - 1)]);
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    // Consumer side: the next element without removing it, or null when empty.
    T* peek() {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return nullptr;
        return &slots_[head & (N - 1)];
    }

  private:
    std::array<T, N> slots_{};
    // Padding, not alignas: the two ends sit on different cache lines without making the queue
    // (and whatever holds it) an over-aligned type.
    char gap0_[64]{};
    std::atomic<std::size_t> head_{0};
    char gap1_[64 - sizeof(std::atomic<std::size_t>)]{};
    std::atomic<std::size_t> tail_{0};
};

}  // namespace eng
