/*
 * Funnels the fade forms into StartFade, which runs one tween on the image's opacity and calls an
 * optional callback at its end. Two-part fades chain through that callback: the cover's callback
 * starts the clearing fade. Channels are wrapped as callbacks by Raise, so both kinds share one
 * path. SetOpacity alone writes the image, keeping its pointer blocking in step with its alpha.
 */
#include "packages/ui/fade_manager.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/prefs/motion_settings.h"
#include "engine/shared/registries.h"
#include "engine/world/world.h"

namespace game {

eng::Ref<FadeManager>& FadeManager::_instance() {
    // Only the address of key matters: it identifies this slot in the current registries, so the
    // instance belongs to them and not to a plain static.
    static const char key = 0;
    return eng::Registries::current().get<eng::Ref<FadeManager>>(&key);
}

void FadeManager::on_create() {
    _instance() = eng::Ref<FadeManager>(this);
}

void FadeManager::on_start() {
    if (startFaded) SetOpacity(FadeOutValue);
}

float FadeManager::Opacity() const {
    const eng::Image* image = fadeImage.get();
    return image ? image->color.a : 0.0f;
}

void FadeManager::SetOpacity(float value) {
    eng::Image* image = fadeImage.get();
    if (!image) return;
    image->color.a = value;
    image->set_raycast_target(value > 0.0f);
}

void FadeManager::StartFade(float targetValue, float time, Callback callback) {
    auto* tweens = world().services().get<eng::TweenSystem>();
    // Without a tween system the target is applied at once and the callback runs before StartFade
    // returns.
    if (!tweens) {
        SetOpacity(targetValue);
        if (callback) callback();
        return;
    }
    // Reduced motion: the same fade, shorter.
    time = eng::motion::fade_seconds(world().services().get<eng::Prefs>(), time);
    // Written by the first lambda and read by the second, which are separate objects and so need
    // shared storage. Going from 0.5 to 1, e = 0.5 gives 0.75.
    auto from = std::make_shared<float>(0.0f);
    eng::TweenSettings s;
    s.duration = time > 0.0f ? time : 0.0f;
    s.ease = fadeEaseType;
    // A cover runs on the clock, not the game's time: a screen shown under it may stop the game
    // (the start menu after a park's Next), and the cover must still clear.
    s.realtime = true;
    tweens->start(
        s, [this, from] { *from = Opacity(); },
        [this, from, targetValue](float e) { SetOpacity(eng::lerp(*from, targetValue, e)); },
        [callback = std::move(callback)] {
            if (callback) callback();
        },
        this);
}

// The lambda holds a bare pointer, so the channel must outlive the fade. A null channel yields an
// empty callback, which StartFade skips.
FadeManager::Callback FadeManager::Raise(Event* e) const {
    if (!e) {
        eng::log::error("Missing references: FadeManager");
        return {};
    }
    return [e] { e->raise(); };
}

FadeManager::Callback FadeManager::Checked(Callback c) const {
    if (!c) eng::log::error("Missing references: FadeManager");
    return c;
}

void FadeManager::FadeOut() {
    StartFade(FadeOutValue, D());
}
void FadeManager::FadeOut(float time) {
    StartFade(FadeOutValue, time);
}
void FadeManager::FadeOut(Event* e) {
    StartFade(FadeOutValue, D(), Raise(e));
}
void FadeManager::FadeOut(Callback c) {
    StartFade(FadeOutValue, D(), std::move(c));
}
void FadeManager::FadeOut(float time, Callback c) {
    StartFade(FadeOutValue, time, std::move(c));
}
void FadeManager::FadeIn() {
    StartFade(FadeInValue, D());
}
void FadeManager::FadeIn(float time) {
    StartFade(FadeInValue, time);
}
void FadeManager::FadeIn(Event* e) {
    StartFade(FadeInValue, D(), Raise(e));
}
void FadeManager::FadeIn(Callback c) {
    StartFade(FadeInValue, D(), std::move(c));
}
void FadeManager::FadeIn(float time, Callback c) {
    StartFade(FadeInValue, time, std::move(c));
}

void FadeManager::FadeIn(float time, Event* e, Callback c) {
    Callback raise = Raise(e);
    StartFade(FadeInValue, time, [raise = std::move(raise), c = std::move(c)] {
        if (raise) raise();
        if (c) c();
    });
}

void FadeManager::FadeComplete() {
    // The inner D() is evaluated once the cover ends, so a duration changed meanwhile applies to
    // the clearing half.
    StartFade(FadeOutValue, D(), [this] { StartFade(FadeInValue, D()); });
}

// The time applies to each half: 0.5 takes one second in total unless reduced motion shortens it.
void FadeManager::FadeComplete(float time) {
    StartFade(FadeOutValue, time, [this, time] { StartFade(FadeInValue, time); });
}

void FadeManager::FadeCompleteWithEventBetween(Event* e) {
    FadeCompleteWithEventBetween(Raise(e));
}

void FadeManager::FadeCompleteWithEventBetween(Callback c) {
    StartFade(FadeOutValue, D(), [this, c = std::move(c)] {
        // Runs when the cover has reached full opacity, so a swap made here is hidden; clearing
        // starts only after it returns.
        if (c) c();
        StartFade(FadeInValue, D());
    });
}

void FadeManager::FadeCompleteWithEventBetween(float time, Event* e) {
    FadeCompleteWithEventBetween(time, Raise(e));
}

void FadeManager::FadeCompleteWithEventBetween(float time, Callback c) {
    StartFade(FadeOutValue, time, [this, time, c = std::move(c)] {
        if (c) c();
        StartFade(FadeInValue, time);
    });
}

void FadeManager::FadeCompleteWithEventAfter(Event* e) {
    FadeCompleteWithEventAfter(Raise(e));
}

void FadeManager::FadeCompleteWithEventAfter(Callback c) {
    // Checked before the cover starts, so a missing callback is reported at the call and not after
    // the first half.
    c = Checked(std::move(c));
    StartFade(FadeOutValue, D(), [this, c = std::move(c)] { StartFade(FadeInValue, D(), c); });
}

void FadeManager::FadeCompleteWithEventAfter(float time, Event* e) {
    FadeCompleteWithEventAfter(time, Raise(e));
}

void FadeManager::FadeCompleteWithEventAfter(float time, Callback c) {
    c = Checked(std::move(c));
    StartFade(FadeOutValue, time,
              [this, time, c = std::move(c)] { StartFade(FadeInValue, time, c); });
}

}  // namespace game
