#pragma once
// The parts of the main scene's interface that the wiring, the tests and drawing reach for.
#include <memory>
#include <vector>

#include "engine/shared/asset.h"
#include "engine/ui/font.h"

namespace eng {
class Canvas;
class Button;
class FocusNavigator;
class UiRect;
class Image;
class Text;
class GameObject;
class JoystickRing;
}  // namespace eng

namespace game {
class BatteryUI;
class EndPanel;
class EndPanelBehaviour;
class FadeManager;
class PauseBehaviour;
class PauseMangerBehaviour;
class ToggleButtonBehaviour;
class TutorialManager;
class TutorialType;
class UIPauseMenuReload;
class UpdateLabelBehaviour;
}  // namespace game

namespace plow {

struct InterfaceParts {
    eng::Canvas* canvas = nullptr;
    // Shared ownership, unlike the raw pointers around it, which this struct never frees.
    std::shared_ptr<const eng::Font> font;  // null: the stroke font

    eng::UiRect* topBar = nullptr;
    game::UpdateLabelBehaviour* levelLabel = nullptr;
    eng::Text* levelText = nullptr;
    game::BatteryUI* battery = nullptr;
    eng::Button* pauseButton = nullptr;
    eng::Button* reloadButton = nullptr;
    // The R key calls Reload() on this directly, through a copy of the pointer taken in Wire(), so
    // assigning a new one later would not reach the key.
    game::UIPauseMenuReload* reload = nullptr;

    game::PauseMangerBehaviour* pause = nullptr;
    game::PauseBehaviour* pauseTime = nullptr;
    eng::GameObject* pausePanel = nullptr;
    eng::Button* resumeButton = nullptr;
    eng::Button* pauseReloadButton = nullptr;
    eng::Button* soundButton = nullptr;
    eng::Button* vibrationButton = nullptr;
    eng::Button* motionButton = nullptr;
    game::ToggleButtonBehaviour* motionToggle = nullptr;
    game::ToggleButtonBehaviour* soundToggle = nullptr;
    game::ToggleButtonBehaviour* vibrationToggle = nullptr;

    game::EndPanelBehaviour* endPanels = nullptr;
    game::EndPanel* winPanel = nullptr;
    game::EndPanel* losePanel = nullptr;
    eng::Button* nextButton = nullptr;
    eng::Button* retryButton = nullptr;

    game::FadeManager* fade = nullptr;
    eng::Image* fadeImage = nullptr;
    game::TutorialManager* tutorial = nullptr;
    game::TutorialType* tutorialType = nullptr;
    eng::JoystickRing* joystickRing = nullptr;
    // Keyboard and controller focus over the panels, and the ring it draws.
    eng::FocusNavigator* navigator = nullptr;
    eng::UiRect* focusRing = nullptr;

    // The start menu and the generated parks' lines (start_menu.cpp).
    eng::GameObject* startMenu = nullptr;
    eng::Button* menuCampaign = nullptr;
    eng::Button* menuEndless = nullptr;
    eng::Button* menuDaily = nullptr;
    eng::Button* menuCode = nullptr;
    eng::Button* menuSettings = nullptr;
    eng::Button* pauseMenuButton = nullptr;  // on the pause panel: to the start menu
    eng::GameObject* codePanel = nullptr;    // "Enter code": the keypad
    eng::Text* codeText = nullptr;
    eng::Button* codePlay = nullptr;
    std::vector<eng::Button*> codeKeys;  // one per character of the share-code alphabet
    eng::Button* codeDelete = nullptr;
    eng::Text* shareCodeText = nullptr;  // under the level label on a generated park
    eng::Text* parkStatusText = nullptr;

    eng::Variable<bool>* AudioStatus = nullptr;
    eng::Variable<bool>* VibrationStatus = nullptr;
    eng::Variable<bool>* MotionStatus = nullptr;  // false: reduced motion
    eng::Variable<bool>* isPauseOpen = nullptr;
    eng::Channel<>* buttonClicked = nullptr;
};

}  // namespace plow
