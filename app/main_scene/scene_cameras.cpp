#include "app/main_scene/scene_cameras.h"

#include <algorithm>
#include <cmath>

#include "app/templates/level_template.h"
#include "engine/camera_rig/camera_brain.h"
#include "engine/camera_rig/virtual_camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "engine/world/world.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/parking/parking_slot.h"
#include "game/parking/vehicle.h"

namespace plow {

namespace {
// The close-up stands in the overview's direction, near enough that the robot fills a good part
// of the screen.
constexpr eng::Vec3 kCloseUpOffset{0.0f, 14.0f, -9.5f};
constexpr float kCloseUpFieldOfView = 40.0f;
// What the close-up keeps in the picture round what it looks at, and round each bay: the bay
// turned any way with its caption standing beyond its head.
constexpr eng::Vec3 kCloseUpAround{7.0f, 1.0f, 7.0f};
constexpr eng::Vec3 kBayAround{10.0f, 6.0f, 10.0f};
constexpr float kBlendSeconds = 1.2f;
constexpr float kOverviewMargin = 0.05f;
// Canvas units left between the lowest bar (or the hint) and the park.
constexpr float kBarGap = 6.0f;
// The most of a wide screen's width the park's lines may take beside the park.
constexpr float kLinesBesideShare = 0.5f;
// The hint panel, canvas units: its widest, its height, its distance from the screen's edges
// and the room round the hand and the words inside it.
constexpr float kHintWidth = 480.0f;
constexpr float kHintHeight = 96.0f;
constexpr float kHintInset = 20.0f;
constexpr float kHintPadding = 12.0f;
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
    c.closeUp->framing_target_size = kCloseUpAround;
    c.closeUp->framing_margin = kOverviewMargin;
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

