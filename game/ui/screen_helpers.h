#pragma once
// Small interface helpers the scene binds: an element kept over a point of the world, world
// interface graphics drawn over the level, a set of objects shown and hidden together, and a
// filled image set with or without a short tween.
#include <map>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace eng {
class Camera;
}

namespace game {

// Keeps its rectangle over (target + worldOffset) on the screen, after every frame. A point
// behind the camera would project mirrored, so the element hides its graphic while there.
class UIScreenFromWorldTarget : public eng::Behaviour {
  public:
    eng::Ref<eng::Transform> target;
    eng::Vec3 worldOffset{0.0f};
    eng::Vec3 screenOffset{0.0f};
    eng::Camera* cam = nullptr;  // null at start: the main camera
    eng::Ref<eng::UiRect> rect;
    eng::Ref<eng::Canvas> canvas;

    void SetTargetObject(eng::GameObject& object);
    void SetTargetTransform(eng::Transform& t) { target = eng::Ref<eng::Transform>(&t); }

    void on_start() override;
    void on_late_frame() override;
};

// Draws interface graphics that live in the world over the level: at start each treated graphic
// gets a private copy of its material whose depth comparison is desiredUIComparison. Graphics
// sharing a material share one copy; labels (their object has a Text) and graphics that draw
// with their canvas's own material are left alone, the latter already never testing depth.
class WorldSpaceOverlayUI : public eng::Behaviour {
  public:
    static constexpr std::string_view shaderTestMode = eng::material_property::kZTest;
    eng::CompareFunction desiredUIComparison = eng::CompareFunction::Always;
    // Empty at start: every graphic on this object and below it, inactive ones too.
    std::vector<eng::Ref<eng::Graphic>> uiElementsToApplyTo;
    // Source material -> its private copy.
    std::map<eng::MaterialPtr, eng::MaterialPtr> materialMappings;

    void ApplyOverlayMode();

    void on_start() override { ApplyOverlayMode(); }
};

// Shows or hides a set of objects. Its own object, when listed, stays active and turns
// transparent instead, so the switch itself keeps working.
class ToggleHideUI : public eng::Behaviour {
  public:
    std::vector<eng::GameObject*> images;
    bool state = true;

    void Toggle() {
        state = !state;
        ApplyState();
    }
    void SetState(bool shown) {
        state = shown;
        ApplyState();
    }
    void ApplyState();
    void _Toggle(eng::GameObject& object);
};

// Sets a filled image's amount as value / scaleFactor, at once or over fillDuration.
class ImageFillSetter : public eng::Behaviour {
  public:
    eng::Ref<eng::Image> image;
    float scaleFactor = 1.0f;
    float fillDuration = 0.25f;

    void SetFill(float fillAmount);
    void SetFillNoTween(float fillAmount);

  private:
    eng::TweenId tween_;
};

}  // namespace game
