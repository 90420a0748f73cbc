/*
 * Paints cuts into the snow face's render target and keeps one extra byte per texel: the mean red
 * of the four texels kReach away, which replaces green when the target is read out as Rgba8.
 * Drawing a brush only marks column runs as stale; RefreshStale works out the means when quantise
 * next needs them. After a clear, RefreshAround must run so that the bytes match the new colour
 * and old marks are dropped.
 */
#include "game/snow/destructible_trunk_face_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/world/world.h"
#include "game/snow/face_brush.h"

namespace game {

namespace {

std::uint8_t Level(float v) {
    // Clamps to 0..1; NaN fails the first comparison and becomes 0. A value of 0.5 gives 127.5,
    // which rounds to 128.
    v = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

}  // namespace

// Each row starts with an empty run, first = width and last = -1, so the first mark sets both ends
// through min and max. The range of stale rows starts empty in the same way.
FaceTarget::FaceTarget(int width, int height)
    : eng::RenderTarget(width, height),
      around_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0),
      staleFirst_(static_cast<std::size_t>(std::max(height, 0)), std::max(width, 0)),
      staleLast_(static_cast<std::size_t>(std::max(height, 0)), -1),
      staleTop_(std::max(height, 0)),
      staleBottom_(-1) {}

void FaceTarget::ResetAround() {
    if (around_.empty()) return;
    // Relies on the whole target having one colour, so texel (0, 0) stands for the rest. The mean
    // of four equal levels is that level, so no neighbours need to be read.
    std::fill(around_.begin(), around_.end(), Level(pixel(0, 0).r));
    // Only rows in this range can hold marks, so the others are already empty.
    for (int y = staleTop_; y <= staleBottom_; ++y) {
        staleFirst_[static_cast<std::size_t>(y)] = width();
        staleLast_[static_cast<std::size_t>(y)] = -1;
    }
    staleTop_ = height();
    staleBottom_ = -1;
    apply();
}

void FaceTarget::UpdateAround(int x0, int y0, int x1, int y1) {
    const int w = width(), h = height();
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w - 1);
    y1 = std::min(y1, h - 1);
    // A box wholly outside the target ends up reversed after the clamping: in a width of 256, x0 =
    // 300 meets x1 = 255 and nothing is marked.
    if (x0 > x1 || y0 > y1) return;
    for (int y = y0; y <= y1; ++y) {
        int& first = staleFirst_[static_cast<std::size_t>(y)];
        int& last = staleLast_[static_cast<std::size_t>(y)];
        // One run per row: a mark of 10..20 followed by 40..50 gives 10..50, gap included.
        first = std::min(first, x0);
        last = std::max(last, x1);
    }
    staleTop_ = std::min(staleTop_, y0);
    staleBottom_ = std::max(staleBottom_, y1);
    // The corners are inclusive, hence the + 1 in width and height.
    apply({x0, y0, x1 - x0 + 1, y1 - y0 + 1});
}

// A row's marks merge into one run of columns. Texels in it that no mark covered had no change
// within reach since their green was last worked out, so working it out again gives the same.
void FaceTarget::RefreshStale() const {
    if (staleTop_ > staleBottom_) return;
    const int w = width(), h = height();
    // Reads beyond the border take the nearest edge texel, so texels there still average four
    // values.
    auto red = [&](int x, int y) {
        return static_cast<int>(Level(pixel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)).r));
    };
    for (int y = staleTop_; y <= staleBottom_; ++y) {
        int& first = staleFirst_[static_cast<std::size_t>(y)];
        int& last = staleLast_[static_cast<std::size_t>(y)];
        // Does nothing for a row without marks, where first is the width and last is -1.
        for (int x = first; x <= last; ++x) {
            // Adding 2 before dividing by 4 rounds to nearest: levels 255, 255, 0 and 0 sum to 510
            // and give 128, where plain division would give 127.
            const int sum =
                red(x - kReach, y) + red(x + kReach, y) + red(x, y - kReach) + red(x, y + kReach);
            around_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                    static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((sum + 2) / 4);
        }
        first = w;
        last = -1;
    }
    staleTop_ = h;
    staleBottom_ = -1;
}

void FaceTarget::quantise(eng::PixelRect r, std::vector<std::uint8_t>& out) const {
    // The base fills all channels first; only green is then overwritten, and other formats keep
    // the base's result.
    eng::RenderTarget::quantise(r, out);
    if (format() != eng::TextureFormat::Rgba8 || out.empty()) return;
    RefreshStale();
    // The rectangle is cut to the target so that the output is walked texel by texel in step with
    // around_. For example, x = -2 with width 5 covers columns 0 to 2.
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + std::max(r.width, 0), width());
    const int y1 = std::min(r.y + std::max(r.height, 0), height());
    // Starts at green, the second of four bytes, and moves on by 4 per texel.
    std::uint8_t* o = out.data() + 1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, o += 4)
            *o = around_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) +
                         static_cast<std::size_t>(x)];
}

