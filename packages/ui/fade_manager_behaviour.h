#pragma once
// A transition that covers and clears the screen by a curve: it feeds "_Progress" of its
// material (0 clear, 1 covered) frame by frame from `transition`, whose last key's time is the
// transition's length, and raises fadeCompleted when a cover ends. The full-screen image shows
// the progress as its opacity too, so it draws the same through the interface canvas. A clear
// never raises the stored channel: nothing may wait for it.
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "engine/tween/curve.h"
#include "engine/ui/graphic.h"

namespace game {

class FadeManagerBehaviour : public eng::Behaviour {
  public:
    eng::MaterialPtr fadeMaterial;
    eng::Curve
        transition;  // read from data it has at least one key; none ends every transition at once
    float timeScale = 1.0f;
    eng::Channel<>* fadeCompleted = nullptr;
    eng::Variable<bool>* startFaded = nullptr;
    eng::Ref<eng::Image> image;  // the first image on this object or below it, at creation
    bool fadeIn = false;         // the running transition covers
    float time = 0.0f;

    void StartFadeIn(eng::Channel<>* onComplete);
    void StartFadeOut(eng::Channel<>* onComplete);
    void StartFade(bool fadeIn);

    void on_create() override;
    void on_frame() override;
    void on_destroy() override;

  private:
    void SetProgress(float p);
};

}  // namespace game
