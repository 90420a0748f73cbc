// The start menu (Campaign, Endless, Daily park, Enter code, Settings), the share-code keypad,
// and generated parks played outside the campaign.
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "app/level_generator/share_code.h"
#include "app/main_scene/interface_builder.h"
#include "app/main_scene/main_scene.h"
#include "app/main_scene/scene_cameras.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_navigator.h"
#include "engine/world/world.h"
#include "packages/level_manager/level_loader_async.h"
#include "packages/ui/end_panel.h"
#include "packages/ui/pause_manger_behaviour.h"
#include "packages/ui/small_behaviours.h"
#include "packages/ui/update_label_behaviour.h"

namespace plow {

using eng::GameObject;
using eng::Vec2;
using interface::Builder;
namespace col = interface::col;

namespace {

// The park lines' height (LayOutBars places them).
constexpr float kParkLine = 40.0f;

// Shows `text` on its line's plate, the plate fitted to it ("" hides the line).
void ShowLine(eng::Text& text, const std::string& value) {
    text.text = value;
    GameObject& plate = text.game_object().transform().parent()->game_object();
    plate.set_active(!value.empty());
    plate.get_component<eng::UiRect>()->size_delta.x = text.preferred_width() + 32.0f;
}

// Typing on a keyboard over the keypad presses its keys: a character of the code's alphabet (in
// either case), or Backspace for Del. Once the code is whole the focus goes to Play, so that
// Enter plays it.
class CodeTyping : public eng::Behaviour {
  public:
    const InterfaceParts* ui = nullptr;
    void on_frame() override {
        const eng::Input* input = world().services().get<eng::Input>();
        if (!input || !ui) return;
        if (input->key_down(eng::Key::Backspace) && ui->codeDelete) ui->codeDelete->Click();
        const std::string_view alphabet = gen::kShareCodeAlphabet;
        for (const char c : input->typed()) {
            const std::size_t i = alphabet.find(c);
            if (i == std::string_view::npos || i >= ui->codeKeys.size()) continue;
            ui->codeKeys[i]->Click();
            const std::string& code = ui->codeText->text;
            if (code.size() == gen::kShareCodeLength && code.find('.') == std::string::npos &&
                ui->navigator && ui->codePlay)
                ui->navigator->focus(*ui->codePlay);
        }
    }
};

eng::UiRect& RectOf(eng::Button& b) {
    return *b.game_object().get_component<eng::UiRect>();
}

// The start menu's card: a title over a column of buttons, closer together on a short screen.
void LayOutMenuCard(Vec2 screen, eng::UiRect& card, eng::UiRect& title,
                    const std::vector<eng::Button*>& items) {
    const bool full = screen.y >= 700.0f;
    const float titleTop = full ? 60.0f : 38.0f, firstTop = full ? 160.0f : 100.0f;
    const float step = full ? 98.0f : 70.0f, height = full ? 84.0f : 60.0f;
    const float bottom = full ? 108.0f : 40.0f;
    if (auto* t = title.game_object().get_component<eng::Text>()) t->font_size = full ? 56 : 48;
    const float cardHeight = firstTop + step * static_cast<float>(items.size() - 1) + bottom;
    card.size_delta = {460.0f, cardHeight};
    interface::PlaceCard(screen, card);
    title.anchored_position.y = -titleTop;
    for (std::size_t i = 0; i < items.size(); ++i) {
        eng::UiRect& r = RectOf(*items[i]);
        r.size_delta = {320.0f, height};
        r.anchored_position = {0.0f, cardHeight * 0.5f - firstTop - step * static_cast<float>(i)};
    }
}

// The keypad's card: the title and the code on top, the keys in rows (Del two keys wide, after
// the last), Play and Back under them, or at the end of the last row where it has room for
// them. The first of these layouts that fits the room is taken: the roomy one with the largest
// keys in six columns, then ever smaller keys in as few columns as fit.
struct KeypadLayout {
    float step = 78.0f;  // from one key to the next; a key is kKeyGap less
    int columns = 6;
    bool roomy = true;  // the roomy title and code rows
    bool playInRow = false;
    std::size_t delSlot = 0;
    int rows = 0;
    Vec2 card{0.0f};
};
constexpr float kKeyGap = 12.0f, kKeyMargin = 16.0f;
constexpr float kPlayWidth = 180.0f, kPlayHeight = 84.0f, kPlayGap = 20.0f;
KeypadLayout MakeKeypad(float step, int columns, bool roomy, std::size_t keys) {
    KeypadLayout k;
    k.step = step;
    k.columns = columns;
    k.roomy = roomy;
    const auto c = static_cast<std::size_t>(columns);
    // Del takes two columns: where only one is left after the last key, it starts a row.
    k.delSlot = keys % c + 1 >= c ? keys + c - keys % c : keys;
    k.rows = static_cast<int>(k.delSlot / c) + 1;
    const std::size_t after = c - (k.delSlot % c + 2);
    k.playInRow = !roomy && step * static_cast<float>(after) >= 2.0f * kPlayWidth + 2.0f * kPlayGap;
    const float top = roomy ? 212.0f : 122.0f, bottom = roomy ? 38.0f : 16.0f;
    const float play = k.playInRow ? 0.0f : kPlayHeight + 12.0f;
    k.card = {std::max(step * static_cast<float>(columns), 2.0f * kPlayWidth + kPlayGap) +
                  2.0f * kKeyMargin,
              top + step * static_cast<float>(k.rows) + play + bottom};
    return k;
}
KeypadLayout FitKeypad(Vec2 room, std::size_t keys) {
    std::optional<KeypadLayout> lowest;  // of those that fit the width
    for (const float step : {78.0f, 72.0f, 66.0f, 60.0f})
        for (const bool roomy : {true, false}) {
            if (roomy && step < 78.0f) continue;
            for (int columns = 6; columns <= (roomy ? 6 : 11); ++columns) {
                const KeypadLayout k = MakeKeypad(step, columns, roomy, keys);
                if (k.card.x > room.x) continue;
                if (k.card.y <= room.y) return k;
                if (!lowest || k.card.y < lowest->card.y) lowest = k;
            }
        }
    // A screen smaller than any phone's: the lowest that fits the width, or the narrowest.
    return lowest ? *lowest : MakeKeypad(60.0f, 6, false, keys);
}

void LayOutKeypadCard(Vec2 screen, eng::UiRect& card, eng::UiRect& title, eng::UiRect& code,
                      const std::vector<eng::Button*>& keys, eng::Button& del, eng::Button& play,
                      eng::Button& back) {
    const KeypadLayout k = FitKeypad(interface::CardRoom(screen), keys.size());
    card.size_delta = k.card;
    interface::PlaceCard(screen, card);
    title.anchored_position.y = k.roomy ? -56.0f : -36.0f;
    code.anchored_position.y = k.roomy ? -130.0f : -86.0f;
    if (auto* t = title.game_object().get_component<eng::Text>()) t->font_size = k.roomy ? 48 : 40;
    if (auto* t = code.game_object().get_component<eng::Text>()) t->font_size = k.roomy ? 52 : 46;
    const float firstRow = k.card.y * 0.5f - (k.roomy ? 212.0f : 122.0f) - k.step * 0.5f;
    const auto c = static_cast<std::size_t>(k.columns);
    auto at = [&](std::size_t slot) {
        return Vec2{k.step * (static_cast<float>(slot % c) - 0.5f * static_cast<float>(c - 1)),
                    firstRow - k.step * static_cast<float>(slot / c)};
    };
    const float key = std::min(k.step - kKeyGap, 66.0f);
    auto size = [&](eng::Button& b, Vec2 s, float font) {
        RectOf(b).size_delta = s;
        if (auto* t = b.game_object().get_component_in_children<eng::Text>()) t->font_size = font;
    };
    const float font = key >= 60.0f ? 36.0f : 32.0f;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        RectOf(*keys[i]).anchored_position = at(i);
        size(*keys[i], {key, key}, font);
    }
    RectOf(del).anchored_position = at(k.delSlot) + Vec2{k.step * 0.5f, 0.0f};
    size(del, {k.step + key, key}, font);
    if (k.playInRow) {
        // At the right-hand end of Del's row.
        const float right = at(c - 1).x + key * 0.5f;
        const float y = at(k.delSlot).y;
        RectOf(back).anchored_position = {right - kPlayWidth * 0.5f, y};
        RectOf(play).anchored_position = {right - kPlayWidth * 1.5f - kPlayGap, y};
        RectOf(play).size_delta = RectOf(back).size_delta = {kPlayWidth, key};
    } else {
        const float y = at(k.delSlot).y - k.step * 0.5f - 12.0f - kPlayHeight * 0.5f;
        RectOf(play).anchored_position = {-kPlayWidth * 0.5f - kPlayGap * 0.5f, y};
        RectOf(back).anchored_position = {kPlayWidth * 0.5f + kPlayGap * 0.5f, y};
        RectOf(play).size_delta = RectOf(back).size_delta = {kPlayWidth, kPlayHeight};
    }
}

// The typed code as it stands, with the characters still to come as dots.
std::string CodeLine(const std::string& typed) {
    std::string out = typed;
    while (out.size() < gen::kShareCodeLength) out += '.';
    return out;
}

}  // namespace

