/*
 * Range checks for build settings and the length of a path; neither call changes the object it
 * reads.
 */
#include "engine/nav/nav_types.h"

namespace eng {

namespace {
bool positive(float v) {
    return std::isfinite(v) && v > 0.0f;
}
}  // namespace

// Region areas and detail sampling values need only be finite, so zero and negative ones pass,
// while a slope of exactly 90 fails.
bool NavBuildSettings::valid() const {
    return positive(agent_radius) && positive(agent_height) && std::isfinite(agent_climb) &&
           agent_climb >= 0.0f && std::isfinite(max_slope) && max_slope >= 0.0f &&
           max_slope < 90.0f && positive(cell_size) && positive(cell_height) && tile_size >= 8 &&
           tile_size <= 256 && std::isfinite(min_region_area) && std::isfinite(merge_region_area) &&
           positive(max_edge_length) && positive(max_simplification_error) &&
           std::isfinite(detail_sample_distance) && std::isfinite(detail_sample_max_error);
}

float NavPath::length() const {
    float total = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i)
        total += glm::length(corners[i] - corners[i - 1]);
    return total;
}

}  // namespace eng
