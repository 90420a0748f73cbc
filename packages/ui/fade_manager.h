#pragma once
// Covers and uncovers the screen by tweening the opacity of a full-screen image: fade out covers
// (opacity 1), fade in clears (opacity 0), FadeComplete does both in a row, with an optional
// channel or callback between the halves or after them. Durations left out read fadeDuration
// when that fade starts. Overlapping fades are not guarded against: both tweens drive the same
// opacity. While the image is not clear it catches the pointer, so a tap during a fade never
// reaches the buttons under it.
//
// A form that needs a channel or callback and gets none still fades, and says once that the
// reference is missing.
#include <functional>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/graphic.h"

namespace game {

class FadeManager : public eng::Behaviour {
  public:
    using Event = eng::Channel<>;
    using Callback = std::function<void()>;

    // The most recently created fade manager, or null.
    static FadeManager* Instance() { return _instance().get(); }

    eng::Ref<eng::Image> fadeImage;
    bool startFaded = false;
    eng::ValueRef<float> fadeDuration{0.4f};
    eng::Ease fadeEaseType = eng::Ease::Linear;
    static constexpr float FadeInValue = 0.0f;
    static constexpr float FadeOutValue = 1.0f;

    void SetOpacity(float value);
    void StartFade(float targetValue, float time, Callback callback = {});
    float Opacity() const;

    void FadeOut();
    void FadeOut(float time);
    void FadeOut(Event* eventFadeOver);
    void FadeOut(Callback callback);
    void FadeOut(float time, Callback callback);
    void FadeIn();
    void FadeIn(float time);
    void FadeIn(Event* eventFadeOver);
    void FadeIn(Callback callback);
    void FadeIn(float time, Callback callback);
    void FadeIn(float time, Event* eventFadeOver, Callback callback);
    void FadeComplete();
    void FadeComplete(float time);
    void FadeCompleteWithEventBetween(Event* eventWhileTransition);
    void FadeCompleteWithEventBetween(Callback callbackWhileTransition);
    void FadeCompleteWithEventBetween(float time, Event* eventWhileTransition);
    void FadeCompleteWithEventBetween(float time, Callback callbackWhileTransition);
    void FadeCompleteWithEventAfter(Event* eventAfterTransition);
    void FadeCompleteWithEventAfter(Callback callbackAfterTransition);
    void FadeCompleteWithEventAfter(float time, Event* eventAfterTransition);
    void FadeCompleteWithEventAfter(float time, Callback callbackAfterTransition);

    void on_create() override;
    void on_start() override;

  private:
    float D() const { return fadeDuration.get(); }
    Callback Raise(Event* e) const;
    Callback Checked(Callback c) const;
    // The live instance of the current world.
    static eng::Ref<FadeManager>& _instance();
};

}  // namespace game
