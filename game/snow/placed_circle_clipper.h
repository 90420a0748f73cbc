#pragma once
// A placeholder clip shape that stands in the level but cuts nothing. Its bounds, block test and
// circle outline work; the polygon and mesh queries of IClip have no implementation here: they
// log one error and hand out nothing, and nothing dispatches this shape.
#include <cstdint>

#include "engine/scene/component.h"
#include "game/snow/clip_types.h"

namespace game {

class DestructibleTrunk;

class PlacedCircleClipper : public eng::Behaviour, public IClip {
  public:
    eng::Ref<DestructibleTrunk> terrain;  // not used
    float diameter = 1.2f;
    float radius = 1.2f;  // diameter * 0.5 from creation on
    std::int32_t segmentCount = 10;
    eng::Vec2 clipPosition{0.0f};

    void on_create() override { radius = diameter * 0.5f; }

    ClipBounds GetBounds() const override;
    bool CheckBlockOverlapping(eng::Vec2 p, float size) const override;
    // The circle of segmentCount points around clipPosition (from straight below, clockwise),
    // as integer points.
    void GetVertices(Polygon& out) const;
    void Clip() override {}

    const Polygon& GetVertices() const override;
    eng::MeshPtr GetMesh() const override;

  private:
    void ReportNotImplemented(const char* what) const;
    mutable bool reported_ = false;
};

}  // namespace game
