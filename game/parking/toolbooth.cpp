/*
 * Runs two separate jobs: a timed cut through the snow and the barrier's animation. The cut is a
 * routine that starts the clipper and later hands clipTransform to the tween system; the frame
 * hook copies that transform into the clipper, so the tween reaches the cut only through that
 * copy. The barrier answers the level completion notification between creation and destruction.
 */
#include "game/parking/toolbooth.h"

#include "engine/core/log.h"
#include "engine/tween/tween_system.h"
#include "engine/world/world.h"
#include "game/events/game_events.h"
#include "game/snow/snow_field_layout.h"
#include "game/snow/toll_booth_clipper.h"

namespace game {

void Toolbooth::on_create() {
    CompleteLevelNotification().add<&Toolbooth::ToggleOpenToolBooth>(this);
    registered_ = true;
}

void Toolbooth::on_destroy() {
    if (registered_) CompleteLevelNotification().remove<&Toolbooth::ToggleOpenToolBooth>(this);
    registered_ = false;
}

void Toolbooth::on_start() {
    start_routine(OpeningCut());
}

void Toolbooth::on_frame() {
    CopyCutPosition();
}

void Toolbooth::CopyCutPosition() {
    if (!clipper || !clipTransform) return;
    const eng::Vec2 p = ToClipPlane(clipTransform->position());
    clipper->cutPosition = eng::Vec3(p.x, p.y, 0.0f);
}

void Toolbooth::ToggleOpenToolBooth() {
    // Flips instead of setting, so a second completion notification would play the animation
    // backwards.
    isOpen = !isOpen;
    SetToolBoothOpen(isOpen);
}

void Toolbooth::SetToolBoothOpen(bool open) {
    if (!animation) return;
    if (open)
        animation->PlayForward();
    else
        animation->PlayBackwards();
}

eng::Routine Toolbooth::OpeningCut() {
    eng::WaitSeconds first = eng::wait_seconds(kStartDelay);
    co_await first;
    // The cut starts where the marker stands now, not where it stood at the last frame hook.
    CopyCutPosition();
    if (clipper) clipper->StartClip();
    // The slide begins 0.3 + 1.0 = 1.3 s into the routine and takes 0.5 s more.
    eng::WaitSeconds second = eng::wait_seconds(kSlideDelay);
    co_await second;
    if (!clipTransform) co_return;
    eng::TweenSystem* tweens = world().services().get<eng::TweenSystem>();
    eng::Ref<TollBoothClipper> shape = clipper;
    // Holds its own reference to the clipper, not this, so the callback reads no member of the
    // booth.
    auto done = [shape] {
        if (shape) shape->set_enabled(false);
    };
    if (!tweens) {
        eng::log::error("toll booth: no tween service; the lane cut ends at once");
        clipTransform->set_local_position(endPoint);
        done();
        co_return;
    }
    eng::TweenSettings s;
    s.duration = kSlideDuration;
    tweens->move_local(*clipTransform, endPoint, s, done);
}

}  // namespace game
