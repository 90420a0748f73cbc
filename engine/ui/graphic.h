#pragma once
// The drawn parts of the interface: Graphic (colour, pointer catching), Image (a sprite, plain,
// nine-sliced or filled from the left) and Text (a label). A graphic draws into its object's
// UiRect; with raycast_target it registers with the EventSystem while it is shown and passes
// presses, releases and clicks to a Button on the same object. A graphic draws with its canvas's
// interface material unless it has a material of its own.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_rect.h"

namespace eng {

class Button;
class Font;

// Everything a graphic's quads are made from, as bytes: a canvas compares this frame's with the
// last build's and makes its quads again only when they differ.
class DrawKey {
  public:
    void clear() { bytes_.clear(); }
    template <class T>
    requires std::is_trivially_copyable_v<T>
    void add(const T& value) {
        const auto* p = reinterpret_cast<const unsigned char*>(&value);
        bytes_.insert(bytes_.end(), p, p + sizeof(T));
    }
    void add(std::string_view text) {
        add(text.size());
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }
    template <class T>
    void add(const std::shared_ptr<T>& p) {
        add(static_cast<const void*>(p.get()));
    }
    bool operator==(const DrawKey&) const = default;
    void swap(DrawKey& other) noexcept { bytes_.swap(other.bytes_); }

  private:
    std::vector<unsigned char> bytes_;
};

class Graphic : public Component, public PointerTarget {
  public:
    Color color = Color::white();
    // Null: the canvas's interface material (unlit, blended, never depth-tested). Set: drawn with
    // this one, the graphic's sprite sheet or glyph atlas standing in for its "_MainTex"; without
    // a "_ZTest" it is depth-tested on a world canvas like the level around it.
    MaterialPtr material;

    bool raycast_target() const { return raycast_target_; }
    // Catch the pointer (register with the EventSystem while shown) or let it through.
    void set_raycast_target(bool on);

    // Appends the graphic's quads for the rectangle `box` (output units: pixels on a screen
    // canvas); scale is output units per canvas unit.
    virtual void populate(UiMesh& out, const UiBox& box, float scale) const = 0;
    // Adds everything populate reads but the box and the scale. A graphic that overrides
    // populate with new inputs adds them here too, after calling its base's.
    virtual void add_draw_key(DrawKey& key) const;

    // The colour drawn this frame: the colour, tinted by a button on the same object.
    Color shown_color() const;

    bool catches_pointer_at(Vec2 screen) const override;
    int pointer_order() const override;
    void pointer_down() override;
    void pointer_up() override;
    void pointer_click() override;

    void on_enable() override;
    void on_disable() override;

  private:
    friend class Button;
    void sync_registration();
    friend class Canvas;
    const Button* button_ = nullptr;  // set by the button on the same object
    int draw_index_ = -1;             // set by the canvas at each build
    bool raycast_target_ = false;
    bool registered_ = false;
};

enum class ImageType { Simple, Sliced, Filled };

class Image : public Graphic {
  public:
    SpritePtr sprite;  // none: a plain rectangle of the colour
    ImageType type = ImageType::Simple;

    // Filled: the part drawn, from the left edge, 0..1 (clamped when drawn).
    float fill_amount = 1.0f;
    // Shown instead of sprite while set (a pressed button's look).
    SpritePtr override_sprite;

    const SpritePtr& shown_sprite() const { return override_sprite ? override_sprite : sprite; }
    // Sizes the rectangle to the sprite's native size (size delta, for equal anchors).
    void set_native_size();

    void populate(UiMesh& out, const UiBox& box, float scale) const override;
    void add_draw_key(DrawKey& key) const override;
};

enum class TextAlign { Left, Center, Right };

class Text : public Graphic {
  public:
    std::string text;
    // None: the built-in stroke font.
    std::shared_ptr<const Font> font;
    float font_size = 36.0f;  // canvas units from the baseline to the cap height, roughly
    TextAlign align = TextAlign::Center;

    // Width of the text at its font size, canvas units.
    float preferred_width() const;
    void populate(UiMesh& out, const UiBox& box, float scale) const override;
    void add_draw_key(DrawKey& key) const override;
};

}  // namespace eng
