// Level files: any text gives a level or one error naming the file; nothing throws or crashes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/templates/level_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto r = plow::ParseLevel(text, "fuzz.json");
    if (r) {
        // What an accepted level promises the builder.
        const plow::LevelData& l = r.value();
        if (l.slots.empty() || l.charges < 1 || !(l.robotMaxForce >= plow::kMinRobotMaxForce) ||
            !(l.cars.speed >= plow::kMinCarSpeed) ||
            !(l.cars.acceleration >= plow::kMinCarAcceleration))
            std::abort();
        (void)plow::SolutionToJson(l.solution);
    } else if (r.error().file != "fuzz.json" || r.error().expected.empty()) {
        std::abort();
    }
    return 0;
}
