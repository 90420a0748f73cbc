/*
 * Works out the range, arc and launch velocity of a projectile and draws the arc as a line with a
 * dot on each point. The line renderer fetched in on_start is dereferenced by the drawing, show
 * and hide calls, so on_start has to run first. While isTrajectoryVisible is set, on_frame redraws
 * through RenderArc or, if the line is disabled, switches the dots off.
 */
#include "game/robot/trajectory.h"

#include <cmath>

#include "engine/physics/physics_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"

namespace game {

namespace {
constexpr const char* kColorProperty = "_Color";
}

// Needs a non-zero g, since it divides by it. Speed 10 at 30 degrees with g 9.81 and h0 0 gives
// 8.66 / 9.81 * (5 + 5), about 8.83 units.
float Trajectory::TrajectoryDistance(float v, float a, float g, float h0) {
    float vs = v * std::sin(a);
    return (v * std::cos(a) / g) * (vs + std::sqrt(vs * vs + 2.0f * g * h0));
}

float Trajectory::gravity_magnitude() const {
    const eng::PhysicsSystem* physics = world().services().get<eng::PhysicsSystem>();
    return physics ? -physics->gravity().y : 9.81f;
}

void Trajectory::RenderArc(float v, float angleDegrees, int n) {
    eng::LineRenderer& line = *lineRenderer;
    if (n < 1) {  // no segments: nothing to draw (no dot either), and no division by zero below
        line.set_position_count(0);
        for (auto& d : dotsGO)
            if (d) d->set_active(false);
        return;
    }
    float theta = angleDegrees * eng::kPi / 180.0f;
    float g = gravity_magnitude();
    float horizontal = speed * std::cos(theta);
    // Without gravity or horizontal speed the arc is not defined: keep last frame's drawing.
    if (g == 0.0f || horizontal == 0.0f) return;

    line.set_position_count(n + 1);
    float range = TrajectoryDistance(v, theta, g, 0.0f);
    points_.resize(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        float d = range * static_cast<float>(i) / static_cast<float>(n);
        // Height over distance with time eliminated. In the example of speed 10 and 30 degrees,
        // the midpoint d = 4.41 gives 2.55 - 1.27, the apex of about 1.27, and the full range
        // returns to 0.
        float h = d * std::tan(theta) - g * d * d / (2.0f * horizontal * horizontal);
        points_[static_cast<std::size_t>(i)] = eng::Vec3(0.0f, h, d);
    }
    line.set_positions(points_.data(), n + 1);

    float delta = deltaTransparencyTrajectory->get();
    // One step above opaque, because the loop subtracts before use: with a step of 0.1 the dots
    // get 1.0, 0.9, 0.8 and so on down to the floor.
    float alpha = 1.0f + delta;
    for (int i = 0; i < line.position_count(); ++i) {
        alpha -= deltaTransparencyTrajectory->get();
        if (alpha < maxTransparencyTrajectory->get()) alpha = maxTransparencyTrajectory->get();
        eng::GameObject& d = dot(static_cast<std::size_t>(i));
        d.transform().set_parent(transform().parent(), true);
        d.transform().set_local_position(line.get_position(i));
        d.transform().set_local_scale(eng::Vec3(1.0f) * dotRadiusTrajectory->get());
        if (auto* r = d.get_component<eng::MeshRenderer>(); r && r->material()) {
            eng::Color c = r->material()->get_color(kColorProperty, eng::Color::white());
            c.a = alpha;
            r->material()->set_color(kColorProperty, c);
        }
        d.set_active(true);
    }
}

eng::GameObject& Trajectory::dot(std::size_t index) {
    while (dotsGO.size() <= index) dotsGO.emplace_back(&scene().instantiate(*dotTemplate));
    // A pooled reference can have gone empty since the last frame, so its slot is refilled.
    if (!dotsGO[index]) dotsGO[index] = &scene().instantiate(*dotTemplate);
    return *dotsGO[index];
}

eng::Vec3 Trajectory::GetLaunchVelocity() const {
    float theta = angle * eng::kPi / 180.0f;
    float g = gravity_magnitude();
    float range = TrajectoryDistance(speed, theta, g, 0.0f);
    eng::Vec3 scaled = eng::Vec3(0, 0, 1) * range;
    float len = eng::length(scaled);
    eng::Vec3 dir = len > 0.00001f ? scaled / len : eng::Vec3(0.0f);
    // Forward 1 and up tan(theta) has the slope of the launch angle; normalised and scaled, speed
    // 10 at 30 degrees gives (0, 5, 8.66).
    eng::Vec3 v(dir.x, std::tan(theta), dir.z);
    float vlen = eng::length(v);
    if (!(vlen > 0.00001f) || !std::isfinite(vlen)) return eng::Vec3(0.0f);
    return v / vlen * speed;
}

void Trajectory::ShowTrajectory() {
    lineRenderer->set_enabled(isTrajectoryVisible);
}
void Trajectory::HideTrajectory() {
    lineRenderer->set_enabled(false);
}

void Trajectory::on_start() {
    lineRenderer = game_object().get_component<eng::LineRenderer>();
}

void Trajectory::on_frame() {
    if (!isTrajectoryVisible) return;
    if (lineRenderer->enabled()) {
        RenderArc(speed, angle, resolution);
    } else {
        // HideTrajectory disables only the line, so the dots are put away here on the next frame.
        for (auto& d : dotsGO)
            if (d) d->set_active(false);
    }
}

}  // namespace game
