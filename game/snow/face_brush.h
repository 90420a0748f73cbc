#pragma once
// The brush that paints cuts into the snow face's render target, and the face convention it
// follows: a face pixel's brightness is the snow on that spot, white (1) uncut, black (0) cut to
// the ground, grey between (the trodden rim of a cut).
//
// Passes (property "_ScaleOffset" = (origin x, origin y, field width, field height) maps a
// clip-plane point p to the face's normalised coordinates (p - origin) / size):
//   0  Sub core  the brush mesh as given          writes kFaceCut          (replace)
//   1  Sub rim   the mesh pushed out along its    min with "_EdgeColor"    (never brightens)
//                normals by "_EdgeWidth"
//   2  Add core  the brush mesh as given          writes kFaceSnow         (replace)
//   3  Add rim   pushed out as pass 1             max with "_EdgeColor"    (never darkens)
// The rim passes cover the core too, but min/max leave the core's black or white as it is, so a
// cut is exactly: core of radius r black (white for Add), a band out to r + "_EdgeWidth" no
// brighter (no darker) than the edge colour, everything else untouched.
#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace game {

inline constexpr eng::Color kFaceSnow = eng::Color::white();
inline constexpr eng::Color kFaceCut = eng::Color::black();
inline constexpr eng::Color kFaceEdgeColor{0.5f, 0.5f, 0.5f, 1.0f};
// The clip polygon is 0.1 wider in radius than the brush mesh it comes with, so by default the
// rim marks exactly the band in which the new snow wall stands.
inline constexpr float kFaceEdgeWidth = 0.1f;

inline constexpr int kFaceBrushSubPass = 0;  // and 1
inline constexpr int kFaceBrushAddPass = 2;  // and 3

// The four-pass brush shader described above (one shared instance).
eng::ShaderPtr FaceBrushShader();
// A brush material with the default edge colour and width and a zero "_ScaleOffset".
eng::MaterialPtr CreateFaceBrushMaterial();

}  // namespace game