void MainScene::CreateStartMenu() {
    eng::Scene& scene = world_.scene();
    InterfaceParts& ui = ui_;
    Builder b{scene, ui.font};
    eng::Transform* top = &ui.canvas->game_object().transform();
    const auto panel = eng::sprites::RoundedPanel(96, 96, 28.0f);

    // Under the charges: a generated park's share code, and what the park asked for is waiting
    // for. White on a dark plate (as the bays' captions), each sized to its text; LayOutBars
    // places them and the overview keeps the park clear of them.
    const auto platePanel = eng::sprites::RoundedPanel(48, 48, 12.0f);
    eng::Transform* area = ui.levelText->game_object().transform().parent()->parent();
    auto line = [&](const char* name, float size) -> eng::Text& {
        GameObject& plate = b.At(name, area, {0.5f, 1.0f}, {0, 0}, {0, kParkLine});
        b.Img(plate, platePanel, col::kPlate, eng::ImageType::Sliced);
        eng::Text& text = b.Label(b.Fill("Text", &plate.transform()), "", size);
        plate.set_active(false);
        if (auto* clear = ui.canvas->game_object().get_component<OverviewClearOfBars>())
            clear->lines.push_back(plate.get_component<eng::UiRect>());
        return text;
    };
    ui.shareCodeText = &line("ShareCode", 28);
    ui.parkStatusText = &line("ParkStatus", 26);

    GameObject& menu = b.Fill("StartMenu", top);
    ui.startMenu = &menu;
    menu.add_component<eng::FocusGroup>();
    b.Img(menu, nullptr, col::kDim).set_raycast_target(true);
    GameObject& card = b.At("Card", &menu.transform(), {0.5f, 0.5f}, {0, 0}, {460, 660});
    b.Img(card, panel, col::kPanel, eng::ImageType::Sliced).set_raycast_target(true);
    GameObject& menuTitleObject =
        b.At("Title", &card.transform(), {0.5f, 1.0f}, {0, -60}, {420, 80});
    b.Label(menuTitleObject, "Plowpark", 56);
    eng::UiRect* menuTitle = menuTitleObject.get_component<eng::UiRect>();
    float y = 170.0f;
    auto item = [&](const char* name, const char* caption) {
        eng::Button* button = &b.CaptionButton(name, &card.transform(), {0, y}, panel, caption);
        button->game_object().get_component<eng::UiRect>()->size_delta = {320, 84};
        y -= 98.0f;
        return button;
    };
    ui.menuCampaign = item("Campaign", "Campaign");
    ui.menuEndless = item("Endless", "Endless");
    ui.menuDaily = item("Daily", "Daily park");
    ui.menuCode = item("EnterCode", "Enter code");
    ui.menuSettings = item("Settings", "Settings");
    auto& menuFit = menu.add_component<interface::CardFit>();
    menuFit.canvas = ui.canvas;
    menuFit.layOut = [&card = *card.get_component<eng::UiRect>(), &title = *menuTitle,
                      items =
                          std::vector<eng::Button*>{ui.menuCampaign, ui.menuEndless, ui.menuDaily,
                                                    ui.menuCode, ui.menuSettings}](Vec2 screen) {
        LayOutMenuCard(screen, card, title, items);
    };
    menuFit.on_frame();
    menu.set_active(false);

    // "Enter code": the code so far, a key for every character of the alphabet, delete, play.
    GameObject& keypad = b.Fill("CodePanel", top);
    ui.codePanel = &keypad;
    keypad.add_component<eng::FocusGroup>().types = true;
    keypad.add_component<CodeTyping>().ui = &ui;
    b.Img(keypad, nullptr, col::kDim).set_raycast_target(true);
    GameObject& kcard = b.At("Card", &keypad.transform(), {0.5f, 0.5f}, {0, 0}, {500, 800});
    b.Img(kcard, panel, col::kSolidPanel, eng::ImageType::Sliced).set_raycast_target(true);
    GameObject& keypadTitle = b.At("Title", &kcard.transform(), {0.5f, 1.0f}, {0, -56}, {460, 70});
    b.Label(keypadTitle, "Enter code", 48);
    GameObject& codeLine = b.At("Code", &kcard.transform(), {0.5f, 1.0f}, {0, -130}, {460, 70});
    ui.codeText = &b.Label(codeLine, "", 52);
    auto key = [&](const std::string& label, Vec2 at, float width) {
        // Named by caption ("Key 3", "Key Del"): the page's tests find the keys by name.
        const std::string name = "Key " + label;
        GameObject& o = b.At(name.c_str(), &kcard.transform(), {0.5f, 0.5f}, at, {width, 66});
        b.Img(o, panel, col::kButton, eng::ImageType::Sliced);
        b.Label(b.Fill("Caption", &o.transform()), label, 36, col::kIcon);
        return &o.add_component<eng::Button>();
    };
    const std::string_view alphabet = gen::kShareCodeAlphabet;
    for (std::size_t i = 0; i <= alphabet.size(); ++i) {
        const float x = -195.0f + 78.0f * static_cast<float>(i % 6);
        const float ky = 150.0f - 76.0f * static_cast<float>(i / 6);
        if (i == alphabet.size()) {
            eng::Button* del = key("Del", {x + 39.0f, ky}, 144);
            ui.codeDelete = del;
            del->onClick.add(this, "CodeDelete", [this] {
                std::string t = ui_.codeText->text;
                t.erase(t.find_first_of('.') == std::string::npos ? t.size() : t.find('.'));
                if (t.size() > gen::kShareCodeLength) t.clear();  // a message, not a code
                if (!t.empty()) t.pop_back();
                ui_.codeText->text = CodeLine(t);
            });
            break;
        }
        const char c = alphabet[i];
        ui.codeKeys.push_back(key(std::string(1, c), {x, ky}, 66));
        ui.codeKeys.back()->onClick.add(this, "CodeKey", [this, c] {
            std::string t = ui_.codeText->text;
            const std::size_t dot = t.find('.');
            if (dot == std::string::npos && t.size() > gen::kShareCodeLength) t.clear();
            if (t.empty()) t = CodeLine("");
            const std::size_t at = t.find('.');
            if (at != std::string::npos) t[at] = c;
            ui_.codeText->text = t;
        });
    }
    ui.codePlay = &b.CaptionButton("Play", &kcard.transform(), {-100, -320}, panel, "Play");
    ui.codePlay->game_object().get_component<eng::UiRect>()->size_delta = {180, 84};
    eng::Button& back = b.CaptionButton("Back", &kcard.transform(), {100, -320}, panel, "Back");
    back.game_object().get_component<eng::UiRect>()->size_delta = {180, 84};
    back.onClick.add(this, "CodeBack", [this] { ui_.codePanel->set_active(false); });
    auto& keypadFit = keypad.add_component<interface::CardFit>();
    keypadFit.canvas = ui.canvas;
    keypadFit.layOut = [&card = *kcard.get_component<eng::UiRect>(),
                        &title = *keypadTitle.get_component<eng::UiRect>(),
                        &code = *codeLine.get_component<eng::UiRect>(), keys = ui.codeKeys,
                        &del = *ui.codeDelete, &play = *ui.codePlay, &back](Vec2 screen) {
        LayOutKeypadCard(screen, card, title, code, keys, del, play, back);
    };
    keypadFit.on_frame();
    keypad.set_active(false);
}

