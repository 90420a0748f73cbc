#pragma once
// Owns the snow face's render target: clears it when a field is built and paints every cut into
// it with the face brush (game/snow/face_brush.h), so the face shows exactly the areas that were
// cut, at the target's resolution, without triangulating the snow that remains.
//
// Drawing goes through the world's eng::Graphics service (the active render target). Without one
// the target is still cleared, but no cut is painted, and one error is logged.
#include "engine/core/math.h"
#include "engine/core/mesh.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/render_target.h"
#include "engine/scene/component.h"
#include "game/snow/clip_types.h"

namespace game {

class DestructibleTrunk;

// The face's render target. Its pixels follow the face convention; what it uploads carries, in
// green, the snow around each pixel instead: the mean of red 3 texels left, right, above and
// below (edges clamped), in red's 256 levels. The face's shading reads both in one fetch. Plain
// render targets upload green equal to red, which reads as a point's own snow all round.
//
// Green is worked out when it is read (an upload), not when the texels change: a run nobody
// watches never uploads and never pays for it, and texels cut again before an upload are worked
// out once. What an upload sends is what working it out at every change would have sent.
class FaceTarget : public eng::RenderTarget {
  public:
    FaceTarget(int width, int height);
    // Marks green of the texels x0..x1, y0..y1 (inclusive, clipped to the image) to be worked
    // out again and marks them for upload; call it after the pixels there or within 3 texels of
    // them change.
    void UpdateAround(int x0, int y0, int x1, int y1);
    // The same for the whole image after it was filled with one colour.
    void ResetAround();
    void quantise(eng::PixelRect region, std::vector<std::uint8_t>& out) const override;

    static constexpr int kReach = 3;

  private:
    // Works green out for every texel marked since the last time.
    void RefreshStale() const;

    mutable std::vector<std::uint8_t> around_;
    // Per row, the first and last column marked stale (first > last: none).
    mutable std::vector<int> staleFirst_, staleLast_;
    mutable int staleTop_, staleBottom_;
};

class DestructibleTrunkFaceRenderer : public eng::Behaviour {
  public:
    // The face texture; the face quad's material shows it as "_MainTex". An asset that outlives
    // the level, which is why it is cleared at every build and at destruction.
    eng::RenderTargetPtr renderTexture;
    // The field it serves; nothing here reads it.
    eng::Ref<game::DestructibleTrunk> DestructibleTrunk;
    // Not read here either: the field gives its face quad this material itself.
    eng::MaterialPtr faceMaterial;
    // The brush: passes 0 and 1 paint a Sub cut, 2 and 3 an Add cut; "_ScaleOffset" is set per cut.
    eng::MaterialPtr brushMaterial;

    // Makes renderTexture the active target, clears it to opaque white (an uncut face), leaves it
    // active and returns it.
    eng::RenderTargetPtr GetRenderTexture();
    // Paints one cut: mesh in clip-plane coordinates (z = 0, unit normals pointing away from the
    // shape's centre), offset the field origin in the clip plane, trunkSize the field's (width,
    // height). The target that was active before is active again afterwards. A null mesh paints
    // nothing.
    void DrawBrushInTrunkSpace(const eng::MeshPtr& mesh, eng::Vec2 offset, eng::Vec2 trunkSize,
                               ClipType clipType);

    void on_destroy() override;

  private:
    eng::Graphics* graphics();
    // The snow-around after a clear, when the target is a FaceTarget.
    void RefreshAround();
    bool reported_missing_graphics_ = false;
};

}  // namespace game
