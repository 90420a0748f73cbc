/*
 * Paints white sprites from signed distance shapes and hands out copies of them. A public function
 * turns its arguments into a key and passes a Paint function to SharedSprite, which paints or
 * copies a stored master, so an argument that changes the pixels must also be in the key. The
 * icons are laid out on a grid ten units wide with y upward, scaled by u. Badge goes its own way:
 * it recolours an existing icon, so its pixels depend on more than its key, and it checks the
 * icon's coverage before reusing a master.
 */
#include "engine/ui/sprite_factory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/core/shared_assets.h"
#include "engine/ui/sprite_paint.h"

namespace eng::sprites {

namespace {

SpritePtr PaintRoundedPanel(int w, int h, float r, float line) {
    // The shape stops one pixel short of the texture's sides so its soft edge is not cut off. At w
    // = 64 the half width is 31 and the sides lie at x = 1 and x = 63.
    const Vec2 c{w * 0.5f, h * 0.5f}, half{w * 0.5f - 1.0f, h * 0.5f - 1.0f};
    // The corner's curve ends r + 1 pixels from the side; one pixel more keeps it wholly in the
    // unstretched border. A radius of 12 gives a border of 14.
    const float b = r + 2.0f;
    return paint(line > 0.0f ? "PanelOutline" : "Panel", w, h,
                 [=](Vec2 p) {
                     const float d = round_box(p, c, half, r);
                     // A line of zero or less fills the panel.
                     return line > 0.0f ? outline(d, line) : d;
                 },
                 {b, b, b, b});
}

SpritePtr PaintCircle(int d) {
    const float r = d * 0.5f;
    return paint("Circle", d, d, [=](Vec2 p) { return circle(p, Vec2(r), r - 1.0f); });
}

SpritePtr PaintRing(int d, float t) {
    const float r = d * 0.5f;
    // The band grows inward, so the thickness never moves the outer edge: d = 64 and t = 4 cover
    // radii 27 to 31.
    return paint("Ring", d, d, [=](Vec2 p) { return outline(circle(p, Vec2(r), r - 1.0f), t); });
}

SpritePtr PaintPauseIcon(int s) {
    // One grid unit in pixels. At s = 40, u is 4 and the left bar is centred on x = 14 with a half
    // width of 4.4, from 9.6 to 18.4.
    const float u = s / 10.0f;
    return paint("Pause", s, s, [=](Vec2 p) {
        return unite(round_box(p, {3.5f * u, 5 * u}, {1.1f * u, 3.2f * u}, 0.5f * u),
                     round_box(p, {6.5f * u, 5 * u}, {1.1f * u, 3.2f * u}, 0.5f * u));
    });
}

SpritePtr PaintPlayIcon(int s) {
    const float u = s / 10.0f;
    return paint("Play", s, s, [=](Vec2 p) {
        // The corners run counter-clockwise with y up, as convex() needs to get negative distances
        // inside.
        return convex(p, {{3 * u, 1.8f * u}, {8 * u, 5 * u}, {3 * u, 8.2f * u}});
    });
}

SpritePtr PaintNextIcon(int s) {
    const float u = s / 10.0f;
    return paint("Next", s, s, [=](Vec2 p) {
        // The triangle's tip at 6.2 and the bar's left side at 6.7 leave a gap of half a unit
        // between them.
        return unite(convex(p, {{2 * u, 2.2f * u}, {6.2f * u, 5 * u}, {2 * u, 7.8f * u}}),
                     round_box(p, {7.4f * u, 5 * u}, {0.7f * u, 2.8f * u}, 0.3f * u));
    });
}

SpritePtr PaintReloadIcon(int s) {
    const float u = s / 10.0f;
    const Vec2 c{5 * u, 5 * u};
    return paint("Reload", s, s, [=](Vec2 p) {
        const Vec2 q = p - c;
        // The band covers radii 2.1u to 3.4u. The cut below raises the distance to at least 0.6u
        // in a wedge from 0 to about 58 degrees, which paint() makes fully transparent once 0.6u
        // reaches half a pixel, from s = 9 up.
        float arc = outline(circle(p, c, 3.4f * u), 1.3f * u);
        // A gap in the upper right, where the arrow head sits.
        if (q.x > 0.0f && q.y > 0.0f && q.y < q.x * 1.6f) arc = std::max(arc, 0.6f * u);
        const float head =
            convex(p, {{5.4f * u, 6.0f * u}, {9.2f * u, 6.0f * u}, {7.3f * u, 3.6f * u}});
        return unite(arc, head);
    });
}

SpritePtr PaintSoundIcon(int s, bool on) {
    const float u = s / 10.0f;
    return paint(on ? "SoundOn" : "SoundOff", s, s, [=](Vec2 p) {
        float d = unite(round_box(p, {2.6f * u, 5 * u}, {1.0f * u, 1.4f * u}, 0.2f * u),
                        convex(p, {{2.4f * u, 3.6f * u},
                                   {5.2f * u, 1.6f * u},
                                   {5.2f * u, 8.4f * u},
                                   {2.4f * u, 6.4f * u}}));
        const Vec2 c{5.0f * u, 5 * u};
        if (on) {
            // The circle is enlarged by half the band's width, so each wave is centred on r: 1.6u
            // to 2.4u and 3.2u to 4u.
            for (float r : {2.0f * u, 3.6f * u}) {
                float wave = outline(circle(p, c, r + 0.4f * u), 0.8f * u);
                // Keeps only the part of the ring that opens to the right, about 50 degrees up and
                // down, and clear of the speaker. The cut must come before unite(), or it would
                // erase the speaker too.
                if (p.x < c.x + 0.6f * u || std::abs(p.y - c.y) > (p.x - c.x) * 1.2f)
                    wave = std::max(wave, 0.6f * u);
                d = unite(d, wave);
            }
        } else {
            d = unite(d, segment(p, {6.4f * u, 3.6f * u}, {9.0f * u, 6.4f * u}, 0.9f * u));
            d = unite(d, segment(p, {6.4f * u, 6.4f * u}, {9.0f * u, 3.6f * u}, 0.9f * u));
        }
        return d;
    });
}

SpritePtr PaintVibrationIcon(int s, bool on) {
    const float u = s / 10.0f;
    return paint(on ? "VibrationOn" : "VibrationOff", s, s, [=](Vec2 p) {
        float d = outline(round_box(p, {5 * u, 5 * u}, {1.8f * u, 3.2f * u}, 0.6f * u), 0.8f * u);
        for (float side : {-1.0f, 1.0f}) {
            // The side bars stand at x = 2u and x = 8u, outside the body's 3.2u to 6.8u.
            const float x = 5 * u + side * 3.0f * u;
            d = unite(d, segment(p, {x, 3.4f * u}, {x, 6.6f * u}, 0.7f * u));
        }
        // The bars stay in both states; off only adds the diagonal stroke.
        if (!on) d = unite(d, segment(p, {1.4f * u, 1.4f * u}, {8.6f * u, 8.6f * u}, 0.9f * u));
        return d;
    });
}

SpritePtr PaintMotionIcon(int s, bool on) {
    const float u = s / 10.0f;
    return paint(on ? "MotionOn" : "MotionOff", s, s, [=](Vec2 p) {
        // A ball and its trail of speed lines; crossed out when motion is reduced.
        float d = circle(p, {6.6f * u, 5 * u}, 1.6f * u);
        // The middle line stops sooner because the ball reaches furthest left at its height, to x
        // = 5u. Comparing floats with == works here since y holds the very same literal.
        for (float y : {3.4f, 5.0f, 6.6f})
            d = unite(
                d, segment(p, {1.8f * u, y * u}, {(y == 5.0f ? 4.0f : 4.4f) * u, y * u}, 0.6f * u));
        if (!on) d = unite(d, segment(p, {1.4f * u, 1.4f * u}, {8.6f * u, 8.6f * u}, 0.9f * u));
        return d;
    });
}

// Reads only the icon's alpha, never its colours. A null icon, or one without a texture, comes
// back unchanged.
SpritePtr PaintBadge(const SpritePtr& icon, Color disc, Color mark) {
    if (!icon || !icon->texture) return icon;
    const Texture& src = *icon->texture;
    const int w = src.width(), h = src.height();
    auto tex = std::make_shared<Texture>(w, h, TextureFormat::Rgba8, Color::clear());
    tex->name = "Sprite:Badge" + icon->name;
    const Vec2 c{w * 0.5f, h * 0.5f};
    const float r = std::min(w, h) * 0.5f - 1.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            const float a = std::clamp(0.5f - circle(p, c, r), 0.0f, 1.0f);
            // Alpha 0 gives the disc's colour, alpha 1 the mark's, and the icon's soft edge blends
            // the two.
            Color out = lerp(disc, mark, src.pixel(x, y).a);
            // Multiplying by the disc's coverage also cuts off any part of the mark that reaches
            // past the disc.
            out.a *= a;
            tex->set_pixel(x, y, out);
        }
    tex->apply();
    // Starting from a copy of the icon keeps its size, border and texture coordinates; only the
    // name and texture are replaced.
    auto s = std::make_shared<Sprite>(*icon);
    s->name = "Badge" + icon->name;
    s->texture = std::move(tex);
    return s;
}

SpritePtr PaintArrow(int s) {
    const float u = s / 10.0f;
    return paint("Arrow", s, s, [=](Vec2 p) {
        // The shaft ends at 6.2u, above the head's base at 5.6u. If they merely touched, both
        // edges would be half covered there and a faint seam would show.
        return unite(round_box(p, {5 * u, 3.4f * u}, {1.0f * u, 2.8f * u}, 0.4f * u),
                     convex(p, {{1.6f * u, 5.6f * u}, {8.4f * u, 5.6f * u}, {5 * u, 9.4f * u}}));
    });
}

SpritePtr PaintHand(int s, bool pressed) {
    const float u = s / 10.0f;
    return paint(pressed ? "HandPressed" : "Hand", s, s, [=](Vec2 p) {
        // Moves palm, finger and thumb together: the fingertip is at 9.2u raised and 8.4u pressed.
        // The ring for a press is not shifted, as it marks the touched spot.
        const float lift = pressed ? 0.0f : 0.8f * u;
        float d = round_box(p, {5.6f * u, 3.0f * u + lift}, {2.2f * u, 2.0f * u}, 1.2f * u);
        d = unite(d, round_box(p, {4.5f * u, 6.0f * u + lift}, {0.75f * u, 2.4f * u}, 0.75f * u));
        d = unite(d,
                  segment(p, {3.6f * u, 3.6f * u + lift}, {2.2f * u, 5.0f * u + lift}, 1.3f * u));
        if (pressed) d = unite(d, outline(circle(p, {4.5f * u, 8.6f * u}, 1.2f * u), 0.5f * u));
        return d;
    });
}

// Uses the float's exact bits, since std::to_string keeps six decimals and would give close values
// one key: 1.0 becomes "/1065353216". The slash keeps neighbouring parts from running together.
std::string Part(float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return "/" + std::to_string(bits);
}
std::string Part(Color c) {
    return Part(c.r) + Part(c.g) + Part(c.b) + Part(c.a);
}

// A badge is made from its icon's coverage: kept with it, so a stored badge is only handed out
// for an icon whose every pixel's coverage is the same.
struct BadgeMaster {
    std::vector<float> coverage;
    SpritePtr badge;
};

std::vector<float> CoverageOf(const Texture& t) {
    std::vector<float> a;
    a.reserve(t.pixels().size());
    for (const Color& c : t.pixels()) a.push_back(c.a);
    return a;
}

// Compares bits, so 0.0 and -0.0 count as different; such a mismatch only costs a repaint.
bool SameCoverage(const std::vector<float>& coverage, const Texture& t) {
    const std::span<const Color> px = t.pixels();
    if (coverage.size() != px.size()) return false;
    for (std::size_t i = 0; i < px.size(); ++i)
        if (std::memcmp(&coverage[i], &px[i].a, sizeof(float)) != 0) return false;
    return true;
}

}  // namespace

