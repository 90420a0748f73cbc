#pragma once
// Shading models: how a device shades a material's surface. The engine brings its own (the
// Shading values named below); a game registers the rest at start in a ShadingLibrary, each with
// the GLSL that shades it and the material properties it reads, and hands the library to the
// device. A device knows a material only through its model: it builds one program per model and
// feeds it the properties the model names, and draws nothing for a model it was never given.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// A shading model's id. The named values are the engine's own; registered ones start at
// kFirstRegisteredShading.
enum class Shading : std::uint16_t {
    Lit,         // colour x "_Tint" x "_Color" x "_MainTex", sun and sky light
    Unlit,       // the same colour without light
    BlobShadow,  // a soft dark blob; uv runs -1..1 across it
    Particle,    // a soft round sprite in its vertex colour
    Fade,        // a covering colour whose opacity is "_Progress" (0 clear, 1 covered)
};
inline constexpr std::uint16_t kFirstRegisteredShading = 5;

// The n-th registered model's id.
constexpr Shading registered_shading(std::uint16_t n) {
    return static_cast<Shading>(kFirstRegisteredShading + n);
}

// One material property a model reads, and the uniform it feeds.
struct ShadingInput {
    enum class Kind : std::uint8_t {
        Float,    // a float property -> uniform float
        Flag,     // an int property -> uniform float, 1 when non-zero, else 0
        Vec2,     // a vector property's x and y -> uniform vec2
        Texture,  // a texture property -> uniform sampler2D, and uniform float <uniform>_set
    };
    std::string property;  // the material's name for it, such as "_Progress"
    std::string uniform;   // the GLSL name, such as "u_progress"
    Kind kind = Kind::Float;
    float fallback = 0.0f;  // Float and Flag: the value when the material lacks the property
};

// GLSL in the common subset of GLSL 3.30 and GLSL ES 3.00. The device declares the inputs and
// brings its own prologue (docs/rendering.md): v_world, v_normal, v_color, v_uv, u_tint, u_tex,
// u_has_tex (a constant: a model is built once for draws with a texture and once without), the
// light, facing_normal(), lit(), base_color() and hash(), and v_light: what lit()
// would multiply the colour by, worked out per vertex (exact on flat faces); the model adds
// its functions and the body of main(), which writes o_color. Opaque models must neither discard
// nor depend on blending.
struct ShadingModel {
    std::string name;
    std::vector<ShadingInput> inputs;
    std::string functions;
    std::string body;
};

class ShadingLibrary {
  public:
    // Registers `model` under `id`, which must be the next registered id (registered_shading(n)
    // for the library's n-th model), so that every library built by the same calls agrees.
    // Returns false (and registers nothing) otherwise.
    bool add(Shading id, ShadingModel model);
    // The registered model, or null (an engine model, or one never registered).
    const ShadingModel* find(Shading id) const;
    std::size_t size() const { return models_.size(); }

  private:
    std::vector<ShadingModel> models_;
};

}  // namespace eng
