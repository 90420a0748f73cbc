#pragma once
// The GLSL of the GL device: one vertex stage and one fragment stage per shading model, chosen
// by a SHADING define. Written in the common subset of GLSL 3.30 and GLSL ES 3.00, so only the
// #version line differs between the desktop and an ES context. Opaque shadings neither discard
// nor depend on blending, so software rasterisers keep their early depth test.
#include <string>

#include "engine/render/material.h"

namespace eng {

enum class GlslDialect { Desktop330, Es300 };

std::string vertex_shader_source(GlslDialect dialect, Shading shading);
std::string fragment_shader_source(GlslDialect dialect, Shading shading);

}  // namespace eng