SpritePtr RoundedPanel(int w, int h, float r, float line) {
    return SharedSprite(
        "Panel/" + std::to_string(w) + "x" + std::to_string(h) + Part(r) + Part(line),
        [&] { return PaintRoundedPanel(w, h, r, line); });
}
SpritePtr Circle(int d) {
    return SharedSprite("Circle/" + std::to_string(d), [&] { return PaintCircle(d); });
}
SpritePtr Ring(int d, float t) {
    return SharedSprite("Ring/" + std::to_string(d) + Part(t), [&] { return PaintRing(d, t); });
}
SpritePtr PauseIcon(int s) {
    return SharedSprite("Pause/" + std::to_string(s), [&] { return PaintPauseIcon(s); });
}
SpritePtr PlayIcon(int s) {
    return SharedSprite("Play/" + std::to_string(s), [&] { return PaintPlayIcon(s); });
}
SpritePtr NextIcon(int s) {
    return SharedSprite("Next/" + std::to_string(s), [&] { return PaintNextIcon(s); });
}
SpritePtr ReloadIcon(int s) {
    return SharedSprite("Reload/" + std::to_string(s), [&] { return PaintReloadIcon(s); });
}
SpritePtr SoundIcon(int s, bool on) {
    // The state is part of the key because one size has two different images.
    return SharedSprite("Sound/" + std::to_string(s) + (on ? "/on" : "/off"),
                        [&] { return PaintSoundIcon(s, on); });
}
SpritePtr VibrationIcon(int s, bool on) {
    return SharedSprite("Vibration/" + std::to_string(s) + (on ? "/on" : "/off"),
                        [&] { return PaintVibrationIcon(s, on); });
}
SpritePtr MotionIcon(int s, bool on) {
    return SharedSprite("Motion/" + std::to_string(s) + (on ? "/on" : "/off"),
                        [&] { return PaintMotionIcon(s, on); });
}
SpritePtr Arrow(int s) {
    return SharedSprite("Arrow/" + std::to_string(s), [&] { return PaintArrow(s); });
}
SpritePtr Hand(int s, bool pressed) {
    return SharedSprite("Hand/" + std::to_string(s) + (pressed ? "/pressed" : "/raised"),
                        [&] { return PaintHand(s, pressed); });
}

