/*
 * Implements four independent scene helpers that share no state. The world-target helper fills its
 * unset references at start and then projects the target each late frame; the overlay helper swaps
 * materials once at start. The hide switch applies its current state to the listed objects, and
 * the fill setter divides its input by a scale before writing or tweening it. References are
 * checked before use, so an image destroyed during a tween is skipped.
 */
#include "game/ui/screen_helpers.h"

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/world/world.h"

namespace game {

void UIScreenFromWorldTarget::SetTargetObject(eng::GameObject& object) {
    target = eng::Ref<eng::Transform>(&object.transform());
}

void UIScreenFromWorldTarget::on_start() {
    if (!cam) cam = eng::Camera::find_main(scene());
    if (!rect) rect = game_object().get_component<eng::UiRect>();
    if (!canvas)
        if (eng::UiRect* r = rect.get()) canvas = r->canvas();
}

void UIScreenFromWorldTarget::on_late_frame() {
    eng::Transform* t = target.get();
    eng::UiRect* r = rect.get();
    eng::Canvas* c = canvas.get();
    if (!t || !r || !c || !cam) return;
    const eng::Vec3 s = cam->world_to_screen_point(t->position() + worldOffset);
    // Only the graphic is switched, so the object itself stays active; behind the camera the last
    // position is kept.
    if (auto* g = game_object().get_component<eng::Graphic>()) g->set_enabled(s.z > 0.0f);
    if (s.z <= 0.0f) return;
    const float f = c->scale_factor();
    const eng::Vec2 size = cam->pixel_size;
    // Pixels from the screen centre, divided by the canvas scale, give canvas units: on a
    // 1920-wide view, x 1440 at scale 2 becomes (1440 - 960) / 2 = 240, before screenOffset.
    r->anchored_position = {(s.x - size.x * 0.5f) / f + screenOffset.x,
                            (s.y - size.y * 0.5f) / f + screenOffset.y};
}

void WorldSpaceOverlayUI::ApplyOverlayMode() {
    if (uiElementsToApplyTo.empty()) {
        std::vector<eng::Graphic*> found;
        game_object().get_components_in_children<eng::Graphic>(found, true);
        uiElementsToApplyTo.assign(found.begin(), found.end());
    }
    for (const eng::Ref<eng::Graphic>& ref : uiElementsToApplyTo) {
        eng::Graphic* g = ref.get();
        if (!g || g->game_object().get_component<eng::Text>()) continue;
        const eng::MaterialPtr source = g->material;
        if (!source) continue;
        // The lookup inserts an empty entry for a material met for the first time, which the next
        // line fills; later graphics with the same source find that copy.
        eng::MaterialPtr& copy = materialMappings[source];
        if (!copy) copy = eng::instantiate_material(*source);
        copy->set_int(shaderTestMode, static_cast<int>(desiredUIComparison));
        g->material = copy;
    }
}

void ToggleHideUI::ApplyState() {
    for (eng::GameObject* o : images) {
        if (!o) continue;
        if (o == &game_object()) {
            if (auto* i = o->get_component<eng::Image>())
                i->color = state ? eng::Color::white() : eng::Color::clear();
            // Only the first child whose subtree holds a Text is treated, and its colour becomes
            // black, opaque or transparent.
            for (eng::Transform* child : o->transform().children())
                if (auto* t = child->game_object().get_component_in_children<eng::Text>(true)) {
                    t->color = {0.0f, 0.0f, 0.0f, state ? 1.0f : 0.0f};
                    break;
                }
            // Going on to _Toggle would deactivate this component's own object.
            continue;
        }
        _Toggle(*o);
    }
}

// Sets the active flag on every descendant as well, so showing a tree also activates children that
// had been inactive on their own.
void ToggleHideUI::_Toggle(eng::GameObject& object) {
    object.set_active(state);
    for (eng::Transform* child : object.transform().children()) _Toggle(child->game_object());
}

void ImageFillSetter::SetFill(float fillAmount) {
    eng::Image* i = image.get();
    if (!i) return;
    auto* tweens = world().services().get<eng::TweenSystem>();
    if (!tweens) {
        SetFillNoTween(fillAmount);
        return;
    }
    // Two live tweens would both write the same fill amount.
    if (tween_) tweens->kill(tween_);
    eng::TweenSettings s;
    s.duration = fillDuration;
    eng::Ref<eng::Image> ref = image;
    // The target is scaled like the direct setter's: 50 with scaleFactor 100 fills to 0.5.
    // scaleFactor must not be zero.
    tween_ = tweens->value<float>(
        i->fill_amount, fillAmount / scaleFactor, s,
        [ref](const float& v) {
            if (eng::Image* x = ref.get()) x->fill_amount = v;
        },
        {}, i);
}

void ImageFillSetter::SetFillNoTween(float fillAmount) {
    if (eng::Image* i = image.get()) i->fill_amount = fillAmount / scaleFactor;
}

}  // namespace game
