#pragma once
// Draws the on-screen joystick: its background ring and its handle where the joystick reports
// them (screen pixels), while the background is visible. Put it on a screen canvas.
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/joystick.h"

namespace eng {

class JoystickRing : public Graphic {
  public:
    Ref<Joystick> joystick;
    SpritePtr ring;
    SpritePtr knob;
    float knob_radius = 40.0f;  // canvas units
    Color knob_color{1.0f, 1.0f, 1.0f, 0.85f};

    void populate(UiMesh& out, const UiBox& box, float scale) const override;
    void add_draw_key(DrawKey& key) const override;
};

}  // namespace eng