void MainScene::WireParks() {
    InterfaceParts& ui = ui_;
    parkNumber_ = db_.get_or_create<eng::Variable<int>>("parkNumber");
    ui.menuCampaign->onClick.add(this, "MenuCampaign", [this] {
        HideStartMenu();
        PlayCampaign();
    });
    ui.menuEndless->onClick.add(this, "MenuEndless", [this] {
        HideStartMenu();
        if (menuActions_.endless) menuActions_.endless();
    });
    ui.menuDaily->onClick.add(this, "MenuDaily", [this] {
        HideStartMenu();
        if (menuActions_.daily) menuActions_.daily();
    });
    ui.menuCode->onClick.add(this, "MenuCode", [this] {
        ui_.codeText->text = CodeLine("");
        // Back from the keypad, the focus is where it was: on "Enter code".
        ui_.startMenu->get_component<eng::FocusGroup>()->first = ui_.menuCode;
        ui_.codePanel->set_active(true);
    });
    ui.menuSettings->onClick.add(this, "MenuSettings", [this] {
        HideStartMenu();
        if (!ui_.isPauseOpen->get()) ui_.pause->ClickedPauseButton();
    });
    ui.pauseMenuButton->onClick.add(this, "PauseMenu", [this] {
        if (ui_.isPauseOpen->get()) ui_.pause->ClickedPauseButton();
        ShowStartMenu();
    });
    ui.codePlay->onClick.add(this, "CodePlay", [this] {
        const std::string typed = ui_.codeText->text;
        if (!gen::DecodeShareCode(typed)) {
            ui_.codeText->text = "Not a park code";
            return;
        }
        ui_.codePanel->set_active(false);
        HideStartMenu();
        if (menuActions_.code) menuActions_.code(typed);
    });
}

