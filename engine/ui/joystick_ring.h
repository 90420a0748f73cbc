#pragma once
// Draws the on-screen joystick: its background ring and its handle where the joystick reports
// them (screen pixels), while the background is visible. Put it on a screen canvas.
// While the keys or a controller hold the joystick (`keys`) nothing is drawn: their finger sits
// at the middle of the screen, over the park, and the aim's own arrow already shows where and
// how hard it points.
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/joystick.h"
#include "engine/ui/keyboard_gamepad_aim.h"

namespace eng {

class JoystickRing : public Graphic {
  public:
    Ref<Joystick> joystick;
    Ref<KeyboardGamepadAim> keys;  // optional: the keys' and controller's aim on `joystick`
    SpritePtr ring;
    SpritePtr knob;
    float knob_radius = 40.0f;  // canvas units
    Color knob_color{1.0f, 1.0f, 1.0f, 0.85f};

    void populate(UiMesh& out, const UiBox& box, float scale) const override;
    void add_draw_key(DrawKey& key) const override;

    // Drawn this frame: a held (or fixed) joystick that no key or controller holds.
    bool shown() const;
};

}  // namespace eng
