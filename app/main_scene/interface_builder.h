#pragma once
// The interface's colours and the small builder its panels are made with (main_scene_interface.cpp,
// start_menu.cpp).
#include <functional>
#include <memory>
#include <string>

#include "app/main_scene/scene_cameras.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite_factory.h"
#include "engine/ui/ui_rect.h"
#include "packages/ui/small_behaviours.h"

namespace plow::interface {

using eng::Color;
using eng::GameObject;
using eng::Vec2;

namespace col {
inline constexpr Color kPanel{0.09f, 0.13f, 0.2f, 0.9f};
inline constexpr Color kDim{0.02f, 0.04f, 0.08f, 0.55f};
inline constexpr Color kButton{1.0f, 0.62f, 0.16f, 1.0f};
inline constexpr Color kIcon{0.09f, 0.13f, 0.2f, 1.0f};
inline constexpr Color kText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kCharge{0.36f, 0.88f, 0.45f, 1.0f};
inline constexpr Color kUsed{0.5f, 0.55f, 0.6f, 0.45f};
inline constexpr Color kTopBar{0.09f, 0.13f, 0.2f, 0.55f};
// The plates behind captions over the park (the bays' captions, the share code).
inline constexpr Color kPlate{0.08f, 0.16f, 0.38f, 0.88f};
// Cards over other cards (the code keypad over the start menu) hide what is under them.
inline constexpr Color kSolidPanel{0.09f, 0.13f, 0.2f, 1.0f};
inline constexpr Color kFocus{0.55f, 0.9f, 1.0f, 1.0f};
}  // namespace col

// The top bar's height (canvas units): lower on a wide screen, where the charges stand in it.
inline constexpr float kTallBar = 112.0f, kWideBar = 92.0f;
inline float TopBarHeight(Vec2 canvas) {
    return canvas.x > OverviewClearOfBars::kWideAspect * canvas.y ? kWideBar : kTallBar;
}

// The room a card has: the screen below the top bar, less a margin all round. A card that fits
// there stands in its middle, clear of the bar; one that does not stands in the screen's middle.
inline constexpr float kCardMargin = 10.0f;
inline Vec2 CardRoom(Vec2 screen) {
    return {screen.x - 2.0f * kCardMargin, screen.y - TopBarHeight(screen) - 2.0f * kCardMargin};
}
inline void PlaceCard(Vec2 screen, eng::UiRect& card) {
    const bool clear = card.size_delta.y <= CardRoom(screen).y;
    card.anchored_position = {0.0f, clear ? -0.5f * TopBarHeight(screen) : 0.0f};
}

// Lays a card out again whenever the screen's shape changes (a window resized, a phone turned),
// so that it fits: the full layout where there is room, a compact one where there is not.
class CardFit : public eng::Behaviour {
  public:
    const eng::Canvas* canvas = nullptr;
    std::function<void(Vec2 screen)> layOut;
    void on_frame() override {
        if (!canvas || !layOut || canvas->size() == last_) return;
        last_ = canvas->size();
        layOut(last_);
    }
    // Shown again: laid out for the screen as it is now, before its first frame is drawn.
    void on_enable() override { on_frame(); }

  private:
    Vec2 last_{-1.0f};
};

struct Builder {
    eng::Scene& scene;
    std::shared_ptr<const eng::Font> font;

    GameObject& Node(const char* name, eng::Transform* parent, Vec2 amin, Vec2 amax, Vec2 pos,
                     Vec2 size, Vec2 pivot = Vec2(0.5f)) {
        GameObject& o = scene.create(name, parent);
        auto& r = o.add_component<eng::UiRect>();
        r.set_anchors(amin, amax);
        r.anchored_position = pos;
        r.size_delta = size;
        r.pivot = pivot;
        return o;
    }
    GameObject& At(const char* name, eng::Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
        return Node(name, parent, anchor, anchor, pos, size);
    }
    GameObject& Fill(const char* name, eng::Transform* parent) {
        return Node(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    }
    eng::Image& Img(GameObject& o, eng::SpritePtr s, Color c,
                    eng::ImageType type = eng::ImageType::Simple) {
        auto& i = o.add_component<eng::Image>();
        i.sprite = std::move(s);
        i.color = c;
        i.type = type;
        return i;
    }
    eng::Text& Label(GameObject& o, std::string text, float size, Color c = col::kText) {
        auto& t = o.add_component<eng::Text>();
        t.text = std::move(text);
        t.font = font;
        t.font_size = size;
        t.color = c;
        return t;
    }
    // A round button showing a badge.
    eng::Button& IconButton(const char* name, eng::Transform* parent, Vec2 anchor, Vec2 pos,
                            float size, eng::SpritePtr badge) {
        GameObject& o = At(name, parent, anchor, pos, {size, size});
        Img(o, std::move(badge), col::kText);
        return o.add_component<eng::Button>();
    }
    // A wide button with a caption that dips while held.
    eng::Button& CaptionButton(const char* name, eng::Transform* parent, Vec2 pos,
                               const eng::SpritePtr& panel, std::string caption) {
        GameObject& o = At(name, parent, {0.5f, 0.5f}, pos, {240, 84});
        Img(o, panel, col::kButton, eng::ImageType::Sliced);
        auto& b = o.add_component<eng::Button>();
        GameObject& c = Fill("Caption", &o.transform());
        Label(c, std::move(caption), 40, col::kIcon);
        auto& nudge = o.add_component<game::ButtonPressedDisplacement>();
        nudge.textRect = c.get_component<eng::UiRect>();
        b.onDown.add<&game::ButtonPressedDisplacement::Down>(&nudge);
        b.onUp.add<&game::ButtonPressedDisplacement::Up>(&nudge);
        return b;
    }
};

}  // namespace plow::interface
