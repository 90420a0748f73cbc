#pragma once
// Shaders for the CPU rasteriser: a list of passes, each a vertex stage that places a mesh vertex
// in the target, a flat source colour and a blend with what the target holds. Game code builds
// its shaders in code (there is no shader language); the GL backend draws scene meshes with its
// own programs and uses these passes only for what is painted into render targets.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class Material;

// How a pass combines its source colour s with the target's colour d, channel by channel.
enum class BlendOp {
    Replace,   // s
    Multiply,  // d * s
    Min,       // min(d, s)
    Max,       // max(d, s)
};

// One mesh vertex, after the draw's transform (normal normalised).
struct VertexInput {
    Vec3 position{0.0f};
    Vec3 normal{0.0f};
    Vec2 uv{0.0f};
};

// Maps a vertex to the target's normalised coordinates: (0, 0) is the corner of pixel (0, 0),
// (1, 1) the far corner of the last pixel. It may read the material's properties.
using VertexStage = std::function<Vec2(const VertexInput&, const Material&)>;

struct ShaderPass {
    std::string name;
    // Empty: the vertex's position x and y are already normalised coordinates.
    VertexStage vertex;
    // The source colour: the material's colour property color_property when it has one, else color.
    Color color = Color::white();
    std::string color_property;
    BlendOp blend = BlendOp::Replace;
};

struct Shader {
    std::string name;
    std::vector<ShaderPass> passes;
};

using ShaderPtr = std::shared_ptr<const Shader>;

}  // namespace eng
