/*
 * Draws the ring and then the knob over it as two square quads centred on the joystick's reported
 * positions, ignoring the graphic's own box. The same visibility test gates both the draw key and
 * the quads, so the two agree on what is drawn.
 */
#include "engine/ui/joystick_ring.h"

namespace eng {

bool JoystickRing::shown() const {
    const Joystick* j = joystick.get();
    if (!j || !j->is_active_and_enabled() || !j->background_visible()) return false;
    const KeyboardGamepadAim* k = keys.get();
    return !k || k->source() == KeyboardGamepadAim::Source::None;
}

void JoystickRing::add_draw_key(DrawKey& key) const {
    Graphic::add_draw_key(key);
    const Joystick* j = joystick.get();
    const bool drawn = shown();
    // The positions are left out while hidden, so this flag is what makes showing or hiding change
    // the key.
    key.add(drawn);
    if (drawn) {
        key.add(j->background_center());
        key.add(j->handle_position());
        key.add(j->radius_pixels());
    }
    key.add(ring);
    key.add(knob);
    key.add(knob_radius);
    key.add(knob_color);
}

void JoystickRing::populate(UiMesh& out, const UiBox&, float scale) const {
    const Joystick* j = joystick.get();
    if (!shown()) return;
    const Color c = shown_color();
    auto draw = [&](const SpritePtr& s, Vec2 at, float r, Color col) {
        const TexturePtr& tex = s && s->texture ? s->texture : ui_white_texture();
        out.quad(tex, at - Vec2(r), at + Vec2(r), s ? s->uv_min : Vec2(0.0f),
                 s ? s->uv_max : Vec2(1.0f), col);
    };
    // The ring's radius is already in pixels, while the knob's still needs the scale.
    draw(ring, j->background_center(), j->radius_pixels(), c);
    draw(knob, j->handle_position(), knob_radius * scale, knob_color);
}

}  // namespace eng