void MainScene::ShowStartMenu() {
    // Without a park service (a game run with no way to prove parks) only the campaign and the
    // settings are offered.
    ui_.menuEndless->game_object().set_active(static_cast<bool>(menuActions_.endless));
    ui_.menuDaily->game_object().set_active(static_cast<bool>(menuActions_.daily));
    ui_.menuCode->game_object().set_active(static_cast<bool>(menuActions_.code));
    // The focus starts on what the player was playing: the campaign, or the kind of park.
    eng::Button* first = ui_.menuCampaign;
    if (park_) {
        switch (park_->entry) {
            case MenuEntry::Endless:
                first = ui_.menuEndless;
                break;
            case MenuEntry::Daily:
                first = ui_.menuDaily;
                break;
            case MenuEntry::Code:
                first = ui_.menuCode;
                break;
        }
        if (!first->game_object().active_self()) first = ui_.menuCampaign;
    }
    ui_.startMenu->get_component<eng::FocusGroup>()->first = first;
    ui_.startMenu->set_active(true);
    ui_.pauseTime->SetPauseState(true);
}

void MainScene::HideStartMenu() {
    ui_.startMenu->set_active(false);
    ui_.codePanel->set_active(false);
    ui_.pauseTime->SetPauseState(ui_.isPauseOpen->get());
}

