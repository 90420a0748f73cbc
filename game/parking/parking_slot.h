#pragma once
// One bay of the car park: owns a snow mask, has one car assigned, and answers whether it is clean
// and whether its car can reach it over the navigation mesh. It also drives its own feedback:
// the pulse inviting the player to clear it, the reveal when it is clean, and on the first level
// a caption over the slot while it is buried.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/shared/asset.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/graphic.h"
#include "game/parking/vehicle.h"

namespace eng {
class Camera;
}

namespace game {

class Dirt;

class ParkingSlot : public eng::Behaviour {
  public:
    static constexpr float kPulseStopPercentage = 20.0f;  // strictly above it the pulse stops
    static constexpr float kSampleRadius = 0.1f;
    static constexpr std::uint32_t kWalkableAreaMask = 1;

    bool isCleaned = false;
    bool isReachable = false;
    bool vehicleHasArrived = false;
    eng::Channel<>* OnStartGameplay = nullptr;
    eng::Ref<Vehicle> vehicle;  // assigned by the level controller when gameplay starts
    eng::Ref<eng::Transform> parkingTransform;
    eng::Ref<eng::Transform> parkingFinalPositionTransform;
    eng::Ref<Dirt> dirt;
    eng::Ref<eng::TweenAnimation> discoverAnimation;
    eng::Ref<eng::ParticleSystem> discoverFX;
    eng::Ref<eng::ParticleSystem> pulseFX;
    eng::Ref<eng::GameObject> slotLabel;  // inactive in the template; shown while buried, level 1
    // What the caption must never hide (the robot), how far that reaches around its position,
    // and the caption's half size (world units, across and up as it faces the camera): while
    // the caption would cover it on the screen, the caption fades out.
    eng::Ref<eng::Transform> captionClearOf;
    float captionClearReach = 1.2f;
    eng::Vec2 captionHalfSize{0.0f};
    static constexpr float kCaptionFadeSeconds = 0.15f;

    void StartGameplay();
    void ShovelBotStop();
    // Starts a reachability query; the result lands in isReachable 0.1 s later (or at once when
    // there is no walkable mesh at the slot point, or no car to ask).
    // In the window the navigation builds run on a worker that a frame never waits for; there a
    // query asked while builds requested before it are still on their way (the bay's own
    // clearance a moment ago) waits for them, frame by frame, before it reads the mesh.
    void CanBeReached();
    // A query that had to wait for a build has not landed yet: isReachable still holds the
    // answer from before it.
    bool ReachabilityPending() const { return awaitedAnswer_; }
    void SetCleaned();
    void SetVehicleArrived();

    // Clean, and the latest reachability query (the one run at the robot's last stop) found no
    // path for the car: the player sees the bay as cleared while the car still cannot come.
    // The same state is on the slot's own material, next to "_isFullCleaned": "_isReachable" is
    // absent until the first query lands, then 1 or 0 as the latest one found (read it with a
    // fallback of 1).
    bool CleanButUnreachable() const { return isCleaned && reachabilityKnown_ && !isReachable; }
    static constexpr const char* kReachableProperty = "_isReachable";

    void on_create() override;
    void on_start() override;
    void on_frame() override;
    void on_destroy() override;

  private:
    void SetReachable(bool reachable);
    void Query();
    bool CaptionOverRobot() const;
    bool CaptionOverRobotOnScreen(const eng::Transform& robot, const eng::Camera& camera) const;
    void FadeCaption(bool over);
    // What the last answer of CaptionOverRobot was worked out from: while all of it holds, the
    // answer stands.
    struct CaptionView {
        const eng::Camera* camera = nullptr;
        const eng::Transform* robot = nullptr;
        std::uint64_t cameraStamp = 0, robotStamp = 0, labelStamp = 0;
        float fieldOfView = 0.0f, reach = 0.0f;
        eng::Vec2 pixels{0.0f}, lensShift{0.0f}, halfSize{0.0f};
        bool operator==(const CaptionView&) const = default;
    };
    mutable CaptionView captionView_;
    // eng::Transform::latest_stamp() and the caption when that view was taken.
    mutable std::uint64_t captionLatest_ = 0;
    mutable const eng::GameObject* captionLabel_ = nullptr;
    mutable bool captionOver_ = false;
    float captionShown_ = 1.0f;
    std::vector<std::pair<eng::Graphic*, float>> captionGraphics_;  // with their own opacity
    bool registered_ = false;
    bool awaitingBuild_ = false;
    bool awaitedAnswer_ = false;
    std::uint64_t awaitedTicket_ = 0;
    bool reachabilityKnown_ = false;
};

}  // namespace game
