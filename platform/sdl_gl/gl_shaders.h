#pragma once
// The GLSL of the GL device: one vertex stage for every program, and per shading model two
// fragment stages, for draws with and without a texture ("u_has_tex" is a constant in each), made
// of the device's prologue, the declarations of the model's inputs, its functions and its main().
// Written in the common subset of GLSL 3.30 and GLSL ES 3.00, so only the #version line differs
// between the desktop and an ES context.
#include <string>

#include "engine/render/shading.h"

namespace eng {

enum class GlslDialect { Desktop330, Es300 };

// The engine's own models (Shading::Lit to Shading::Fade); null for any other id.
const ShadingModel* engine_shading_model(Shading shading);

std::string vertex_shader_source(GlslDialect dialect);
std::string fragment_shader_source(GlslDialect dialect, const ShadingModel& model, bool textured);

}  // namespace eng
