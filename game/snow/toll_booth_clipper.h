#pragma once
// The toll booth's clip shape: a fixed diameter and a cut position the booth writes every frame.
// The booth starts it and switches it off when its lane move is over.
#include "game/snow/clip_shape_behaviour.h"

namespace game {

class TollBoothClipper : public ClipShapeBehaviour {
  public:
    float diameter = 0.0f;  // world units
    // (marker x, marker z + 10.3, 0), written by the toll booth.
    eng::Vec3 cutPosition{0.0f};

    float radius() const override { return diameter * 0.5f; }
    eng::Vec2 CutPoint() const override { return {cutPosition.x, cutPosition.y}; }

    void on_destroy() override { clipPhase = ClipPhase::Stop; }
};

}  // namespace game