    cameras.closeUp->framing.reset();
    bool any = false;
    for (const eng::Ref<game::ParkingSlot>& slot : level.ParkingSlots) {
        if (!slot) continue;
        const eng::Vec3 p = slot->transform().position();
        const eng::Vec3 a = p - kBayAround * 0.5f, b = p + kBayAround * 0.5f;
        lo = any ? glm::min(lo, a) : a;
        hi = any ? glm::max(hi, b) : b;
        any = true;
    }
    if (any) cameras.closeUp->framing = eng::Bounds{(lo + hi) * 0.5f, hi - lo};
}

void OverviewClearOfBars::LayOutHint(eng::Vec2 area, float barFoot, bool wide) {
    eng::UiRect* panel = hint.get();
    const float width = wide ? std::min(kHintWidth, 0.4f * area.x)
                             : std::min(kHintWidth, area.x - 2.0f * kHintInset);
    const eng::Vec2 anchor = wide ? eng::Vec2(1.0f, 0.0f) : eng::Vec2(0.5f, 0.0f);
    // Wide: at the right, halfway down what the bars leave; tall: at the foot of the screen.
    const eng::Vec2 at = wide ? eng::Vec2(-kHintInset - width * 0.5f, (area.y - barFoot) * 0.5f)
                              : eng::Vec2(0.0f, kHintInset + kHintHeight * 0.5f);
    panel->set_anchors(anchor, anchor);
    panel->anchored_position = at;
    panel->size_delta = {width, kHintHeight};
    float handWidth = 0.0f;
    if (eng::UiRect* h = hand.get()) {
        // At the panel's left end; its room goes to the words while it is not shown.
        h->set_anchors(anchor, anchor);
        const auto* image = h->game_object().get_component<eng::Image>();
        const bool shown = h->game_object().active_in_hierarchy() && image && image->enabled();
        handWidth = shown ? h->size_delta.x : 0.0f;
        h->anchored_position =
            at + eng::Vec2(-width * 0.5f + kHintPadding + h->size_delta.x * 0.5f, 0.0f);
    }
    if (eng::Text* t = words.get()) {
        // The words take what the hand leaves, in one line: long ones shrink to fit it.
        if (auto* r = t->game_object().get_component<eng::UiRect>()) {
            r->set_anchors({0.0f, 0.0f}, {1.0f, 1.0f});
            const float left = handWidth > 0.0f ? handWidth + kHintPadding : 0.0f;
            r->anchored_position = {left * 0.5f, 0.0f};
            r->size_delta = {-left - 2.0f * kHintPadding, 0.0f};
            const float room = std::max(width - left - 2.0f * kHintPadding, 1.0f);
            t->font_size = kFontSize;
            const float need = t->preferred_width();
            if (need > room) t->font_size = kFontSize * room / need;
        }
    }
}

void OverviewClearOfBars::on_frame() {
    eng::VirtualCamera* camera = overview.get();
    if (!camera) return;
    eng::Canvas* canvas = nullptr;
    for (const eng::Ref<eng::UiRect>& ref : bars)
        if (const eng::UiRect* bar = ref.get(); bar && bar->canvas()) canvas = bar->canvas();
    if (!canvas) return;
    canvas->follow_input_screen();  // the screen as it is now, not as the last frame drew it
    const eng::Vec2 size = canvas->size();
    if (!(size.x > 0.0f && size.y > 0.0f)) return;
    const bool wide = size.x > kWideAspect * size.y;
    eng::UiRect* panel = hint.get();
    const bool hinted = panel && panel->game_object().active_in_hierarchy();
    auto shown = [](const eng::Ref<eng::UiRect>& ref) -> const eng::UiRect* {
        const eng::UiRect* r = ref.get();
        return r && r->game_object().active_in_hierarchy() ? r : nullptr;
    };
    auto linesRight = [&] {
        float right = 0.0f;
        for (const eng::Ref<eng::UiRect>& ref : lines)
            if (const eng::UiRect* line = shown(ref)) right = std::max(right, line->box().max.x);
        return right;
    };
    bool beside = wide && !hinted;
    if (layOutBars) {
        layOutBars(size, wide, beside);
        if (beside && linesRight() > kLinesBesideShare * size.x) {
            beside = false;
            layOutBars(size, wide, beside);
        }
    }
    float lowest = size.y;
    for (const eng::Ref<eng::UiRect>& ref : bars)
        if (const eng::UiRect* bar = shown(ref)) lowest = std::min(lowest, bar->box().min.y);
    const float barsFoot = lowest;
    float left = 0.0f;
    if (beside) {
        left = linesRight();
    } else {
        for (const eng::Ref<eng::UiRect>& ref : lines)
            if (const eng::UiRect* line = shown(ref)) lowest = std::min(lowest, line->box().min.y);
    }
    camera->framing_top = std::clamp((size.y - lowest + kBarGap) / size.y, 0.0f, 0.6f);
    camera->framing_left = left > 0.0f ? (left + kBarGap) / size.x : 0.0f;
    eng::VirtualCamera* close = closeUp.get();

    float bottom = 0.0f, right = 0.0f;
    if (hinted) {
        const eng::Transform* parent = panel->transform().parent();
        const eng::UiRect* area =
            parent ? parent->game_object().get_component<eng::UiRect>() : nullptr;
        const eng::UiBox box = area ? area->box() : canvas->root_box();
        LayOutHint(box.size(), box.max.y - (wide ? barsFoot : lowest), wide);
        const eng::UiBox placed = panel->box();
        if (wide)
            right = (size.x - placed.min.x + kBarGap) / size.x;
        else
            bottom = (placed.max.y + kBarGap) / size.y;
    }
    // Taken at once, given back over a moment.
    const float step = world().time().unscaled_delta / kReturnSeconds;
    bottom_ = bottom >= bottom_ ? bottom : std::max(bottom, bottom_ - step);
    right_ = right >= right_ ? right : std::max(right, right_ - step);
    camera->framing_bottom = std::clamp(bottom_, 0.0f, 0.3f);
    camera->framing_right = std::clamp(right_, 0.0f, 0.45f);
    if (close) {
        close->framing_top = camera->framing_top;
        close->framing_bottom = camera->framing_bottom;
        close->framing_left = camera->framing_left;
        close->framing_right = camera->framing_right;
    }
}

}  // namespace plow
