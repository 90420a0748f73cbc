#pragma once
// One vertex of streamed geometry (lines, particles, the interface) and of uploaded meshes:
// position, normal, colour and texture coordinate, twelve floats with no padding.
#include "engine/core/math.h"

namespace eng {

struct Vertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Color color = Color::white();
    Vec2 uv{0.0f};
};

static_assert(sizeof(Vertex) == 12 * sizeof(float), "Vertex is uploaded as it is");

}  // namespace eng
