#pragma once
// A tiny built-in stroke font, the labels' fallback when no font file could be read: digits,
// capital letters (lower case is shown as capitals), space and a few signs, each a handful of
// strokes on a 4 x 6 grid. Characters it does not know take a space's width and draw nothing.
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/ui_mesh.h"

namespace eng {

// Width of text drawn `height` units tall.
float stroke_text_width(std::string_view text, float height);
// Draws text with its bottom-left corner at origin (y upward) as thick line quads.
void stroke_text(UiMesh& out, std::string_view text, Vec2 origin, float height, Color color);
// The glyph's strokes, or null for characters without one (space included).
const char* stroke_glyph(char c);

}  // namespace eng
