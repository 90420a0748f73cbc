// The main scene's interface: the canvas over the level and how its parts are wired to the game.
#include <nlohmann/json.hpp>

#include "app/main_scene/interface_builder.h"
#include "app/main_scene/main_scene.h"
#include "engine/core/log.h"
#include "engine/core/shared_assets.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/horizontal_layout.h"
#include "engine/ui/joystick.h"
#include "engine/ui/joystick_ring.h"
#include "engine/ui/sprite_factory.h"
#include "game/content/game_sprites.h"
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

using interface::Builder;
namespace col = interface::col;

namespace {

// The hand's frames and hold times (frames at 30 a second), read as data would be.
constexpr const char* kTutorialJson =
    R"({"frames": ["Hand", "HandPressed"], "times": [18, 24], "text": "Drag to aim, release to launch"})";

// The top bar and what stands in and under it, canvas units. On a tall screen the bar holds the
// pause button, the level label and reload, and the charges stand in a row under it; on a wide
// one the bar is lower, the label goes beside the pause button and the charges beside reload,
// unless there are too many of them for the room between (then they take their row again).
// The park's lines stand under all of it, or down the left-hand side of a wide screen
// (OverviewClearOfBars says which).
using interface::kTallBar;
using interface::kWideBar;
constexpr float kBarButton = 76.0f, kBarButtonInset = 56.0f;  // centre from the screen's edge
constexpr float kRowHeight = 64.0f, kRowGap = 6.0f;
constexpr float kCellWidth = 36.0f, kCellSpacing = 12.0f;
constexpr float kBarItemGap = 16.0f;
constexpr float kLineHeight = 40.0f, kLineGap = 6.0f, kLineInset = 20.0f;

}  // namespace

void MainScene::LayOutBars(Vec2 canvas, bool wide, bool linesBeside) {
    eng::UiRect* bar = ui_.topBar;
    eng::UiRect* label = ui_.levelText->game_object().get_component<eng::UiRect>();
    eng::UiRect* row = ui_.battery->game_object().get_component<eng::UiRect>();
    int cells = 0;
    for (const eng::Transform* c : row->transform().children())
        if (c->game_object().active_self()) ++cells;
    const float cellsWidth = cells > 0 ? kCellWidth * static_cast<float>(cells) +
                                             kCellSpacing * static_cast<float>(cells - 1)
                                       : 0.0f;
    const float barHeight = wide ? kWideBar : kTallBar;
    bar->size_delta.y = barHeight;
    float foot = barHeight;  // from the top of the safe area
    // Beside the pause button on a wide screen, as wide as its words.
    const float side = kBarButtonInset + kBarButton * 0.5f + kBarItemGap;
    const float labelWidth = wide ? ui_.levelText->preferred_width() + 8.0f : 280.0f;
    const Vec2 labelAnchor = wide ? Vec2(0.0f, 0.5f) : Vec2(0.5f);
    label->set_anchors(labelAnchor, labelAnchor);
    label->anchored_position = {wide ? side + labelWidth * 0.5f : 0.0f, 0.0f};
    label->size_delta.x = labelWidth;
    const bool inBar = wide && side + labelWidth + kBarItemGap + cellsWidth + side <= canvas.x;
    if (inBar) {
        row->set_anchors({1.0f, 1.0f}, {1.0f, 1.0f});
        row->size_delta = {cellsWidth, kRowHeight};
        row->anchored_position = {-side - cellsWidth * 0.5f, -barHeight * 0.5f};
    } else {
        row->set_anchors({0.0f, 1.0f}, {1.0f, 1.0f});
        row->size_delta = {0.0f, kRowHeight};
        row->anchored_position = {0.0f, -barHeight - kRowGap - kRowHeight * 0.5f};
        foot = barHeight + kRowGap + kRowHeight;
    }
    // The park's lines, one under the other: the share code first.
    float top = foot + kLineGap + 2.0f;
    for (eng::Text* text : {ui_.shareCodeText, ui_.parkStatusText}) {
        if (!text) continue;
        eng::GameObject& plate = text->game_object().transform().parent()->game_object();
        if (!plate.active_self()) continue;
        eng::UiRect* r = plate.get_component<eng::UiRect>();
        const Vec2 anchor = linesBeside ? Vec2(0.0f, 1.0f) : Vec2(0.5f, 1.0f);
        r->set_anchors(anchor, anchor);
        r->anchored_position = {linesBeside ? kLineInset + r->size_delta.x * 0.5f : 0.0f,
                                -top - kLineHeight * 0.5f};
        top += kLineHeight + kLineGap;
    }
}

