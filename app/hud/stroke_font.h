#pragma once
// A tiny built-in stroke font for the interface: digits, capital letters (lower case is shown as
// capitals), space and a few signs, each a handful of strokes on a 4 x 6 grid. Characters it does
// not know take a space's width and draw nothing.
#include <string_view>

#include "engine/render/shape_buffer.h"

namespace plow {

// Width of text drawn `height` pixels tall.
float text_width(std::string_view text, float height);
// Draws text with its bottom-left corner at origin (screen pixels, y upward).
void draw_text(eng::ShapeBuffer& out, std::string_view text, eng::Vec2 origin, float height,
               eng::Color color);
// Draws text centred on centre.
void draw_text_centred(eng::ShapeBuffer& out, std::string_view text, eng::Vec2 centre, float height,
                       eng::Color color);
// The glyph's strokes, or null for characters without one (space included).
const char* glyph_strokes(char c);

}  // namespace plow
