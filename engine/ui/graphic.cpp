/*
 * Builds the quads of images and labels and connects graphics to the pointer. populate() writes
 * the geometry for a given box and scale, while add_draw_key() gathers the graphic's own values
 * that this geometry depends on, so a new field that changes the look belongs in both. For the
 * pointer, registered_ mirrors whether the EventSystem holds this graphic, and presses, releases
 * and clicks are handed to a Button on the same object when there is one.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/stroke_font.h"
#include "engine/world/world.h"

namespace eng {

namespace {
Color times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

// --- Graphic

void Graphic::set_raycast_target(bool on) {
    raycast_target_ = on;
    sync_registration();
}

// Compares the wanted state with registered_, so repeated calls change nothing. Without an
// EventSystem it returns before touching registered_, and a later call can still register.
void Graphic::sync_registration() {
    auto* events = world().services().get<EventSystem>();
    if (!events) return;
    const bool want = raycast_target_ && alive() && is_active_and_enabled();
    if (want && !registered_)
        events->add(*this);
    else if (!want && registered_)
        events->remove(*this);
    registered_ = want;
}

void Graphic::on_enable() {
    sync_registration();
}

void Graphic::on_disable() {
    // Removes directly rather than through sync_registration(), so the result does not hang on
    // what is_active_and_enabled() reports during this callback.
    if (!registered_) return;
    if (auto* events = world().services().get<EventSystem>()) events->remove(*this);
    registered_ = false;
}

Color Graphic::shown_color() const {
    return button_ ? times(color, button_->tint()) : color;
}

void Graphic::add_draw_key(DrawKey& key) const {
    // The tinted colour goes in, not the plain one, so a change of the button's tint alone changes
    // the key.
    key.add(shown_color());
    key.add(material);
}

bool Graphic::catches_pointer_at(Vec2 screen) const {
    const auto* rect = game_object().get_component<UiRect>();
    if (!rect) return false;
    const Canvas* canvas = rect->canvas();
    if (!canvas || canvas->mode != CanvasMode::Screen) return false;
    // The whole rectangle catches the pointer, including parts where the picture is transparent.
    return rect->box().contains(canvas->to_canvas(screen));
}

int Graphic::pointer_order() const {
    const auto* rect = game_object().get_component<UiRect>();
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    // The canvas's sort order outweighs the draw index as long as the index stays below 100000:
    // order 1, index 3 gives 100003, above order 0, index 99999.
    return (canvas ? canvas->sort_order : 0) * 100000 + draw_index_;
}

void Graphic::pointer_down() {
    if (auto* b = game_object().get_component<Button>()) b->Press();
}
void Graphic::pointer_up() {
    if (auto* b = game_object().get_component<Button>()) b->Release();
}
void Graphic::pointer_click() {
    if (auto* b = game_object().get_component<Button>()) b->Click();
}

// --- Image

void Image::set_native_size() {
    if (!sprite) return;
    if (auto* rect = game_object().get_component<UiRect>()) rect->size_delta = sprite->size;
}

void Image::add_draw_key(DrawKey& key) const {
    Graphic::add_draw_key(key);
    key.add(shown_sprite());  // sprites are shared read-only: the address stands for the look
    key.add(type);
    key.add(fill_amount);
}

void Image::populate(UiMesh& out, const UiBox& box, float scale) const {
    const SpritePtr& s = shown_sprite();
    // Without a sprite the white texture is used, so the box is filled with the plain colour.
    const TexturePtr& tex = s && s->texture ? s->texture : ui_white_texture();
    const Vec2 uv0 = s ? s->uv_min : Vec2(0.0f), uv1 = s ? s->uv_max : Vec2(1.0f);
    const Color c = shown_color();
    if (c.a <= 0.0f) return;
    switch (type) {
        case ImageType::Filled: {
            const float f = std::clamp(fill_amount, 0.0f, 1.0f);
            if (f <= 0.0f) return;
            // The quad and its texture range are cut by the same fraction, so the picture is
            // uncovered from the left, not squeezed. A fill of 0.25 on a box 200 wide draws 50
            // units with the first quarter of the sprite.
            const Vec2 hi{box.min.x + box.size().x * f, box.max.y};
            out.quad(tex, box.min, hi, uv0, {uv0.x + (uv1.x - uv0.x) * f, uv1.y}, c);
            return;
        }
        case ImageType::Sliced: {
            // Without a sized sprite there are no borders to keep, so the plain quad below is
            // drawn; this also keeps the division by s->size away from zero.
            if (!s || s->size.x <= 0.0f || s->size.y <= 0.0f) break;
            // Borders keep their size in canvas units, shrunk together when the box is smaller.
            Vec4 b = s->border * scale;
            const Vec2 sz = box.size();
            // b holds left, bottom, right, top. Opposite borders shrink by one factor: 30 and 30
            // in a box 40 wide give kx = 40 / 60, so each becomes 20 and the middle column
            // vanishes.
            const float kx = b.x + b.z > sz.x && b.x + b.z > 0.0f ? sz.x / (b.x + b.z) : 1.0f;
            const float ky = b.y + b.w > sz.y && b.y + b.w > 0.0f ? sz.y / (b.y + b.w) : 1.0f;
            b.x *= kx, b.z *= kx, b.y *= ky, b.w *= ky;
            const Vec2 uvs = (uv1 - uv0) / s->size;
            const float xs[4] = {box.min.x, box.min.x + b.x, box.max.x - b.z, box.max.x};
            const float ys[4] = {box.min.y, box.min.y + b.y, box.max.y - b.w, box.max.y};
            // The texture is cut at the sprite's own border, without scale or shrinking, so a
            // shrunken corner still shows the whole corner picture.
            const float us[4] = {uv0.x, uv0.x + s->border.x * uvs.x, uv1.x - s->border.z * uvs.x,
                                 uv1.x};
            const float vs[4] = {uv0.y, uv0.y + s->border.y * uvs.y, uv1.y - s->border.w * uvs.y,
                                 uv1.y};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    // Cells without area are skipped: a border of zero, or a middle squeezed out
                    // by the borders.
                    if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                    out.quad(tex, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                             {us[i + 1], vs[j + 1]}, c);
                }
            return;
        }
        case ImageType::Simple:
            break;
    }
    out.quad(tex, box.min, box.max, uv0, uv1, c);
}

// --- Text

namespace {

// The next Latin-1 code of UTF-8 text; characters beyond Latin-1 come out as '?'.
unsigned next_code(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // The mask strips the length bits from the lead byte. For 0xC3 0xA9 extra is 1 and the mask
    // 0x1F, leaving 3; the next byte then makes (3 << 6) | 0x29 = 0xE9.
    unsigned code = b & (0x3Fu >> extra);
    // Text cut off inside a character ends the loop at the end of the string. i has already moved
    // by one byte, so callers' loops always advance.
    for (; extra > 0 && i < s.size(); --extra)
        code = (code << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
    return code <= 0xFF ? code : '?';
}

// Must add up advances just as Text::populate() moves its pen, or right-aligned and centred labels
// would sit off their place.
float font_width(const Font& f, std::string_view s, float k) {
    float w = 0.0f;
    for (std::size_t i = 0; i < s.size();)
        if (const Font::Glyph* g = f.glyph(next_code(s, i))) w += g->advance * k;
    return w;
}

// Stroke glyphs are drawn at this fraction of the font size, about a cap height.
constexpr float kStrokeHeight = 0.72f;

}  // namespace

// Measured from font_size alone, without the scale populate() is given.
float Text::preferred_width() const {
    if (font) return font_width(*font, text, font_size / font->bake_pixels());
    return stroke_text_width(text, font_size * kStrokeHeight);
}

void Text::add_draw_key(DrawKey& key) const {
    Graphic::add_draw_key(key);
    key.add(std::string_view(text));
    key.add(font);  // a loaded font never changes
    key.add(font_size);
    key.add(align);
}

void Text::populate(UiMesh& out, const UiBox& box, float scale) const {
    const Color c = shown_color();
    if (text.empty() || c.a <= 0.0f) return;
    const float px = font_size * scale;
    if (!font) {
        const float h = px * kStrokeHeight;
        const float w = stroke_text_width(text, h);
        float x = align == TextAlign::Left    ? box.min.x
                  : align == TextAlign::Right ? box.max.x - w
                                              : box.center().x - w * 0.5f;
        stroke_text(out, text, {x, box.center().y - h * 0.5f}, h, c);
        return;
    }
    const float k = px / font->bake_pixels();
    const float w = font_width(*font, text, k);
    float x = align == TextAlign::Left    ? box.min.x
              : align == TextAlign::Right ? box.max.x - w
                                          : box.center().x - w * 0.5f;
    // Centres the height of a capital, not of the whole line, so descenders hang lower. With a cap
    // height of 35 and k = 0.5 the baseline is 8.75 below the centre.
    const float baseline = box.center().y - font->cap_height() * k * 0.5f;
    for (std::size_t i = 0; i < text.size();) {
        const Font::Glyph* g = font->glyph(next_code(text, i));
        // A code without a glyph does not move the pen, in step with font_width().
        if (!g) continue;
        // A glyph with an empty box, such as a space, needs no quad but still advances the pen.
        if (g->size.x > 0.0f && g->size.y > 0.0f) {
            const Vec2 lo{x + g->offset.x * k, baseline + g->offset.y * k};
            out.quad(font->atlas(), lo, lo + g->size * k, g->uv_min, g->uv_max, c);
        }
        x += g->advance * k;
    }
}

}  // namespace eng
