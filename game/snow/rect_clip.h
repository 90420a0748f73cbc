#pragma once
// A fixed rectangle cut: a turned rectangle in the clip plane, cut once through the terrain
// manager. The clip polygon reaches kRectClipMargin beyond the painted mesh, as the moving
// circle's does, so the face's rim marks the band where the new snow wall stands.
#include "game/snow/clip_types.h"

namespace game {

inline constexpr float kRectClipMargin = 0.1f;

class RectClip : public IClip {
  public:
    RectClip();

    // The rectangle centre + a * across + b * along for |a| <= half.x, |b| <= half.y, in the
    // clip plane; across and along are unit and at right angles.
    void Build(eng::Vec2 centre, eng::Vec2 across, eng::Vec2 along, eng::Vec2 half);

    ClipBounds GetBounds() const override { return bounds_; }
    const Polygon& GetVertices() const override { return vertices_; }
    eng::MeshPtr GetMesh() const override { return mesh_; }
    bool CheckBlockOverlapping(eng::Vec2 p, float size) const override;
    // Cuts (removes snow) in every field of the current world.
    void Clip() override;

  private:
    ClipBounds bounds_;
    Polygon vertices_;
    eng::MeshPtr mesh_;
};

}  // namespace game
