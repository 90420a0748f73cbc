/*
 * Builds the robot by code, from the physics body down to the aim indicators. The returned
 * template holds a function that fills an empty root object: body and collider first, then the
 * ShovelBot, then the effects and both visuals that point back to it, and the speed limiter last.
 * The helpers each create one kind of child object and return its component, which the caller
 * stores in the matching field. Both visuals are built in full, and the robot picks one of them
 * when it is created.
 */
#include "game/robot/shovel_bot_template.h"

#include "engine/physics/circle_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/robot/aim_shot_visual.h"
#include "game/robot/bot_visual.h"
#include "game/robot/rigidbody_velocity_limiter.h"
#include "game/robot/shovel_bot.h"

namespace game {

namespace {

// One-shot effects fire a single burst of 12 particles. Looping ones emit 20 per second that live
// 0.6 s, so about 12 are alive at a time, well under the limit of 64 and with room for particles
// emitted by hand.
eng::ParticleSystem& AddEffect(eng::GameObject& parent, const char* name, bool looping) {
    eng::GameObject& o = parent.scene().create(name, &parent.transform());
    auto& fx = o.add_component<eng::ParticleSystem>();
    fx.looping = looping;
    fx.max_particles = 64;
    if (!looping) {
        fx.duration = 0.5f;
        fx.burst_count = 12;
    } else {
        fx.emission_rate = 20.0f;
    }
    fx.start_lifetime = 0.6f;
    fx.start_speed = 2.0f;
    return fx;
}

// Builds one visual's indicator: three renderers under a shared pivot, with a back pointer to the
// robot whose aim it shows.
AimShotVisual& AddAimIndicator(eng::GameObject& visual, ShovelBot& bot, const ShovelBotAssets& a,
                               const ShovelBotSettings& s) {
    eng::Scene& scene = visual.scene();
    eng::GameObject& aim = scene.create("aim", &visual.transform());
    auto& indicator = aim.add_component<AimShotVisual>();
    // The pivot is the indicator's whole geometry: detached at start, it would otherwise stay
    // visible whatever happened to the robot's own hierarchy.
    eng::GameObject& pivot = scene.create("aimPivot", &aim.transform());
    // Pivot and aimShot are one object under two names, so switching aimShot off, as Launch does,
    // hides the arrow, the circle and the stretched body together.
    eng::GameObject& aimShot = pivot;
    pivot.transform().set_local_position(s.aimOffset);
    // Captures locals by reference, so it must not be kept beyond this function.
    auto renderer = [&](const char* name, eng::Transform& parent) -> eng::MeshRenderer& {
        eng::GameObject& o = scene.create(name, &parent);
        return o.add_component<eng::MeshRenderer>(a.aimMaterial);
    };
    indicator.shovelBot = &bot;
    indicator.aimShot = &aimShot;
    indicator.Arrow = &renderer("arrow", pivot.transform());
    indicator.Circle = &renderer("circle", pivot.transform());
    eng::MeshRenderer& body = renderer("stretchedArrow", pivot.transform());
    indicator.StretchedArrow = &body;
    indicator.aimPivot = &pivot.transform();
    // Sits under the stretched body's transform, not the pivot's, so it moves with that body.
    indicator.stretchedJoint = &scene.create("stretchedJoint", &body.transform()).transform();
    indicator.OnStartGameplay = a.OnStartGameplay;
    indicator.forceGradient = s.forceGradient;
    aimShot.set_active(false);  // shown by the first aim step
    return indicator;
}

// Each visual owns its animator, effects and indicator, so the robot can work through either one
// without touching the other.
BotVisual& AddVisual(eng::GameObject& robot, const char* name, ShovelBot& bot,
                     const ShovelBotAssets& a, const ShovelBotSettings& s) {
    eng::GameObject& o = robot.scene().create(name, &robot.transform());
    auto& visual = o.add_component<BotVisual>();
    auto& anim = o.add_component<eng::Animator>();
    anim.set_controller(MakeBotAnimatorController());
    visual.anim = &anim;
    visual.pickBatteryFX = &AddEffect(o, "pickBatteryFX", false);
    // Loops until stopped: the robot reads its playing state to tell whether the death look has to
    // be undone.
    visual.smokeFX = &AddEffect(o, "smokeFX", true);
    visual.snowFX = &AddEffect(o, "snowFX", true);
    visual.AimShotVisual = &AddAimIndicator(o, bot, a, s);
    return visual;
}

}  // namespace

eng::ObjectTemplate ShovelBotTemplate(const ShovelBotAssets& assets,
                                      const ShovelBotSettings& settings) {
    // Assets and settings are captured by value, so the template can outlive the arguments. The
    // variables and channels behind the asset pointers are not copied: robots built from one
    // template share them, and they must outlive those robots.
    return {settings.name, [assets, settings](eng::GameObject& root) {
                const ShovelBotSettings& s = settings;
                root.set_layer(s.layer);
                root.transform().set_position(s.position);
                auto& body = root.add_component<eng::Rigidbody>();
                body.set_mass(s.mass);
                body.set_linear_damping(s.linearDamping);
                body.set_freeze_rotation(true);  // the robot is turned by its own code only
                auto& shape = root.add_component<eng::CircleCollider>();
                shape.set_radius(s.radius);
                shape.set_height(s.height);
                // Raising the centre by half the height puts the shape's base at the robot's
                // origin: a height of 1 spans y from 0 to 1.
                shape.set_center(eng::Vec3(0.0f, s.height * 0.5f, 0.0f));
                shape.set_material({s.friction, s.restitution});

                // Has to exist before the visuals are added, because each indicator stores its
                // address.
                auto& bot = root.add_component<ShovelBot>();
                bot.rb = &body;
                bot.cutPosition = assets.cutPosition;
                bot.AllowCut = assets.AllowCut;
                bot.AimDirection = assets.AimDirection;
                bot.maxAccumulatedForce = assets.maxAccumulatedForce;
                bot.OnBeginCut = assets.OnBeginCut;
                bot.snowBrush = assets.snowBrush;
                bot.maxThrowAttempts = s.maxThrowAttempts;
                bot.minSpeed = s.minSpeed;
                bot.useShovelbotVisual = s.useShovelbotVisual;
                bot.releaseFX = &AddEffect(root, "releaseFX", false);
                bot.snowPiecesFXLeft = &AddEffect(root, "snowPiecesFXLeft", true);
                bot.snowPiecesFXRight = &AddEffect(root, "snowPiecesFXRight", true);
                // The names matter to the choice made at creation: useShovelbotVisual enables this
                // visual and disables the other, or the reverse.
                bot.shovelbot = &AddVisual(root, "shovelbot", bot, assets, s);
                bot.snowplow = &AddVisual(root, "snowplow", bot, assets, s);

                auto& limiter = root.add_component<RigidbodyVelocityLimiter>();
                limiter.maxVelocity = s.maxVelocity;
                // Called by hand because no editor does it here; it finds the Rigidbody on the
                // root, which therefore has to be added earlier.
                limiter.OnValidate();
            }};
}

}  // namespace game
