#pragma once
// A button: a graphic with raycast_target on the same object catches the pointer; a press and a
// release over it click it. Down and up are reported whether or not the button is interactable
// (captions that move with the finger check for themselves); a click only while interactable.
// The look: a pressed sprite while held (sprite swap) or a darker tint, a faded tint while not
// interactable.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/shared/delegate.h"
#include "engine/ui/graphic.h"

namespace eng {

class Button : public Component {
  public:
    bool interactable = true;
    bool sprite_swap = false;  // show pressed_sprite while held
    SpritePtr pressed_sprite;
    Color pressed_tint{0.82f, 0.82f, 0.82f, 1.0f};
    Color disabled_tint{0.75f, 0.75f, 0.75f, 0.6f};
    // The image whose look the button changes; found on the same object at creation.
    Ref<Image> image;

    EventList<> onDown;
    EventList<> onUp;
    EventList<> onClick;

    bool pressed() const { return pressed_; }
    Color tint() const;

    // What the event system calls.
    void Press();
    void Release();
    void Click();

    void on_create() override;
    void on_disable() override;
    void on_destroy() override;

  private:
    void show_pressed(bool on);
    bool pressed_ = false;
};

}  // namespace eng
