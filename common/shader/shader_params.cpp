/*
 * Drives material parameters and particle effects from components. ShaderAnimator moves named
 * floats toward their final values: on_start collects the parameters and renderers,
 * StartTransition queues a parameter by name, and on_frame advances the queued ones and writes
 * them to each live renderer. The property setters write one material value at once or through a
 * tween, and the particle components pass simple commands to an effect if there is one.
 */
#include "common/shader/shader_params.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween_system.h"
#include "engine/world/world.h"

namespace game {

// Overshoot is judged by magnitude and cut to finalValue: from 0.95 toward 1, a step of 0.1 gives
// 1.05 and is set back to 1. As on_frame passes the frame's delta, the value moves by 1 per
// second.
void ShaderParamFloat::Advance(float step) {
    currentValue += step;
    if (std::fabs(currentValue) > std::fabs(finalValue)) currentValue = finalValue;
}

void ShaderAnimator::on_start() {
    paramDisabled.clear();
    // These pointers lead into shaderParams, so its elements must not move once this has run.
    for (ShaderParamFloat& p : shaderParams) paramDisabled.push_back(&p);
    if (meshes.empty()) {
        std::vector<eng::MeshRenderer*> found;
        game_object().get_components_in_children<eng::MeshRenderer>(found, true);
        for (eng::MeshRenderer* r : found) meshes.emplace_back(r);
    }
    paramsEnabled.reserve(paramDisabled.size());
}

void ShaderAnimator::StartTransition(const std::string& name) {
    auto it = std::find_if(paramDisabled.begin(), paramDisabled.end(),
                           [&](const ShaderParamFloat* p) { return p->param == name; });
    // An unknown name is ignored without a message.
    if (it == paramDisabled.end()) return;
    paramsEnabled.push_back(*it);
    running_ = true;
}

void ShaderAnimator::on_frame() {
    if (!running_) return;
    if (paramsEnabled.empty()) {
        running_ = false;
        return;
    }
    const float step = world().time().delta;
    // Walking backward lets the erase below remove entry i without shifting the entries still to
    // be visited. The value is written before the completion test, so the renderers also receive
    // the final one.
    for (std::size_t i = paramsEnabled.size(); i-- > 0;) {
        ShaderParamFloat* p = paramsEnabled[i];
        p->Advance(step);
        for (std::size_t m = meshes.size(); m-- > 0;)
            if (eng::MeshRenderer* r = meshes[m].get())  // a destroyed renderer is skipped
                r->material()->set_float(p->param, p->CurrentValue());
        if (!p->IsCompleted()) continue;
        paramsEnabled.erase(paramsEnabled.begin() + static_cast<std::ptrdiff_t>(i));
        // It never left the startable list; appending it again would grow that list by one per
        // completion.
        if (std::find(paramDisabled.begin(), paramDisabled.end(), p) == paramDisabled.end())
            paramDisabled.push_back(p);
    }
}

void MaterialFloatPropertySetter::SetFloat(float value) {
    if (eng::MeshRenderer* r = renderer.get()) r->material()->set_float(propertyName, value);
}

void MaterialFloatPropertySetter::SetFloatTween(float target) {
    eng::MeshRenderer* r = renderer.get();
    eng::TweenSystem* tweens = world().services().get<eng::TweenSystem>();
    if (!r || !tweens) {
        eng::log::error("MaterialFloatPropertySetter on \"" + game_object().name() +
                        "\" has no renderer to tween");
        return;
    }
    // The update callback holds its own material pointer and name, so it does not touch this
    // component; the completion callback does, and so checks self first.
    eng::MaterialPtr material = r->material();
    eng::TweenSettings s;
    s.duration = duration;
    s.ease = ease;
    eng::Ref<MaterialFloatPropertySetter> self(this);
    tweens->value<float>(
        material->get_float(propertyName), target, s,
        [material, name = propertyName](const float& v) { material->set_float(name, v); },
        [self] {
            if (self) self->onComplete.raise();
        },
        r);
}

void MaterialIntPropertySetter::SetInt(int value) {
    if (eng::MeshRenderer* r = renderer.get()) r->material()->set_int(propertyName, value);
}

void ParticleEffectHelper::OnValidate() {
    if (!particleEffectTarget)
        particleEffectTarget = game_object().get_component<eng::ParticleSystem>();
}

// Does not look for an effect itself: particleEffectTarget must be set, or filled in by
// OnValidate, or nothing happens. An effect already playing is not restarted.
void ParticleEffectHelper::PlayIfNotPlaying() {
    if (eng::ParticleSystem* p = particleEffectTarget.get())
        if (!p->is_playing()) p->play();
}

void ParticlesController::on_start() {
    if (!particle) particle = game_object().get_component<eng::ParticleSystem>();
    // Logged once at start; the commands below then do nothing.
    if (!particle)
        eng::log::error("ParticlesController on \"" + game_object().name() +
                        "\" has no particle effect");
}

void ParticlesController::Play() {
    if (particle) particle->play();
}
void ParticlesController::Stop() {
    if (particle) particle->stop();
}
void ParticlesController::Clear() {
    if (particle) particle->clear();
}

}  // namespace game
