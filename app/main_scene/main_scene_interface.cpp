// The main scene's interface: the canvas over the level and how its parts are wired to the game.
#include <nlohmann/json.hpp>

#include "app/main_scene/main_scene.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/horizontal_layout.h"
#include "engine/ui/joystick.h"
#include "engine/ui/joystick_ring.h"
#include "engine/ui/sprite_factory.h"
#include "game/flow/game_manager.h"
#include "game/ui/battery_ui.h"
#include "packages/level_manager/level_loader_async.h"
#include "packages/ui/end_panel.h"
#include "packages/ui/end_panel_behaviour.h"
#include "packages/ui/fade_manager.h"
#include "packages/ui/pause_manger_behaviour.h"
#include "packages/ui/small_behaviours.h"
#include "packages/ui/toggle_button_behaviour.h"
#include "packages/ui/tutorial_manager.h"
#include "packages/ui/update_label_behaviour.h"

namespace plow {

using eng::Channel;
using eng::Color;
using eng::GameObject;
using eng::Variable;
using eng::Vec2;

namespace {

namespace col {
constexpr Color kPanel{0.09f, 0.13f, 0.2f, 0.9f};
constexpr Color kDim{0.02f, 0.04f, 0.08f, 0.55f};
constexpr Color kButton{1.0f, 0.62f, 0.16f, 1.0f};
constexpr Color kIcon{0.09f, 0.13f, 0.2f, 1.0f};
constexpr Color kText{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kCharge{0.36f, 0.88f, 0.45f, 1.0f};
constexpr Color kUsed{0.5f, 0.55f, 0.6f, 0.45f};
constexpr Color kTopBar{0.09f, 0.13f, 0.2f, 0.55f};
}  // namespace col

// The hand's frames and hold times (frames at 30 a second), read as data would be.
constexpr const char* kTutorialJson =
    R"({"frames": ["Hand", "HandPressed"], "times": [18, 24], "text": "Drag to aim, release to launch"})";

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

}  // namespace

void MainScene::LoadInterfaceFont(const MainSceneOptions& options) {
    if (auto font = eng::Font::Load(options.fontFile))
        ui_.font = std::move(font.value());
    else
        eng::log::error(font.error().message() + "; labels use the built-in stroke font");
    levelAssets_.labelFont = ui_.font;
}

void MainScene::CreateInterface(const MainSceneOptions&) {
    eng::Scene& scene = world_.scene();
    InterfaceParts& ui = ui_;
    Builder b{scene, ui.font};

    const auto disc = eng::sprites::Circle(128);
    auto badge = [](eng::SpritePtr icon) {
        return eng::sprites::Badge(icon, col::kButton, col::kIcon);
    };
    const auto panel = eng::sprites::RoundedPanel(96, 96, 28.0f);
    ui.AudioStatus = db_.get_or_create<Variable<bool>>("AudioStatus", true);
    ui.VibrationStatus = db_.get_or_create<Variable<bool>>("VibrationStatus", true);
    ui.isPauseOpen = db_.get_or_create<Variable<bool>>("isPauseOpen", false);
    ui.isPauseOpen->changed = db_.get_or_create<Channel<bool>>("OnPauseOpenChanged");
    ui.buttonClicked = db_.get_or_create<Channel<>>("OnButtonClick");
    events_.button_clicked = ui.buttonClicked;

    GameObject& root = scene.create("Interface");
    ui.canvas = &root.add_component<eng::Canvas>();
    ui.canvas->set_screen(input_.screen_size());
    root.add_component<eng::PointerInputModule>();
    root.add_component<eng::CanvasRenderer>();
    eng::Transform* top = &root.transform();

    // The joystick's ring under everything else.
    if (GameObject* stick = scene.find("Joystick")) {
        GameObject& ring = b.Fill("JoystickRing", top);
        ui.joystickRing = &ring.add_component<eng::JoystickRing>();
        ui.joystickRing->joystick = stick->get_component<eng::Joystick>();
        ui.joystickRing->ring = eng::sprites::Ring(200, 10.0f);
        ui.joystickRing->knob = disc;
        ui.joystickRing->color = {1, 1, 1, 0.7f};
    }

    GameObject& safe = b.Fill("SafeArea", top);
    safe.get_component<eng::UiRect>()->fit_safe_area = true;
    eng::Transform* area = &safe.transform();

    // Top bar: pause, the level label, reload; the charge row under it.
    GameObject& bar = b.Node("TopBar", area, {0, 1}, {1, 1}, {0, 0}, {0, 112}, {0.5f, 1.0f});
    b.Img(bar, nullptr, col::kTopBar);
    const auto pauseUp = badge(eng::sprites::PauseIcon(96));
    const auto pauseDown = badge(eng::sprites::PlayIcon(96));
    const auto reloadBadge = badge(eng::sprites::ReloadIcon(96));
    ui.pauseButton =
        &b.IconButton("PauseButton", &bar.transform(), {0, 0.5f}, {56, 0}, 76, pauseUp);
    ui.reloadButton =
        &b.IconButton("ReloadButton", &bar.transform(), {1, 0.5f}, {-56, 0}, 76, reloadBadge);
    ui.reload = &ui.reloadButton->game_object().add_component<game::UIPauseMenuReload>();
    ui.reload->reload = db_.get_or_create<Channel<>>("OnReload");
    GameObject& label = b.At("LevelLabel", &bar.transform(), {0.5f, 0.5f}, {0, 0}, {280, 64});
    ui.levelText = &b.Label(label, "", 44);
    ui.levelLabel = &label.add_component<game::UpdateLabelBehaviour>();
    ui.levelLabel->prependLabel = "Level";
    ui.levelLabel->label = ui.levelText;
    ui.levelLabel->levelPlaying = levelsPlayed_;

    GameObject& row = b.Node("BatteryRow", area, {0, 1}, {1, 1}, {0, -150}, {0, 64});
    row.add_component<eng::HorizontalLayout>().spacing = 12.0f;
    ui.battery = &row.add_component<game::BatteryUI>();
    ui.battery->parent = &row.transform();
    const auto cell = eng::sprites::BatteryCell(40, 64), fill = eng::sprites::BatteryFill(40, 64);
    ui.battery->elementTemplate = {"BatteryCell", [this, cell, fill](GameObject& o) {
                                       eng::Scene& s = world_.scene();
                                       o.add_component<eng::UiRect>().size_delta = {36, 58};
                                       Builder cb{s, nullptr};
                                       cb.Img(o, cell, col::kText);
                                       GameObject& used = cb.Fill("Used", &o.transform());
                                       auto& usedImage = cb.Img(used, fill, col::kUsed);
                                       usedImage.set_enabled(false);
                                       GameObject& f = cb.Fill("Charge", &o.transform());
                                       auto& charge =
                                           cb.Img(f, fill, col::kCharge, eng::ImageType::Filled);
                                       auto& e = o.add_component<game::BatteryChargeElement>();
                                       e.ChargedImage = &charge;
                                       e.UsedChargeImage = &usedImage;
                                   }};

    // The tutorial overlay: the hand over the drag area and the prompt panel at the foot of the
    // screen, clear of the bays the prompt is about.
    ui.tutorialType = db_.get_or_create<game::TutorialType>("HandTutorial");
    const auto hand = eng::sprites::Hand(160, false), pressed = eng::sprites::Hand(160, true);
    auto loaded = game::TutorialType::FromJson(
        *ui.tutorialType, nlohmann::json::parse(kTutorialJson, nullptr, false),
        "interface:tutorial", "", [&](const std::string& n) {
            return n == "Hand" ? hand : n == "HandPressed" ? pressed : nullptr;
        });
    if (!loaded) eng::log::error(loaded.error().message());
    GameObject& tutorial = b.Fill("Tutorial", area);
    ui.tutorial = &tutorial.add_component<game::TutorialManager>();
    ui.tutorial->tutorialType = ui.tutorialType;
    GameObject& handObject =
        b.At("Hand", &tutorial.transform(), {0.5f, 0.0f}, {40, 250}, {160, 160});
    ui.tutorial->image = &b.Img(handObject, hand, col::kText);
    handObject.set_active(false);
    GameObject& prompt =
        b.At("PromptPanel", &tutorial.transform(), {0.5f, 0.0f}, {0, 70}, {480, 96});
    b.Img(prompt, panel, col::kPanel, eng::ImageType::Sliced);
    GameObject& promptText = b.Fill("PromptText", &prompt.transform());
    ui.tutorial->tutorialTextUI = &b.Label(promptText, "", 34);
    prompt.set_active(false);
    gameManager_->TutorialManager = ui.tutorial;

    // End panels: a dim full screen that catches the pointer, a card and its one button.
    auto endPanel = [&](const char* name, const char* title, const char* caption,
                        eng::Button*& button) -> game::EndPanel& {
        GameObject& p = b.Fill(name, top);
        b.Img(p, nullptr, col::kDim).set_raycast_target(true);
        GameObject& card = b.At("Card", &p.transform(), {0.5f, 0.5f}, {0, 40}, {440, 360});
        b.Img(card, panel, col::kPanel, eng::ImageType::Sliced).set_raycast_target(true);
        b.Label(b.At("Title", &card.transform(), {0.5f, 1.0f}, {0, -90}, {400, 80}), title, 52);
        button = &b.CaptionButton("Action", &card.transform(), {0, -80}, panel, caption);
        // The button breathes while its panel is up, so the way on is plain to see.
        eng::UiRect* rect = button->game_object().get_component<eng::UiRect>();
        eng::TweenSettings pulse{
            .duration = 0.6f, .ease = eng::Ease::InOutSine, .loops = -1, .yoyo = true};
        tweens_.value<Vec2>(
            rect->size_delta, rect->size_delta * 1.06f, pulse,
            [rect](const Vec2& size) { rect->size_delta = size; }, {}, rect);
        auto& e = p.add_component<game::EndPanel>();
        e.actionButton = button;
        e.on_create();  // the button is known only now
        p.set_active(false);
        return e;
    };
    ui.winPanel = &endPanel("WinPanel", "Park cleared!", "Next", ui.nextButton);
    ui.losePanel = &endPanel("LosePanel", "Out of charge", "Retry", ui.retryButton);
    ui.endPanels = &root.add_component<game::EndPanelBehaviour>();
    ui.endPanels->delayToShowWinPanel = eng::ValueRef<float>(1.0f);
    ui.endPanels->delayToShowLosePanel = eng::ValueRef<float>(0.6f);
    ui.endPanels->OnActivateWinScreen = db_.get_or_create<Channel<>>("OnActivateWinScreen");
    ui.endPanels->OnActivateLoseScreen = db_.get_or_create<Channel<>>("OnActivateLoseScreen");

    // The pause panel covers the whole screen and catches the pointer.
    GameObject& pp = b.Fill("PausePanel", top);
    ui.pausePanel = &pp;
    b.Img(pp, nullptr, col::kDim).set_raycast_target(true);
    GameObject& card = b.At("Card", &pp.transform(), {0.5f, 0.5f}, {0, 0}, {440, 460});
    b.Img(card, panel, col::kPanel, eng::ImageType::Sliced);
    b.Label(b.At("Title", &card.transform(), {0.5f, 1.0f}, {0, -70}, {400, 80}), "Paused", 52);
    GameObject& toggles = b.At("Toggles", &card.transform(), {0.5f, 0.5f}, {0, 20}, {400, 110});
    toggles.add_component<eng::HorizontalLayout>().spacing = 40.0f;
    auto toggle = [&](const char* name, eng::Variable<bool>* v, eng::SpritePtr on,
                      eng::SpritePtr off, eng::Button*& button) {
        on = badge(on);
        off = badge(off);
        button = &b.IconButton(name, &toggles.transform(), {0.5f, 0.5f}, {0, 0}, 100, on);
        auto& t = button->game_object().add_component<game::ToggleButtonBehaviour>();
        t.onSprite = std::move(on);
        t.offSprite = std::move(off);
        t.toggleVariable = v;
        t.image = button->image;
        t.button = button;
        button->onClick.add<&game::ToggleButtonBehaviour::Toggle>(&t);
        button->onClick.add<&game::ToggleButtonBehaviour::UpdateSprite>(&t);
        return &t;
    };
    ui.soundToggle = toggle("Sound", ui.AudioStatus, eng::sprites::SoundIcon(96, true),
                            eng::sprites::SoundIcon(96, false), ui.soundButton);
    ui.vibrationToggle =
        toggle("Vibration", ui.VibrationStatus, eng::sprites::VibrationIcon(96, true),
               eng::sprites::VibrationIcon(96, false), ui.vibrationButton);
    ui.resumeButton =
        &b.IconButton("Resume", &card.transform(), {0.5f, 0.0f}, {-70, 90}, 96, pauseDown);
    ui.pauseReloadButton =
        &b.IconButton("Reload", &card.transform(), {0.5f, 0.0f}, {70, 90}, 96, reloadBadge);
    pp.set_active(false);

    // Built as a template: the settings are read from the store at creation.
    eng::ObjectTemplate pauseManager{
        "PauseManager", [&](GameObject& o) {
            auto& p = o.add_component<game::PauseMangerBehaviour>();
            p.onOpenPanel = db_.get_or_create<Channel<>>("onOpenPanel");
            p.onClosePanel = db_.get_or_create<Channel<>>("onClosePanel");
            p.isOpen = ui.isPauseOpen;
            p.AudioStatus = ui.AudioStatus;
            p.VibrationStatus = ui.VibrationStatus;
            p.spritePauseUp = pauseUp;
            p.spritePauseDown = pauseDown;
            p.imageButtonPause = ui.pauseButton->image;
            p.prefs = &prefs_;
            ui.pause = &p;
            ui.pauseTime = &o.add_component<game::PauseBehaviour>();
        }};
    scene.instantiate(pauseManager, top);

    // The fade on top of everything; the screen starts covered and clears at the first load.
    GameObject& fadeObject = b.Fill("Fade", top);
    ui.fadeImage = &b.Img(fadeObject, nullptr, Color{0.02f, 0.03f, 0.06f, 0.0f});
    ui.fade = &root.add_component<game::FadeManager>();
    ui.fade->fadeImage = ui.fadeImage;
    ui.fade->startFaded = true;
    ui.fade->fadeDuration = eng::ValueRef<float>(0.35f);
}

}  // namespace plow

namespace plow {

void MainScene::WireInterface(const MainSceneOptions& options) {
    InterfaceParts& ui = ui_;
    game::GameManager* gm = gameManager_;
    game::LevelLoaderAsync* loader = loader_;
    game::PauseMangerBehaviour* pause = ui.pause;
    game::PauseBehaviour* pauseTime = ui.pauseTime;
    game::UpdateLabelBehaviour* label = ui.levelLabel;
    game::EndPanel* win = ui.winPanel;
    game::EndPanel* lose = ui.losePanel;
    game::FadeManager* fade = ui.fade;
    game::EndPanelBehaviour* panels = ui.endPanels;

    // A level starts: panels away (and any still waiting to show: a reload during the wait must
    // not leave one over the new level), the label and the pause button back; the first load
    // clears the covered screen.
    levelAssets_.OnStartGameplay->add_listener(this, "InterfaceStart", [=] {
        panels->CancelPending();
        win->Hide();
        lose->Hide();
        label->ShowLabel();
        pause->ShowPauseButton();
    });
    levelLoaded_->add_listener(this, "FadeInFirstLoad", [fade] {
        if (fade->Opacity() >= game::FadeManager::FadeOutValue) fade->FadeIn();
    });
    auto ended = [label, pause] {
        label->HideLabel();
        pause->HideOnEndScreen();
    };
    levelWin_->add_listener(this, "InterfaceWin", ended);
    levelFail_->add_listener(this, "InterfaceFail", ended);

    if (!options.headless) {
        levelWin_->add_listener(this, "HoldNextLoad", [this] { holdNextLoad_ = true; });
        levelWin_->add_listener(this, "ShowWinPanel", [panels] { panels->ShowWinPanel(); });
        levelFail_->add_listener(this, "ShowLosePanel", [panels] { panels->ShowLosePanel(); });
        panels->OnActivateWinScreen->add_listener(this, "WinPanel", [win] { win->Show(); });
        panels->OnActivateLoseScreen->add_listener(this, "LosePanel", [lose] { lose->Show(); });
        // Next: cover, load the saved next level, clear.
        win->onAction.add(this, "Next", [this, fade, loader] {
            fade->FadeCompleteWithEventBetween([this, loader] {
                const int next = pendingLoad_;
                pendingLoad_ = -1;
                if (next >= 0) loader->StartLoadingLevel(next);
            });
        });
        lose->onAction.add(this, "Retry", [fade, gm] {
            fade->FadeCompleteWithEventBetween([gm] { gm->LevelRetry(); });
        });
    }

    // Pause: the button opens and closes the panel; the panel's state is the time scale; closing
    // saves the settings.
    for (eng::Button* b : {ui.pauseButton, ui.resumeButton})
        b->onClick.add<&game::PauseMangerBehaviour::ClickedPauseButton>(pause);
    ui.isPauseOpen->changed->add_listener(
        this, "SetPauseState", [pauseTime](bool open) { pauseTime->SetPauseState(open); });
    eng::GameObject* panel = ui.pausePanel;
    pause->onOpenPanel->add_listener(this, "OpenPausePanel", [panel] { panel->set_active(true); });
    pause->onClosePanel->add_listener(this, "ClosePausePanel", [panel, pause] {
        panel->set_active(false);
        pause->Save();
    });

    // Reload, from the top bar or the pause panel: the panel closes and time runs again first.
    ui.reloadButton->onClick.add<&game::UIPauseMenuReload::Reload>(ui.reload);
    ui.pauseReloadButton->onClick.add<&game::UIPauseMenuReload::Reload>(ui.reload);
    eng::Variable<bool>* open = ui.isPauseOpen;
    ui.reload->reload->add_listener(this, "ReloadLevel", [open, pause, pauseTime, gm] {
        if (open->get()) pause->ClickedPauseButton();
        pauseTime->SetPauseState(false);
        gm->LevelRetry();
    });
}

}  // namespace plow
