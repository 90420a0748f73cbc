// Loading a scripted-touch file: 100,000 touches listed in reverse time order (the worst case for
// an insert per touch), parsed and put in time order, per touch.
#include <iostream>
#include <sstream>

#include "app/autoplay/touch_script.h"
#include "benchmarks/support/figure.h"

int main() {
    constexpr int kTouches = 100000;
    std::ostringstream text;
    text << "{\"seconds\": 1000, \"touches\": [";
    for (int i = 0; i < kTouches; ++i) {
        const double t = (kTouches - i) * 0.005;
        text << (i ? "," : "") << "{\"t\": " << t << ", \"phase\": \""
             << (i % 3 == 0   ? "ended"
                 : i % 3 == 1 ? "moved"
                              : "began")
             << "\", \"x\": " << i % 540 << ", \"y\": " << i % 960 << "}";
    }
    text << "]}";
    const std::string json = text.str();
    std::size_t events = 0;
    const double ns = bench::median_ns(
        [&] {
            auto s = plow::ParseTouchScript(json, "bench.json");
            if (!s) std::abort();
            // Reading the events puts them in time order: part of the load.
            events = s.value().script.events().size();
            benchmark::DoNotOptimize(s.value().script.end_time());
        },
        1.0, 5);
    std::cerr << events << " events\n";
    bench::figure("touch_script_load_us_per_touch", ns / 1000.0 / kTouches, "us");
    return 0;
}
