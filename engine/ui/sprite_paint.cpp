/*
 * Turns distance functions into sprites and keeps masters of the results. Shapes are combined as
 * plain numbers, and paint() converts the final distance to alpha. SpriteDrawings::draw goes
 * through SharedSprite, which paints on a miss and returns a CopyOf the master.
 */
#include "engine/ui/sprite_paint.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/shared_assets.h"

namespace eng::sprites {

SpritePtr paint(std::string name, int w, int h, const Shape& shape, Vec4 border) {
    auto tex = std::make_shared<Texture>(w, h, TextureFormat::Rgba8, Color::clear());
    tex->name = "Sprite:" + name;
    for (int y = 0; y < h; ++y) {
        auto row = tex->row(y);
        for (int x = 0; x < w; ++x) {
            const float d = shape({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // Alpha falls from 1 to 0 across one pixel: d = -0.5 gives 1, 0 gives 0.5 and 0.5
            // gives 0. Transparent pixels stay white so filtering does not darken the edge.
            row[static_cast<std::size_t>(x)] = {1.0f, 1.0f, 1.0f, std::clamp(0.5f - d, 0.0f, 1.0f)};
        }
    }
    tex->apply();
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->texture = std::move(tex);
    s->size = {static_cast<float>(w), static_cast<float>(h)};
    s->border = border;
    return s;
}

float round_box(Vec2 p, Vec2 c, Vec2 half, float r) {
    // Measures from the corner arc's centre. With half 10 and r = 3, a point 10 to the right has q
    // = (3, -7) and distance 0.
    const Vec2 q = glm::abs(p - c) - half + Vec2(r);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
float circle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}
float segment(Vec2 p, Vec2 a, Vec2 b, float width) {
    const Vec2 ab = b - a;
    // Clamping t rounds the ends; the small floor lets a zero-length segment become a dot instead
    // of dividing by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t)) - width * 0.5f;
}
float convex(Vec2 p, std::initializer_list<Vec2> pts) {
    float d = -1e9f;
    const Vec2* v = pts.begin();
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = v[i], b = v[(i + 1) % n];
        // Neighbouring points must differ, as a zero-length edge cannot be normalized.
        const Vec2 e = glm::normalize(b - a);
        d = std::max(d, glm::dot(p - a, Vec2(e.y, -e.x)));
    }
    return d;
}
float unite(float a, float b) {
    return std::min(a, b);
}
float outline(float d, float width) {
    // With width 4, d = 0 and d = -4 both give 0, and d = -2 gives -2.
    return std::abs(d + width * 0.5f) - width * 0.5f;
}

bool SpriteDrawings::add(std::string name, Drawing drawing) {
    if (name.empty() || !drawing) return false;
    for (const auto& [n, d] : drawings_)
        if (n == name) return false;
    drawings_.emplace_back(std::move(name), std::move(drawing));
    return true;
}

SpritePtr CopyOf(const SpritePtr& master) {
    if (!master || !master->texture) return master;
    auto s = std::make_shared<Sprite>(*master);
    s->texture = std::make_shared<Texture>(*master->texture);
    return s;
}

SpritePtr SharedSprite(const std::string& key, const std::function<SpritePtr()>& paint) {
    if (!asset_sharing()) return paint();
    return CopyOf(SharedAsset<const Sprite>::get("sprite/" + key, [&] { return paint(); }));
}

std::uint64_t SpriteDrawings::next_id() {
    // Atomic, so sets created on different threads still get different ids.
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

SpritePtr SpriteDrawings::draw(std::string_view name, int width, int height) const {
    for (const auto& entry : drawings_)
        if (entry.first == name)
            return SharedSprite("Drawing/" + std::to_string(id_) + "/" + entry.first + "/" +
                                    std::to_string(width) + "x" + std::to_string(height),
                                [&] { return entry.second(width, height); });
    return nullptr;
}

}  // namespace eng::sprites
