#pragma once
// Small scene bindings between the game's state and what shows of it: each copies a value from a
// behaviour into a transform, a mesh or a material, as an editor binding would.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object_template.h"
#include "engine/scene/transform.h"
#include "engine/shared/asset.h"

namespace game {
class Dirt;
class ParkingSlot;
class ShovelBot;
}  // namespace game

namespace plow {

// A bay's state on its material: "_isFullCleaned" from the slot, and on the outline shown over the
// snow (hint) the mask and state of the bay's own material, "_isReachable" included when set.
class SlotLook : public eng::Behaviour {
  public:
    eng::Ref<game::ParkingSlot> slot;
    eng::Ref<game::Dirt> dirt;
    eng::Ref<eng::MeshRenderer> hint;
    // The outline over the snow: shown while the bay is buried, gone once it is clean.
    eng::Ref<eng::GameObject> outline;
    void on_late_frame() override;

  private:
    struct Synced {
        const eng::Material* bay = nullptr;
        std::uint64_t bayRevision = 0;
        const eng::Material* over = nullptr;
        std::uint64_t overRevision = 0;
        bool clean = false;
        bool operator==(const Synced&) const = default;
    };
    Synced synced_;
};

// The aim arrow's body runs from `start` to the stretch joint and the head sits at its end (the
// joint's local z of -0.5 .. 1.5 gives a body 1 .. 5 units long).
class ArrowSkin : public eng::Behaviour {
  public:
    eng::Ref<eng::Transform> joint;
    eng::Ref<eng::Transform> head;
    eng::MeshPtr body;
    float start = 1.5f;   // units from the pivot
    float width = 0.55f;  // units
    void on_late_frame() override;
};

// The aim's slide preview: a straight dotted line from the robot along the aim to where the throw
// would stop (a launch at the robot's current power slides under its damping) or, nearer, to
// where the robot would first touch a wall, a car or an obstacle. The dots are pooled children of
// this object, whose forward axis is the aim's; they fade along the line as the shared opacity
// settings say, and the line shows while this object is (the aim's pivot shows it while aiming).
class SlidePreview : public eng::Behaviour {
  public:
    static constexpr float kDotSpacing = 0.9f;  // world units between dots
    static constexpr int kMaxDots = 64;

    eng::Ref<game::ShovelBot> bot;
    const eng::ObjectTemplate* dotTemplate = nullptr;
    eng::Variable<float>* deltaTransparency = nullptr;  // opacity lost from one dot to the next
    eng::Variable<float>* minTransparency = nullptr;    // the faintest a dot gets
    eng::Variable<float>* dotRadius = nullptr;          // each dot's scale
    std::vector<eng::Ref<eng::GameObject>> dots;        // grows when needed, never shrinks
    // Dots shown on the last frame, from the robot out.
    int shownDots = 0;

    void on_frame() override;

    // How far a body launched at `speed` slides under `damping` (1/s), as the physics damps it
    // (v *= 1 / (1 + step * damping) each fixed step, then it moves step * v).
    static float SlideReach(float speed, float damping);
    // Where a circle of `radius` moving along `direction` first touches the surface a ray from
    // its centre meets at `distance` with unit `normal`.
    static float ContactDistance(float distance, float radius, eng::Vec3 direction,
                                 eng::Vec3 normal);
    // The slide length the preview shows now; 0 when there is nothing to aim.
    float PreviewLength() const;
    // The ground point where the line ends now (the robot's position when there is no aim).
    eng::Vec3 EndPoint() const;

  private:
    eng::GameObject& Dot(std::size_t index);
};

}  // namespace plow
