// Level files: any text gives a level or one error naming the file; nothing throws or crashes,
// and an accepted level keeps within every bound of the format.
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
        // Every list is bounded, and a car always counts as arriving.
        if (l.slots.size() > std::size_t(plow::kMaxSlots) ||
            l.obstacles.size() > std::size_t(plow::kMaxObstacles) ||
            l.batteries.size() > std::size_t(plow::kMaxBatteries) ||
            l.solution.size() > std::size_t(plow::kMaxThrows) ||
            !(l.cars.stoppingDistance >= 0.0f &&
              l.cars.stoppingDistance <= plow::kMaxCarStoppingDistance))
            std::abort();
        // Bounds hold for the floats stored.
        for (const plow::ObstacleData& o : l.obstacles)
            if (!(o.size.x >= 0.1f && o.size.y >= 0.1f && o.size.x <= 50.0f && o.size.y <= 50.0f))
                std::abort();
        (void)plow::SolutionToJson(l.solution);
    } else if (r.error().file != "fuzz.json" || r.error().expected.empty()) {
        std::abort();
    }
    return 0;
}
