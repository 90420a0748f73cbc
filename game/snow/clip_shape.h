#pragma once
// The moving circle clip shared by the robot's and the toll booth's shapes: a circle at the cut
// position while the cut begins, then the capsule swept from the last clipped position to the
// current one. It rebuilds the clip polygon and the face brush mesh in the clip plane and hands
// itself to the terrain manager. The scene-facing components only supply the radius and the cut
// position and drive the phases; everything here is plain data and runs without a scene.
#include <cstdint>
#include <vector>

#include "game/snow/clip_types.h"
#include "game/snow/touch_line_overlap_check.h"

namespace game {

class ClipShape : public IClip {
  public:
    ClipShape();
    ~ClipShape() override = default;

    ClipType clipType = ClipType::Sub;
    ClipPhase clipPhase = ClipPhase::Stop;
    std::int32_t segmentCount = 10;  // points on the circle; 3 or more (validated at load)
    float touchMoveDistance = 0.1f;  // movement needed before a swept clip, world units
    eng::Vec2 currentTouchPoint{0.0f};
    eng::Vec2 previousTouchPoint{0.0f};
    TouchLineOverlapCheck touchLine;
    Polygon vertices;     // the clip polygon GetVertices hands out, radius r + 0.1
    eng::MeshPtr mesh;    // the painted brush, radius r
    eng::MeshPtr mesh02;  // the same outline at radius r + 0.1; not drawn

    // Half the diameter, read afresh on every use.
    virtual float radius() const = 0;
    // The clip-plane point the shape follows.
    virtual eng::Vec2 CutPoint() const = 0;

    // One frame of the phase machine: Begin cuts the full circle every frame, Moving cuts the
    // swept capsule once the point has moved further than touchMoveDistance since the last cut.
    void UpdateTouch();

    void Build(eng::Vec2 centre);
    void Build(eng::Vec2 begin, eng::Vec2 end);

    ClipBounds GetBounds() const override;
    const Polygon& GetVertices() const override { return vertices; }
    eng::MeshPtr GetMesh() const override { return mesh; }
    eng::MeshPtr GetSecondMesh() const { return mesh02; }
    bool CheckBlockOverlapping(eng::Vec2 p, float size) const override;
    void Clip() override;

  private:
    // Outline points and the centre of the arc each belongs to, reused between frames.
    std::vector<eng::Vec2> points_;
    std::vector<eng::Vec2> centres_;
    void CirclePoints(eng::Vec2 centre, float r);
    void CapsulePoints(eng::Vec2 begin, eng::Vec2 end, float r);
    void FillMesh(eng::Mesh& target, float r) const;
    void FillVertices();
};

}  // namespace game
