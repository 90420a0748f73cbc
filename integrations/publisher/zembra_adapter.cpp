#include "integrations/publisher/zembra_adapter.h"

#include <cstdint>

#include "engine/world/world.h"

namespace game {

eng::ProgressionAnalytics* ZembraAdapter::ZembraInstance() const {
    return world().services().get<eng::ProgressionAnalytics>();
}

std::string ZembraAdapter::ProgressionLabel(int level) {
    // The magnitude in 64 bits: negating the most negative int overflows. The sign goes before
    // the padding, so -5 reads "-005", not "-05".
    const std::int64_t v = level;
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return std::string(prefix) + (v < 0 ? "-" : "") + digits;
}

std::string ZembraAdapter::GetLevelProgressionString() const {
    return ProgressionLabel(CurrentLevel ? CurrentLevel->get() : 0);
}

void ZembraAdapter::Report(eng::ProgressionStatus status) {
    eng::ProgressionAnalytics* sdk = ZembraInstance();
    if (!sdk) return;
    sdk->record_progression(status, GetLevelProgressionString(), 0);
}

}  // namespace game