void MainScene::LoadInterfaceFont(const MainSceneOptions& options) {
    // Read and baked once per process: every world draws from the same atlas.
    std::string error;
    ui_.font = eng::SharedAsset<const eng::Font>::get(
        "font/" + options.fontFile.string(), [&]() -> std::shared_ptr<const eng::Font> {
            auto font = eng::Font::Load(options.fontFile);
            if (font) return std::move(font.value());
            error = font.error().message();
            return nullptr;
        });
    if (!ui_.font) eng::log::error(error + "; labels use the built-in stroke font");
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
    ui.MotionStatus = db_.get_or_create<Variable<bool>>("MotionStatus", true);
    ui.isPauseOpen = db_.get_or_create<Variable<bool>>("isPauseOpen", false);
    ui.isPauseOpen->changed = db_.get_or_create<Channel<bool>>("OnPauseOpenChanged");
    ui.buttonClicked = db_.get_or_create<Channel<>>("OnButtonClick");
    events_.button_clicked = ui.buttonClicked;

    GameObject& root = scene.create("Interface");
    ui.canvas = &root.add_component<eng::Canvas>();
    // The interface keeps its proportions on every screen: the narrow side spans 540 units.
    ui.canvas->scaling = eng::CanvasScaling::ShorterSide;
    ui.canvas->set_screen(input_.screen_size());
    root.add_component<eng::PointerInputModule>();
    root.add_component<eng::CanvasRenderer>();
    eng::Transform* top = &root.transform();

    // The joystick's ring under everything else.
    if (GameObject* stick = scene.find("Joystick")) {
        GameObject& ring = b.Fill("JoystickRing", top);
        ui.joystickRing = &ring.add_component<eng::JoystickRing>();
        ui.joystickRing->joystick = stick->get_component<eng::Joystick>();
        ui.joystickRing->keys = stick->get_component<eng::KeyboardGamepadAim>();
        ui.joystickRing->joystick->canvas = ui.canvas;
        ui.joystickRing->ring = eng::sprites::Ring(200, 10.0f);
        ui.joystickRing->knob = disc;
        ui.joystickRing->color = {1, 1, 1, 0.7f};
    }

    GameObject& safe = b.Fill("SafeArea", top);
    safe.get_component<eng::UiRect>()->fit_safe_area = true;
    eng::Transform* area = &safe.transform();

    // Top bar: pause, the level label, reload; the charge row under it.
    GameObject& bar = b.Node("TopBar", area, {0, 1}, {1, 1}, {0, 0}, {0, kTallBar}, {0.5f, 1.0f});
    ui.topBar = bar.get_component<eng::UiRect>();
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
    // The overview frames the park below the bars, laid out for the screen's shape first.
    auto& clear = root.add_component<OverviewClearOfBars>();
    clear.overview = cameras_.overview;
    clear.closeUp = cameras_.closeUp;
    clear.bars.push_back(ui.topBar);
    clear.bars.push_back(row.get_component<eng::UiRect>());
    clear.layOutBars = [this](Vec2 canvas, bool wide, bool beside) {
        LayOutBars(canvas, wide, beside);
    };
    ui.battery = &row.add_component<game::BatteryUI>();
    ui.battery->parent = &row.transform();
    const auto cell = content_.sprites.draw(game::sprite::BatteryCell, 40, 64);
    const auto fill = content_.sprites.draw(game::sprite::BatteryFill, 40, 64);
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

    // The tutorial overlay: the prompt panel with the hand at its left end, laid out clear of
    // the park for the screen's shape (OverviewClearOfBars).
    ui.tutorialType = db_.get_or_create<game::TutorialType>("HandTutorial");
    // Painted at twice the size they are shown, to stay sharp on large screens.
    auto halved = [](eng::SpritePtr s) {
        auto half = std::make_shared<eng::Sprite>(*s);
        half->size *= 0.5f;
        return eng::SpritePtr(std::move(half));
    };
    const auto hand = halved(eng::sprites::Hand(176, false));
    const auto pressed = halved(eng::sprites::Hand(176, true));
    auto loaded = game::TutorialType::FromJson(
        *ui.tutorialType, nlohmann::json::parse(kTutorialJson, nullptr, false),
        "interface:tutorial", "", [&](const std::string& n) {
            return n == "Hand" ? hand : n == "HandPressed" ? pressed : nullptr;
        });
    if (!loaded) eng::log::error(loaded.error().message());
    GameObject& tutorial = b.Fill("Tutorial", area);
    ui.tutorial = &tutorial.add_component<game::TutorialManager>();
    ui.tutorial->tutorialType = ui.tutorialType;
    GameObject& prompt =
        b.At("PromptPanel", &tutorial.transform(), {0.5f, 0.0f}, {0, 68}, {480, 96});
    b.Img(prompt, panel, col::kPanel, eng::ImageType::Sliced);
    GameObject& promptText = b.Fill("PromptText", &prompt.transform());
    ui.tutorial->tutorialTextUI = &b.Label(promptText, "", OverviewClearOfBars::kFontSize);
    prompt.set_active(false);
    GameObject& handObject =
        b.At("Hand", &tutorial.transform(), {0.5f, 0.0f}, {-180, 68}, {88, 88});
    ui.tutorial->image = &b.Img(handObject, hand, col::kText);
    handObject.set_active(false);
    clear.hint = prompt.get_component<eng::UiRect>();
    clear.hand = handObject.get_component<eng::UiRect>();
    clear.words = ui.tutorial->tutorialTextUI;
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
        // Keys and controllers land on the button as soon as the panel shows.
        p.add_component<eng::FocusGroup>().first = button;
        auto& fit = p.add_component<interface::CardFit>();
        fit.canvas = ui.canvas;
        fit.layOut = [&rect = *card.get_component<eng::UiRect>()](Vec2 screen) {
            interface::PlaceCard(screen, rect);
        };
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
    auto& pauseGroup = pp.add_component<eng::FocusGroup>();
    b.Img(pp, nullptr, col::kDim).set_raycast_target(true);
    // One card, small enough for a landscape phone (540 units high): the title, the three
    // switches with their names under them, resume and reload, and the way to the start menu.
    GameObject& card = b.At("Card", &pp.transform(), {0.5f, 0.5f}, {0, 0}, {440, 520});
    b.Img(card, panel, col::kPanel, eng::ImageType::Sliced);
    b.Label(b.At("Title", &card.transform(), {0.5f, 1.0f}, {0, -56}, {400, 72}), "Paused", 48);
    GameObject& toggles = b.At("Toggles", &card.transform(), {0.5f, 0.5f}, {0, 70}, {400, 134});
    toggles.add_component<eng::HorizontalLayout>().spacing = 14.0f;
    auto toggle = [&](const char* name, const char* caption, eng::Variable<bool>* v,
                      eng::SpritePtr on, eng::SpritePtr off, eng::Button*& button) {
        on = badge(on);
        off = badge(off);
        GameObject& cell = b.At(name, &toggles.transform(), {0.5f, 0.5f}, {0, 0}, {124, 134});
        button = &b.IconButton("Switch", &cell.transform(), {0.5f, 1.0f}, {0, -44}, 88, on);
        b.Label(b.At("Name", &cell.transform(), {0.5f, 0.0f}, {0, 16}, {124, 32}), caption, 24);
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
    ui.soundToggle = toggle("Sound", "Sound", ui.AudioStatus, eng::sprites::SoundIcon(96, true),
                            eng::sprites::SoundIcon(96, false), ui.soundButton);
    ui.vibrationToggle =
        toggle("Vibration", "Vibration", ui.VibrationStatus, eng::sprites::VibrationIcon(96, true),
               eng::sprites::VibrationIcon(96, false), ui.vibrationButton);
    ui.motionToggle =
        toggle("Motion", "Motion", ui.MotionStatus, eng::sprites::MotionIcon(96, true),
               eng::sprites::MotionIcon(96, false), ui.motionButton);
    ui.resumeButton =
        &b.IconButton("Resume", &card.transform(), {0.5f, 0.5f}, {-70, -70}, 88, pauseDown);
    ui.pauseReloadButton =
        &b.IconButton("Reload", &card.transform(), {0.5f, 0.5f}, {70, -70}, 88, reloadBadge);
    ui.pauseMenuButton = &b.CaptionButton("Menu", &card.transform(), {0, -185}, panel, "Menu");
    pauseGroup.first = ui.resumeButton;
    // On a short screen (a landscape one) the card is lower, with resume, reload and Menu in
    // one row, so that it fits below the top bar.
    auto& pauseFit = pp.add_component<interface::CardFit>();
    pauseFit.canvas = ui.canvas;
    pauseFit.layOut = [&card = *card.get_component<eng::UiRect>(),
                       &title =
                           *card.transform().child(0)->game_object().get_component<eng::UiRect>(),
                       &toggles = *toggles.get_component<eng::UiRect>(), &ui](Vec2 screen) {
        const bool full = interface::CardRoom(screen).y >= 520.0f;
        eng::UiRect& resume = *ui.resumeButton->game_object().get_component<eng::UiRect>();
        eng::UiRect& reload = *ui.pauseReloadButton->game_object().get_component<eng::UiRect>();
        eng::UiRect& menu = *ui.pauseMenuButton->game_object().get_component<eng::UiRect>();
        if (full) {
            card.size_delta = {440, 520};
            title.anchored_position.y = -56;
            toggles.anchored_position.y = 70;
            resume.anchored_position = {-70, -70};
            reload.anchored_position = {70, -70};
            menu.anchored_position = {0, -185};
        } else {
            card.size_delta = {460, 344};
            title.anchored_position.y = -40;
            toggles.anchored_position.y = 27;
            resume.anchored_position = {-160, -104};
            reload.anchored_position = {-56, -104};
            menu.anchored_position = {104, -104};
        }
        menu.size_delta = full ? Vec2(240, 72) : Vec2(200, 76);
        interface::PlaceCard(screen, card);
    };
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
            p.MotionStatus = ui.MotionStatus;
            p.spritePauseUp = pauseUp;
            p.spritePauseDown = pauseDown;
            p.imageButtonPause = ui.pauseButton->image;
            p.prefs = &prefs_;
            ui.pause = &p;
            ui.pauseTime = &o.add_component<game::PauseBehaviour>();
        }};
    scene.instantiate(pauseManager, top);

    // The start menu and the code keypad (start_menu.cpp), under the focus ring and the fade.
    CreateStartMenu();

    // The focus ring over the panels, and the navigator that moves it.
    GameObject& ring = b.Node("FocusRing", top, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {0, 0});
    b.Img(ring, eng::sprites::RoundedPanel(112, 112, 50.0f, 7.0f), col::kFocus,
          eng::ImageType::Sliced);
    ring.set_active(false);
    ui.focusRing = ring.get_component<eng::UiRect>();
    ui.navigator = &root.add_component<eng::FocusNavigator>();
    ui.navigator->ring = ui.focusRing;
    for (GameObject* panel : {&ui.winPanel->game_object(), &ui.losePanel->game_object(), &pp,
                              ui.startMenu, ui.codePanel})
        ui.navigator->groups.emplace_back(panel->get_component<eng::FocusGroup>());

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
        levelWin_->add_listener(this, "HoldNextLoad", [this] { holdNextLoad_ = !park_; });
        levelWin_->add_listener(this, "ShowWinPanel", [panels] { panels->ShowWinPanel(); });
        levelFail_->add_listener(this, "ShowLosePanel", [panels] { panels->ShowLosePanel(); });
        panels->OnActivateWinScreen->add_listener(this, "WinPanel", [win] { win->Show(); });
        panels->OnActivateLoseScreen->add_listener(this, "LosePanel", [lose] { lose->Show(); });
        // Next: cover, load the saved next level, clear.
        win->onAction.add(this, "Next", [this, fade, loader] {
            fade->FadeCompleteWithEventBetween([this, loader] {
                if (park_ || menuAfterWin_) {
                    NextAfterPark();
                    return;
                }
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
