#pragma once
// The CPU triangle rasteriser that paints meshes into textures and render targets.
//
// Coverage is exact and deterministic: each vertex is placed by the pass's vertex stage, scaled to
// pixels and snapped to 1/256 pixel; from then on every test is integer arithmetic. A pixel is
// covered when its centre (x + 0.5, y + 0.5) lies inside the triangle. A centre exactly on an edge
// belongs to the triangle only when that edge is a top edge (horizontal, interior towards larger
// rows) or a left edge (interior towards larger columns), so triangles sharing an edge never cover
// a pixel twice and a mesh with no overlaps writes each pixel once. Both windings are drawn.
// Triangles with an index out of range, a non-finite vertex or no area are skipped; vertices are
// limited to 2^20 pixels from the origin.
#include <cstddef>

#include "engine/core/math.h"
#include "engine/core/mesh.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace eng {

// Draws every triangle of mesh, its vertices first taken through transform, into target with the
// given pass of material's shader (the pass reads its properties). Marks the written pixels'
// bounding box for upload when a pixel was written. Returns the number of pixels written. Allocates
// nothing.
std::size_t rasterize(Texture& target, const Mesh& mesh, const Mat4& transform,
                      const Material& material, const ShaderPass& pass);

}  // namespace eng
