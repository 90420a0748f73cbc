// The frame scheduler with many running timed sequences, and a notification raise.
#include <memory>
#include <vector>

#include "benchmarks/support/figure.h"
#include "common/timing/timed_sequence.h"
#include "engine/scene/scene.h"
#include "engine/shared/delegate.h"
#include "engine/world/world.h"

namespace {

// Times two costs separately: a world frame while 10,000 sequences run, then raising a
// notification with 100 listeners. Callbacks only bump a counter or sum, so dispatch dominates.
struct Owner : eng::Behaviour {};

struct Listener {
    int hits = 0;
    void on_raise() { ++hits; }
};

}  // namespace

int main() {
    {
        eng::World w;
        auto& owner = w.scene().create("owner").add_component<Owner>();
        float sink = 0;
        // Sequences long enough to keep running for the whole measurement.
        for (int i = 0; i < 10000; ++i)
            game::TimedSequence::CreateSequence(
                &owner, 1e9f, 0.0f, nullptr, [&sink](float t) { sink += t; }, nullptr);
        // One frame runs untimed, keeping first-frame work out of the median.
        w.frame(1.0f / 60);
        double ns = bench::median_ns([&] { w.frame(1.0f / 60); }, 0.5);
        benchmark::DoNotOptimize(sink);
        bench::figure("scheduler_frame_10k_sequences", ns / 1000.0, "us");
    }
    {
        eng::Notification<> n;
        std::vector<Listener> listeners(100);
        // Registers element addresses, so the vector must not grow afterwards.
        for (auto& l : listeners) n.add<&Listener::on_raise>(&l);
        double ns = bench::median_ns(
            [&] {
                for (int i = 0; i < 100; ++i) n.raise();
            },
            0.3);
        benchmark::DoNotOptimize(listeners[0].hits);
        // Each timed call raises 100 times, so this is the cost of one raise across all 100
        // listeners, not per listener.
        bench::figure("notification_raise_100", ns / 100.0, "ns");
    }
}
