#pragma once
// The robot's clip shape: follows the robot's shared cut position and cuts with the diameter of a
// shared variable. Started by the scene's binding to the robot's start of cutting.
#include "engine/shared/asset.h"
#include "game/snow/clip_shape_behaviour.h"

namespace game {

class RuntimeCircleClipper : public ClipShapeBehaviour {
  public:
    eng::Variable<float>* diameter = nullptr;  // world units, read afresh on every use
    // x and y are the clip-plane point; the robot writes (world x, world z + 10.3, 0).
    eng::ValueRef<eng::Vec3> cutPosition;

    float radius() const override { return diameter ? diameter->get() * 0.5f : 0.0f; }
    eng::Vec2 CutPoint() const override {
        const eng::Vec3& p = cutPosition.get();
        return {p.x, p.y};
    }
};

}  // namespace game
