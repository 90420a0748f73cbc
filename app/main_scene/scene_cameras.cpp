#include "app/main_scene/scene_cameras.h"

#include <algorithm>
#include <cmath>

#include "app/templates/level_template.h"
#include "engine/camera_rig/camera_brain.h"
#include "engine/camera_rig/virtual_camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/parking/vehicle.h"

namespace plow {

namespace {
// The close-up stands in the overview's direction, near enough that the robot fills a good part
// of the screen.
constexpr eng::Vec3 kCloseUpOffset{0.0f, 14.0f, -9.5f};
constexpr float kCloseUpFieldOfView = 40.0f;
constexpr float kBlendSeconds = 1.2f;
constexpr float kOverviewMargin = 0.05f;
// Canvas units left between the lowest bar and the park.
constexpr float kBarGap = 6.0f;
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

void FrameLevel(const SceneCameras& cameras, const game::LevelController& level) {
    const eng::Bounds& area = level.playArea;
    cameras.centre->set_position(area.center);
    const eng::Vec3 walls{kWallThickness, 0.0f, kWallThickness};
    eng::Vec3 lo = area.min() - walls, hi = area.max() + walls;
    lo.y = area.center.y;
    hi.y = area.center.y + kWallHeight;
    // A car turned any way stays within its half-diagonal of where it stands.
    const float reach = 0.5f * std::hypot(kCarLength, kCarWidth);
    for (const eng::Ref<game::Vehicle>& car : level.Vehicles) {
        if (!car) continue;
        const eng::Vec3 p = car->transform().position();
        lo = glm::min(lo, p - eng::Vec3(reach, 0.0f, reach));
        hi = glm::max(hi, p + eng::Vec3(reach, 0.0f, reach));
    }
    cameras.overview->framing = eng::Bounds{(lo + hi) * 0.5f, hi - lo};
}

void OverviewClearOfBars::on_frame() {
    eng::VirtualCamera* camera = overview.get();
    if (!camera) return;
    const eng::Canvas* canvas = nullptr;
    float lowest = 0.0f;
    for (const eng::Ref<eng::UiRect>& ref : bars) {
        const eng::UiRect* bar = ref.get();
        if (!bar || !bar->game_object().active_in_hierarchy() || !bar->canvas()) continue;
        const float bottom = bar->box().min.y;
        if (!canvas || bottom < lowest) lowest = bottom;
        canvas = bar->canvas();
    }
    if (!canvas) return;
    const float height = canvas->size().y;
    const float clear = height - lowest + kBarGap;
    camera->framing_top = height > 0.0f ? std::clamp(clear / height, 0.0f, 0.6f) : 0.0f;
}

}  // namespace plow
