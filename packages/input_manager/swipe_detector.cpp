/*
 * Recognises a swipe from the primary button's press and release. The press stores the pointer
 * position and the object under it; the release stores the second position and runs DetectSwipe,
 * which tests the distance, picks the dominant axis, raises that direction's event and then sends
 * the full record. Nothing is evaluated while the button is held, so the path between the two
 * points has no influence.
 */
#include "packages/input_manager/swipe_detector.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/world/world.h"

namespace game::input_manager {

namespace {
// "Unlimited": far beyond any scene, finite so the cast stays well defined.
constexpr float kUnlimitedRayDistance = 1e6f;
}  // namespace

void SwipeDetector::on_start() {
    CheckWiring();
}

bool SwipeDetector::CheckWiring() const {
    std::string missing;
    // Collects all the missing names first, so one log line reports them together.
    auto need = [&](const void* p, const char* name) {
        if (!p) missing += std::string(missing.empty() ? "" : ", ") + name;
    };
    need(swipeUp, "swipeUp");
    need(swipeDown, "swipeDown");
    need(swipeLeft, "swipeLeft");
    need(swipeRight, "swipeRight");
    need(onSwipe, "onSwipe");
    if (missing.empty()) return true;
    eng::log::error("SwipeDetector on \"" + game_object().name() + "\" is missing " + missing);
    return false;
}

void SwipeDetector::on_frame() {
    const eng::Input* input = world().services().get<eng::Input>();
    if (!input) return;
    if (input->mouse_button_down(0)) {
        // Both points start at the press, and _fingerUpPosition keeps it until the release is
        // handled.
        _fingerUpPosition = _fingerDownPosition = input->mouse_position();
        // Picked at the press, so the record names the object where the swipe began, not where it
        // ended.
        _affectedObject = GetHitObject();
    }
    if (input->mouse_button_up(0)) {
        // Despite its name, this field now holds the release point; the direction tests below
        // subtract the press from it.
        _fingerDownPosition = input->mouse_position();
        DetectSwipe();
    }
}

eng::GameObject* SwipeDetector::GetHitObject() const {
    const eng::Camera* camera = eng::Camera::find_main(scene());
    eng::PhysicsSystem* physics = world().services().get<eng::PhysicsSystem>();
    const eng::Input* input = world().services().get<eng::Input>();
    // Without a camera, physics or input, as when the ray hits nothing, the swipe simply has no
    // affected object.
    if (!camera || !physics || !input) return nullptr;
    eng::Vec2 p = input->mouse_position();
    eng::Ray ray = camera->screen_point_to_ray(eng::Vec3(p.x, p.y, 0.0f));
    auto hit = physics->raycast(ray.origin, ray.direction, kUnlimitedRayDistance);
    if (!hit || !hit->collider) return nullptr;
    eng::GameObject& object = hit->collider->game_object();
    eng::log::info("Swipe Object Hit" + object.name());
    return &object;
}

float SwipeDetector::VerticalMovementDistance() const {
    return std::fabs(_fingerDownPosition.y - _fingerUpPosition.y);
}
float SwipeDetector::HorizontalMovementDistance() const {
    return std::fabs(_fingerDownPosition.x - _fingerUpPosition.x);
}
// Each axis is tested on its own and must exceed the limit: with a limit of 20, a move of (15, 15)
// is no swipe although its length is about 21.
bool SwipeDetector::SwipeDistanceCheckMet() const {
    return VerticalMovementDistance() > minDistanceForSwipe ||
           HorizontalMovementDistance() > minDistanceForSwipe;
}
bool SwipeDetector::IsVerticalSwipe() const {
    // A tie counts as horizontal, so a move of (30, 30) is a right swipe.
    return VerticalMovementDistance() > HorizontalMovementDistance();
}

void SwipeDetector::DetectSwipe() {
    if (!SwipeDistanceCheckMet()) return;
    SwipeDirection direction;
    if (IsVerticalSwipe()) {
        // A release above the press is Up: from (100, 100) to (100, 150) the difference is +50.
        bool up = _fingerDownPosition.y - _fingerUpPosition.y > 0.0f;
        Raise(up ? swipeUp : swipeDown);
        direction = up ? SwipeDirection::Up : SwipeDirection::Down;
    } else {
        bool right = _fingerDownPosition.x - _fingerUpPosition.x > 0.0f;
        Raise(right ? swipeRight : swipeLeft);
        direction = right ? SwipeDirection::Right : SwipeDirection::Left;
    }
    SendSwipe(direction);
    // Must follow SendSwipe, which reads both points; done earlier, the record's start and end
    // would be equal.
    _fingerUpPosition = _fingerDownPosition;
}

void SwipeDetector::SendSwipe(SwipeDirection direction) {
    SwipeData data;
    data.StartPosition = _fingerDownPosition;
    data.EndPosition = _fingerUpPosition;
    data.SwipeDirection = direction;
    data.AffectedObject = _affectedObject;
    // The channel is optional here; the swipe is logged either way.
    if (onSwipe) onSwipe->raise(data);
    eng::log::info(data.ToString());
}

}  // namespace game::input_manager