SpritePtr Badge(const SpritePtr& icon, Color disc, Color mark) {
    // Without sharing, or without a texture to read, there is nothing to look up, and PaintBadge
    // deals with the null cases.
    if (!asset_sharing() || !icon || !icon->texture) return PaintBadge(icon, disc, mark);
    const Texture& src = *icon->texture;
    // Everything else the badge takes from its icon is in the key. The coverage is compared, not
    // keyed: an icon of the same name, size and colours drawn over differently gets its own
    // badge painted (and not stored).
    const std::string key = "sprite/Badge/" + icon->name + "/" + std::to_string(src.width()) + "x" +
                            std::to_string(src.height()) + Part(icon->uv_min.x) +
                            Part(icon->uv_min.y) + Part(icon->uv_max.x) + Part(icon->uv_max.y) +
                            Part(icon->size.x) + Part(icon->size.y) + Part(icon->border.x) +
                            Part(icon->border.y) + Part(icon->border.z) + Part(icon->border.w) +
                            Part(disc) + Part(mark);
    // The coverage is stored together with the badge painted from it, and the two must stay a pair
    // for the check below to mean anything. This bypasses SharedSprite, whose masters are plain
    // sprites, so the key carries the "sprite/" prefix itself.
    const auto master = SharedAsset<const BadgeMaster>::get(key, [&] {
        return std::make_shared<const BadgeMaster>(
            BadgeMaster{CoverageOf(src), PaintBadge(icon, disc, mark)});
    });
    // A match still returns a copy, so the caller cannot draw into the master. A mismatch leaves
    // the master in place and paints again on every such call.
    return SameCoverage(master->coverage, src) ? CopyOf(master->badge)
                                               : PaintBadge(icon, disc, mark);
}

}  // namespace eng::sprites
