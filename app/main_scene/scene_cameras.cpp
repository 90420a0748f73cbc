#include "app/main_scene/scene_cameras.h"

#include "app/templates/level_template.h"
#include "engine/camera_rig/camera_brain.h"
#include "engine/camera_rig/virtual_camera.h"
#include "engine/scene/scene.h"
#include "game/flow/game_manager.h"

namespace plow {

namespace {
// The close-up stands in the overview's direction, near enough that the robot fills a good part
// of the screen.
constexpr eng::Vec3 kCloseUpOffset{0.0f, 14.0f, -9.5f};
constexpr float kCloseUpFieldOfView = 40.0f;
constexpr float kBlendSeconds = 1.2f;
constexpr float kOverviewMargin = 0.05f;
}  // namespace

SceneCameras CreateSceneCameras(eng::Scene& scene, eng::GameObject& rig) {
    SceneCameras c;
    c.brain = &rig.add_component<eng::CameraBrain>();
    c.brain->blend_seconds = kBlendSeconds;

    c.centre = &scene.create("CenterPoint").transform();
    c.overview = &scene.create("OverviewCamera").add_component<eng::VirtualCamera>();
    c.overview->set_priority(game::GameManager::kShown);
    c.overview->follow = c.centre;
    c.overview->look_at = c.centre;
    c.overview->follow_offset = game::GameManager::kOverviewOffset;
    c.overview->framing_margin = kOverviewMargin;

    c.closeUp = &scene.create("CloseUpCamera").add_component<eng::VirtualCamera>();
    c.closeUp->set_priority(game::GameManager::kHidden);
    c.closeUp->follow_offset = kCloseUpOffset;
    c.closeUp->field_of_view = kCloseUpFieldOfView;
    return c;
}

void FrameLevel(const SceneCameras& cameras, const eng::Bounds& playArea) {
    const eng::Vec3 ground = playArea.center;
    cameras.centre->set_position(ground);
    const eng::Vec3 size{playArea.size.x + 2.0f * kWallThickness, kWallHeight,
                         playArea.size.z + 2.0f * kWallThickness};
    cameras.overview->framing =
        eng::Bounds{ground + eng::Vec3(0.0f, kWallHeight * 0.5f, 0.0f), size};
}

}  // namespace plow
