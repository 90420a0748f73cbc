/*
 * Plays one level with a fixed list of throws in a headless MainScene and gathers the outcome in a
 * SimResult. Listeners record the win, loss, completion and charges as they happen, while the loop
 * reads the slots and the robot before each frame. Once the loop ends, a last pass measures the
 * nearest dirty slot and the cars' paths.
 */
#include "app/solver/level_sim.h"

#include <algorithm>

#include "app/autoplay/autoplay.h"
#include "app/main_scene/main_scene.h"
#include "engine/nav/nav_system.h"
#include "game/flow/level_controller.h"
#include "game/parking/parking_slot.h"
#include "game/parking/vehicle.h"
#include "game/robot/shovel_bot.h"
#include "game/snow/dirt.h"

namespace plow {

SimResult Simulate(const LevelData& level, const std::vector<ThrowData>& throws, float until,
                   bool toWin, float firstFrame, eng::log::LogSink* log) {
    MainSceneOptions o;
    o.log = log;
    o.headless = true;
    o.forceLevel = 0;
    MainScene scene({level}, o);
    SimResult r;
    bool loaded = false;
    double loadedAt = 0.0;
    // Only the address matters: with that of r it identifies these listeners for the removal at
    // the end.
    const int key = 0;
    scene.OnLevelLoaded().add_listener(&r, &key, [&] {
        // A win loads another level, so only the first load may set the time that `since` counts
        // from.
        if (loaded) return;
        loaded = true;
        loadedAt = scene.world().time().clock;
    });
    scene.OnLevelWin().add_listener(&r, &key, [&] { r.won = true; });
    scene.OnLevelFail().add_listener(&r, &key, [&] { r.lost = true; });
    game::LevelController::OnCompleteLevel().add(&r, &key, [&] { r.complete = true; });
    game::ShovelBot::OnChargeChanged().add(&r, &key, [&](int left, bool) { r.chargesLeft = left; });
    r.chargesLeft = level.charges;

    eng::ScriptedInput script;
    scene.frame(firstFrame);
    while (!loaded) scene.frame();
    // Throw times count from the load, so the script can be filled only now, with the current
    // clock as its origin.
    AddSolution(script, throws, scene.world().time().unscaled_clock);
    scene.set_input_feed(&script);
    for (;;) {
        const float since = static_cast<float>(scene.world().time().clock - loadedAt);
        if (since >= until || r.lost || r.won || (r.complete && !toWin)) break;
        // Read the level while it stands: a win loads the next one at once.
        if (game::LevelController* c = scene.controller()) {
            // Recomputed from zero on each pass, so the values describe the latest frame instead
            // of adding up over the play.
            r.cleaned = 0;
            r.cleanSum = 0.0f;
            r.cleanMask = 0;
            for (std::size_t i = 0; i < c->ParkingSlots.size(); ++i) {
                auto& s = c->ParkingSlots[i];
                if (!s) continue;
                r.cleaned += s->isCleaned ? 1 : 0;
                // The mask has room for slots 0 to 31 and a wider shift would be undefined; slot 3
                // sets the value 8.
                if (s->isCleaned && i < 32) r.cleanMask |= 1u << i;
                if (s->dirt) r.cleanSum += std::min(100.0f, s->dirt->cleanPercentage);
            }
            if (c->ShovelBot) {
                const eng::Vec3 p = c->ShovelBot->transform().position();
                r.robot = {p.x, p.z};
            }
        }
        r.endTime = since;
        if (game::LevelController* c = scene.controller()) {
            // Starts false for an empty slot list, which the loop below would otherwise leave as
            // all green.
            r.allGreen = !c->ParkingSlots.empty();
            for (auto& s : c->ParkingSlots)
                r.allGreen = r.allGreen && s && s->isCleaned && !s->CleanButUnreachable();
        }
        scene.frame();
    }
    if (game::LevelController* c = scene.controller()) {
        const eng::NavSystem* nav = scene.world().services().get<eng::NavSystem>();
        r.reachable = 0;
        r.nearestDirty = 0.0f;
        bool any = false;
        for (auto& s : c->ParkingSlots)
            if (s && !s->isCleaned && c->ShovelBot) {
                const float d =
                    glm::distance(s->transform().position(), c->ShovelBot->transform().position());
                // `any` tells "no distance yet" from a real distance of 0.
                r.nearestDirty = any ? std::min(r.nearestDirty, d) : d;
                any = true;
            }
        for (std::size_t i = 0; i < c->ParkingSlots.size(); ++i) {
            game::ParkingSlot* s = c->ParkingSlots[i].get();
            game::Vehicle* v = s ? s->vehicle.get() : nullptr;  // the car its own query asks
            if (!s || !v || !nav || !s->parkingTransform) continue;
            eng::NavPath path;
            if (nav->calculate_path(v->transform().position(), s->parkingTransform->position(), 1u,
                                    path) &&
                path.status == eng::NavPathStatus::Complete)
                ++r.reachable;
        }
    }
    // After a win the controller may already belong to the next level, so the counts are set from
    // this level's own slots.
    if (r.complete || r.won) {
        r.cleaned = static_cast<int>(level.slots.size());
        r.reachable = r.cleaned;
    }
    // These two were added through static functions and capture locals by reference, so they must
    // go before r and key do.
    game::LevelController::OnCompleteLevel().remove(&r, &key);
    game::ShovelBot::OnChargeChanged().remove(&r, &key);
    scene.set_input_feed(nullptr);
    return r;
}

}  // namespace plow
