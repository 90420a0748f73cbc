#pragma once
// Material and particle parameters driven from bound events: named float transitions on a set of
// renderers, one-property setters, and particle start/stop. Every write goes to the renderer's
// own material copy, so it affects that renderer alone.
#include <string>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/shared/delegate.h"
#include "engine/tween/ease.h"

namespace game {

template <class T>
struct ShaderParamInfo {
    std::string param;      // the material property
    float duration = 1.0f;  // kept with the record; the float advance does not use it
    T initialValue{};
    T finalValue{};
    T currentValue{};

    virtual ~ShaderParamInfo() = default;
    virtual void ResetToInitial() {}
    virtual void Advance(T) {}
    virtual bool IsCompleted() const { return false; }
    virtual T CurrentValue() const { return currentValue; }
};

// Moves at one unit per second of game time (the step is the frame's delta) and stops at the
// final value once its magnitude is passed; a final value closer to 0 than the start is reached
// on the first step.
struct ShaderParamFloat : ShaderParamInfo<float> {
    void ResetToInitial() override { currentValue = initialValue; }
    void Advance(float step) override;
    bool IsCompleted() const override { return currentValue == finalValue; }
};

class ShaderAnimator : public eng::Component {
  public:
    std::vector<ShaderParamFloat> shaderParams;       // the catalogue
    std::vector<eng::Ref<eng::MeshRenderer>> meshes;  // targets; gathered at start when empty
    std::vector<ShaderParamFloat*> paramsEnabled;     // running now
    std::vector<ShaderParamFloat*> paramDisabled;     // can be started

    void on_start() override;
    void on_frame() override;
    // Runs the first startable transition named `name`; its value is not reset. Starting a
    // running one again makes it advance twice per frame.
    void StartTransition(const std::string& name);
    void AddRenderer(eng::MeshRenderer& renderer) { meshes.emplace_back(renderer); }
    bool Running() const { return running_; }

  private:
    bool running_ = false;
};

class MaterialFloatPropertySetter : public eng::Component {
  public:
    std::string propertyName;
    float duration = 1.0f;
    eng::Ease ease = eng::Ease::OutQuad;
    eng::Ref<eng::MeshRenderer> renderer;
    eng::Delegate<> onComplete;

    void SetFloat(float value);
    // Needs a renderer: without one it reports an error once and does nothing.
    void SetFloatTween(float target);
};

class MaterialIntPropertySetter : public eng::Component {
  public:
    std::string propertyName;
    eng::Ref<eng::MeshRenderer> renderer;
    void SetInt(int value);
};

class ParticleEffectHelper : public eng::Component {
  public:
    eng::Ref<eng::ParticleSystem> particleEffectTarget;
    // When its settings change (and at creation): take the effect on the same object if unset.
    void OnValidate();
    void on_create() override { OnValidate(); }
    void PlayIfNotPlaying();
};

class ParticlesController : public eng::Component {
  public:
    eng::Ref<eng::ParticleSystem> particle;
    void on_start() override;
    void Play();
    void Stop();
    void Clear();
};

}  // namespace game