void MainScene::SetParkStatus(const std::string& text) {
    ShowLine(*ui_.parkStatusText, text);
}

void MainScene::PlayPark(const LevelData& level, ParkPlay play) {
    parkTemplate_ = LevelTemplate(level, levelAssets_);
    parkNumber_->set(play.number);
    ui_.levelLabel->prependLabel = play.label;
    ui_.levelLabel->levelPlaying = parkNumber_;
    ui_.levelLabel->withNumber = play.number > 0;
    ShowLine(*ui_.shareCodeText, "Code " + play.code);
    park_ = std::move(play);
    holdNextLoad_ = false;
    pendingLoad_ = -1;
    menuAfterWin_ = false;
    if (ui_.isPauseOpen->get()) ui_.pause->ClickedPauseButton();
    HideStartMenu();
    loader_->LoadTemplate(parkTemplate_);
}

void MainScene::PlayCampaign() {
    const bool wasPark = park_.has_value();
    park_.reset();
    menuAfterWin_ = false;
    ui_.levelLabel->prependLabel = "Level";
    ui_.levelLabel->levelPlaying = levelsPlayed_;
    ui_.levelLabel->withNumber = true;
    ShowLine(*ui_.shareCodeText, "");
    SetParkStatus("");
    // After the campaign's last win the saved next level waits; from a park the saved one loads.
    const int next = pendingLoad_ >= 0 ? pendingLoad_ : wasPark ? currentLevel_->get() : -1;
    pendingLoad_ = -1;
    if (next >= 0) loader_->StartLoadingLevel(next);
}

void MainScene::NextAfterPark() {
    // The win panel's work is done: what comes next (the start menu, or the wait for the next
    // endless park) must not have its button under it, taking the focus or a tap.
    ui_.winPanel->Hide();
    if (park_) {
        if (park_->onNext) park_->onNext();
        return;
    }
    menuAfterWin_ = false;
    ShowStartMenu();
}

}  // namespace plow
