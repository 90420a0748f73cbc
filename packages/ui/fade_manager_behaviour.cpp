/*
 * Animates a cover through a material's progress value and an image's alpha, following a
 * transition curve. Here fading in covers the screen and fading out clears it. Starting an
 * animated fade sets the direction, rewinds time and enables the component; on_frame then advances
 * to the curve's end and disables it again.
 */
#include "packages/ui/fade_manager_behaviour.h"

#include <algorithm>

#include "common/timing/timed_sequence.h"
#include "engine/scene/game_object.h"
#include "engine/world/world.h"

namespace game {

void FadeManagerBehaviour::SetProgress(float p) {
    if (fadeMaterial) fadeMaterial->set_float(eng::material_property::kProgress, p);
    if (eng::Image* i = image.get()) {
        i->color.a = p;
        i->set_raycast_target(p > 0.0f);
    }
}

void FadeManagerBehaviour::on_create() {
    if (!image) image = game_object().get_component_in_children<eng::Image>(true);
    eng::Image* i = image.get();
    if (!i) return;
    if (!startFaded || !startFaded->get()) {
        i->game_object().set_active(false);
    } else {
        SetProgress(1.0f);
        i->game_object().set_active(true);
    }
}

void FadeManagerBehaviour::on_destroy() {
    if (fadeMaterial) fadeMaterial->set_float(eng::material_property::kProgress, 0.0f);
}

void FadeManagerBehaviour::StartFadeIn(eng::Channel<>* onComplete) {
    fadeCompleted = onComplete;
    StartFade(true);
}

void FadeManagerBehaviour::StartFadeOut(eng::Channel<>* onComplete) {
    fadeCompleted = onComplete;
    StartFade(false);
}

void FadeManagerBehaviour::StartFade(bool in) {
    if (startFaded && startFaded->get() && in) {
        // Already covered from the start: report the cover one frame later, without animating.
        startFaded->set(false);
        // Copied, because another start during the wait may overwrite fadeCompleted.
        eng::Channel<>* done = fadeCompleted;
        TimedSequence::CreateSequence(this, 0.0f, [done] {
            if (done) done->raise();
        });
        return;
    }
    fadeIn = in;
    set_enabled(true);
    if (eng::Image* i = image.get()) i->game_object().set_active(true);
    time = 0.0f;
}

void FadeManagerBehaviour::on_frame() {
    const float length = transition.Length();
    // Clamped to exactly length, which the equality test below relies on: 0.48 plus 0.03 with a
    // length of 0.5 gives 0.5.
    time = std::min(time + world().time().delta * timeScale, length);
    const float v = transition.Evaluate(time);
    // Clearing mirrors the curve: v = 0.25 sets 0.75.
    SetProgress(fadeIn ? v : 1.0f - v);
    if (time != 0.0f && time != length) return;
    // Disabled before the raise, so a listener that starts another fade leaves the component
    // enabled.
    set_enabled(false);
    if (fadeIn) {
        if (fadeCompleted) fadeCompleted->raise();
    } else if (eng::Image* i = image.get()) {
        i->game_object().set_active(false);
    }
}

}  // namespace game
