/*
 * Turns text into thick line quads without a font file. stroke_text looks up a character's stroke
 * string, reads its digit pairs as grid points and passes neighbouring points to line, which
 * appends a quad to the caller's mesh. Drawing and measuring derive their scale from the same grid
 * constants, so text stays inside its measured layout only while both use them.
 */
#include "engine/ui/stroke_font.h"

#include <cctype>

namespace eng {

namespace {

// Strokes: points "xy" on the 4 x 6 grid (y upward) joined in order; '|' starts a new stroke.
const char* const kDigits[10] = {
    "10 30 41 45 36 16 05 01 10|04 42",
    "15 26 20|10 30",
    "05 16 36 45 44 00 40",
    "05 16 36 45 44 33 13|33 42 41 30 10 01",
    "30 36 02 42",
    "46 06 03 33 42 41 30 10 01",
    "45 36 16 05 01 10 30 41 42 33 03",
    "06 46 10",
    "33 44 45 36 16 05 04 13 33 42 41 30 10 01 02 13",
    "43 13 04 05 16 36 45 41 30 10 01",
};

// Indexed by the capital minus 'A', so the order matters: 'C' reads entry 2. A coordinate must be
// a single digit, as stroke_text subtracts '0' from it.
const char* const kLetters[26] = {
    "00 04 26 44 40|02 42",
    "00 06 36 45 44 33 03|33 42 41 30 00",
    "45 36 16 05 01 10 30 41",
    "00 06 26 44 42 20 00",
    "40 00 06 46|03 33",
    "00 06 46|03 33",
    "45 36 16 05 01 10 30 41 43 23",
    "00 06|40 46|03 43",
    "10 30|20 26|16 36",
    "46 41 30 10 01",
    "00 06|46 02|13 40",
    "06 00 40",
    "00 06 23 46 40",
    "00 06 40 46",
    "10 30 41 45 36 16 05 01 10",
    "00 06 36 45 44 33 03",
    "10 30 41 45 36 16 05 01 10|22 40",
    "00 06 36 45 44 33 03|23 40",
    "45 36 16 05 04 13 33 42 41 30 10 01",
    "06 46|26 20",
    "06 01 10 30 41 46",
    "06 20 46",
    "06 10 23 30 46",
    "00 46|06 40",
    "06 23 46|23 20",
    "06 46 00 40",
};

constexpr float kGridHeight = 6.0f;
constexpr float kAdvance = 6.0f;  // grid units from one character to the next

}  // namespace

// The cast comes first because the cctype functions are undefined for negative values, which a
// plain char may hold.
const char* stroke_glyph(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isdigit(u)) return kDigits[u - '0'];
    if (std::isalpha(u)) return kLetters[std::toupper(u) - 'A'];
    switch (c) {
        case '!':
            return "26 23|21 20";
        case '/':
            return "00 46";
        case '-':
            return "13 33";
        case ':':
            return "24 25|21 22";
        case '.':
            return "20 21";
        default:
            return nullptr;
    }
}

// Two characters at height 12 have a unit of 2, so the width is 2 * (6 * 2 - 2) = 20.
float stroke_text_width(std::string_view text, float height) {
    if (text.empty()) return 0.0f;
    const float unit = height / kGridHeight;
    // The last character ends at its glyph's right edge, not at the next one's start.
    return unit * (kAdvance * static_cast<float>(text.size()) - (kAdvance - 4.0f));
}

namespace {
void line(UiMesh& out, Vec2 a, Vec2 b, float width, Color color) {
    Vec2 d = b - a;
    const float len = glm::length(d);
    // Equal points have no direction, and normalising would divide by zero.
    if (len <= 0.0f) return;
    d /= len;
    const Vec2 n = Vec2(-d.y, d.x) * (width * 0.5f);
    a -= d * (width * 0.5f);  // square caps close the joints
    b += d * (width * 0.5f);
    const Vec2 corners[4] = {a - n, b - n, b + n, a + n};
    const Vec2 uvs[4] = {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f)};
    out.quad(ui_white_texture(), corners, uvs, color);
}
}  // namespace

// For '-' at height 12 and origin (0, 0), "13 33" becomes a line from (2, 6) to (6, 6), 1.68 wide.
void stroke_text(UiMesh& out, std::string_view text, Vec2 origin, float height, Color color) {
    const float unit = height / kGridHeight;
    const float width = height * 0.14f;
    float x = origin.x;
    for (char c : text) {
        if (const char* s = stroke_glyph(c)) {
            bool have = false;
            Vec2 prev{0.0f};
            for (const char* p = s; *p; ++p) {
                if (*p == '|') {
                    // Forgetting the previous point lifts the pen, so no line joins two strokes.
                    have = false;
                    continue;
                }
                if (*p == ' ') continue;
                if (!p[1]) break;
                const Vec2 at{x + unit * static_cast<float>(p[0] - '0'),
                              origin.y + unit * static_cast<float>(p[1] - '0')};
                // Steps onto the y digit; the loop's own increment then leaves the pair.
                ++p;
                if (have) line(out, prev, at, width, color);
                prev = at;
                have = true;
            }
        }
        x += unit * kAdvance;
    }
}

}  // namespace eng