void DestructibleTrunkFaceRenderer::RefreshAround() {
    // A render texture of another type, or none, has no such bytes and is left alone.
    if (auto* face = dynamic_cast<FaceTarget*>(renderTexture.get())) face->ResetAround();
}

eng::Graphics* DestructibleTrunkFaceRenderer::graphics() {
    eng::Graphics* g = world().services().get<eng::Graphics>();
    // The service is looked up on each call, but its absence is logged once per renderer.
    if (!g && !reported_missing_graphics_) {
        reported_missing_graphics_ = true;
        eng::log::error(
            "DestructibleTrunkFaceRenderer: no graphics service; the snow face is not painted");
    }
    return g;
}

eng::RenderTargetPtr DestructibleTrunkFaceRenderer::GetRenderTexture() {
    if (eng::Graphics* g = graphics()) {
        // With a graphics service, renderTexture stays the active target afterwards;
        // DrawBrushInTrunkSpace, by contrast, restores the previous one.
        g->set_active_target(renderTexture);
        g->clear_color(kFaceSnow);
    } else if (renderTexture) {
        renderTexture->clear(kFaceSnow);
    }
    // Must follow the clear, since the reset reads the new colour from the target.
    RefreshAround();
    return renderTexture;
}

void DestructibleTrunkFaceRenderer::DrawBrushInTrunkSpace(const eng::MeshPtr& mesh,
                                                          eng::Vec2 offset, eng::Vec2 trunkSize,
                                                          ClipType clipType) {
    eng::Graphics* g = graphics();
    // Returning here also skips the stale marks, which is right because no texel has changed.
    if (!g || !mesh || !brushMaterial) return;
    eng::RenderTargetPtr previous = g->active_target();
    g->set_active_target(renderTexture);
    brushMaterial->set_vector("_ScaleOffset",
                              eng::Vec4(offset.x, offset.y, trunkSize.x, trunkSize.y));
    // Each clip type has two consecutive passes, both drawn with the same mesh and the same offset
    // and scale.
    const int first = clipType == ClipType::Sub ? kFaceBrushSubPass : kFaceBrushAddPass;
    const eng::Mat4 identity(1.0f);
    g->draw_mesh_now(*mesh, identity, *brushMaterial, first);
    g->draw_mesh_now(*mesh, identity, *brushMaterial, first + 1);
    g->set_active_target(std::move(previous));
    auto* face = dynamic_cast<FaceTarget*>(renderTexture.get());
    // Written as negated comparisons so that NaN sizes are refused too; the divisions below need
    // sizes above 0.
    if (!face || mesh->vertices.empty() || !(trunkSize.x > 0.0f) || !(trunkSize.y > 0.0f)) return;
    // The texels the brush can have touched: the mesh pushed out by the rim and a texel more for
    // the rasteriser's coverage; their snow-around reaches kReach further.
    const float pushed = brushMaterial->get_float("_EdgeWidth", 0.0f);
    eng::Vec2 lo(mesh->vertices[0].x, mesh->vertices[0].y), hi = lo;
    for (const eng::Vec3& v : mesh->vertices) {
        lo = eng::Vec2(std::min(lo.x, v.x), std::min(lo.y, v.y));
        hi = eng::Vec2(std::max(hi.x, v.x), std::max(hi.y, v.y));
    }
    // Texels per world unit: 256 texels over a field 8 units wide give 32, so a point 1 unit from
    // the origin falls at texel 32 before the margin.
    const float sx = static_cast<float>(face->width()) / trunkSize.x;
    const float sy = static_cast<float>(face->height()) / trunkSize.y;
    const float margin = static_cast<float>(1 + FaceTarget::kReach);
    // Converting a float outside the range of int is undefined, so the value is limited first;
    // UpdateAround then cuts it to the target.
    auto texel = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
    // Lower ends round down and upper ends up, so partly covered texels are included.
    face->UpdateAround(texel(std::floor((lo.x - pushed - offset.x) * sx - margin)),
                       texel(std::floor((lo.y - pushed - offset.y) * sy - margin)),
                       texel(std::ceil((hi.x + pushed - offset.x) * sx + margin)),
                       texel(std::ceil((hi.y + pushed - offset.y) * sy + margin)));
}

// Leaves the texture as whole snow instead of the last cuts, for whoever still holds it; the reset
// again comes after the clear.
void DestructibleTrunkFaceRenderer::on_destroy() {
    if (!renderTexture) return;
    if (eng::Graphics* g = graphics()) {
        g->set_active_target(renderTexture);
        g->clear_color(kFaceSnow);
    } else {
        renderTexture->clear(kFaceSnow);
    }
    RefreshAround();
}

}  // namespace game
