#pragma once
// The main scene without visuals: the engine services a run needs, the long-lived objects (game
// manager, level manager with its loader, progress store and request issuer, navigation builder,
// the snow face renderer, the joystick with its reader and its keyboard and controller aim, the
// player's command keys, the cameras), the shared assets, and the wiring of channels to
// operations, all in Wire() so the connections read in one place.
//
// The interface (CreateInterface) is built headless too. Win saves the progress at once and
// shows the win panel; fail shows the lose panel. With a player (not headless) the next level
// loads when Next is pressed and a retry when Retry is; headless, both follow at once.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_scene/interface_parts.h"
#include "app/main_scene/scene_cameras.h"
#include "app/templates/level_data.h"
#include "app/templates/level_template.h"
#include "engine/camera_rig/virtual_camera_registry.h"
#include "engine/frame/frame_step.h"
#include "engine/input/input.h"
#include "engine/input/input_feed.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_system.h"
#include "engine/prefs/prefs.h"
#include "engine/render/graphics.h"
#include "engine/render/scene_renderer.h"
#include "engine/shared/asset_database.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/world/world.h"
#include "game/content/game_content.h"
#include "game/events/game_state.h"
#include "packages/level_manager/level_set.h"

namespace game {
class GameManager;
class LevelController;
class LevelLoaderAsync;
class LevelSaveManager;
class LevelManagerDebugger;
class LocalNavMeshBuilder;
}  // namespace game
namespace plow {
class PlayerCommands;
}

namespace plow {

struct FeedbackServices;

struct MainSceneOptions {
    std::filesystem::path dataDir;  // where progress is kept; empty keeps it in memory
    bool headless = true;           // nobody presses the panels' buttons: outcomes move on at once
    int forceLevel = -1;            // >= 0: start at this index of the level set
    int faceTextureSize = 256;      // the snow face's render target (pixels per side)
    // Every navigation build requested in a frame is in place at the next frame's start, however
    // slow the machine: headless runs then play the same on every machine.
    bool navBuildsByNextFrame = true;
    // Nothing is drawn: a navigation build waits until a query needs it, and one overtaken by a
    // newer request first is skipped. Answers stay those of navBuildsByNextFrame; only the
    // plough's spray may read a mesh one build behind.
    bool navBuildsOnDemand = true;
    // The labels' font; when it cannot be read the labels use the built-in stroke font.
    std::filesystem::path fontFile = eng::kDefaultFontPath;
    // The game's sounds and sprites; null: the process's shared content (SharedGameContent()).
    const game::GameContent* content = nullptr;
    // Where the scene's world logs (its objects, its loads, its plays); null: the process's sink.
    // Plays on threads each hand their own, or one that is safe across threads.
    eng::log::LogSink* log = nullptr;
    // A release build run as a development one (--dev): the world's BuildInfo says so.
    bool development = false;
};

class MainScene {
  public:
    MainScene(std::vector<LevelData> levels, const MainSceneOptions& options);
    ~MainScene();
    MainScene(const MainScene&) = delete;
    MainScene& operator=(const MainScene&) = delete;

    eng::World& world() { return world_; }
    eng::AssetDatabase& assets() { return db_; }
    eng::Prefs& prefs() { return prefs_; }
    eng::Input& input() { return input_; }
    void set_input_feed(eng::InputFeed* feed) { frameInput_.set_feed(feed); }
    // What Escape and a controller's Start do. By default they press the pause button while it
    // is shown (opening or closing the pause menu); this replaces that.
    void set_pause_handler(std::function<void()> pause);
    // Drawing: the scene renderer builds each frame's list from the main camera; with a device
    // set (null for none) the world's render step draws it.
    eng::SceneRenderer& renderer() { return renderer_; }
    void set_render_device(eng::RenderDevice* device);

    // The shared assets by role.
    eng::Channel<>& OnLevelLoaded() { return *levelLoaded_; }
    eng::Channel<>& OnLevelWin() { return *levelWin_; }
    eng::Channel<>& OnLevelFail() { return *levelFail_; }
    game::GameStateVariable& GameState() { return *state_; }
    eng::Variable<int>& CurrentLevel() { return *currentLevel_; }
    eng::Variable<int>& LevelsPlayed() { return *levelsPlayed_; }

    const std::vector<LevelData>& levels() const { return levels_; }
    game::LevelManagerDebugger& issuer() { return *issuer_; }
    game::LevelLoaderAsync& loader() { return *loader_; }
    game::GameManager& gameManager() { return *gameManager_; }
    const SceneCameras& cameras() const { return cameras_; }
    // The interface's parts, for tests and drawing.
    const InterfaceParts& ui() const { return ui_; }
    eng::EventSystem& events() { return events_; }
    // The running level's controller, or null.
    game::LevelController* controller() const;

    // The game's registered content the scene plays and draws with; a front end creates its GL
    // device with content().shadings.
    const game::GameContent& content() const { return content_; }
    // Sound, haptics and the publisher hooks (see main_scene_feedback.cpp).
    FeedbackServices& feedback() { return *feedback_; }

    static constexpr float kFrameTime = 1.0f / 60.0f;
    // One frame of kFrameTime (or of dt) through the frame step on the scene's headless host; a
    // window or a page drives the world through its own step instead.
    void frame() { step_(); }
    void frame(float dt) { step_(dt); }

    // Generated parks, played outside the campaign, whose progress stays where it was
    // (start_menu.cpp). The label reads `label` and `number` (`label` alone for 0), the share
    // code shows under the charges; a win calls onWon, the win panel's Next calls onNext, and a
    // retry reloads the park. The start menu opened from the park has the focus on `entry`.
    enum class MenuEntry { Endless, Daily, Code };
    struct ParkPlay {
        std::string label;
        int number = 0;
        std::string code;
        std::string shareCode;  // the park's own code alone (traces name the park by it)
        MenuEntry entry = MenuEntry::Endless;
        std::function<void()> onWon, onNext;
    };
    void PlayPark(const LevelData& level, ParkPlay play);
    // Back to the campaign at its saved level.
    void PlayCampaign();
    bool PlayingPark() const { return park_.has_value(); }
    // The generated park on screen, or null.
    const ParkPlay* Park() const { return park_ ? &*park_ : nullptr; }
    // What the start menu's Endless, Daily park and Enter code buttons do; the menu closes first.
    struct MenuActions {
        std::function<void()> endless, daily;
        std::function<void(const std::string& code)> code;
    };
    void set_menu_actions(MenuActions actions) { menuActions_ = std::move(actions); }
    // The start menu over the park (time stands still while it is up), and the line under the
    // level label that says what a generated park is waiting for ("" hides it).
    void ShowStartMenu();
    void HideStartMenu();
    void SetParkStatus(const std::string& text);

  private:
    void ApplyCarClearance();
    void PlaceSelection();
    void CreateAssets();
    void CreateObjects(const MainSceneOptions& options);
    void Wire(const MainSceneOptions& options);
    void LoadInterfaceFont(const MainSceneOptions& options);
    void CreateInterface(const MainSceneOptions& options);
    void WireInterface(const MainSceneOptions& options);
    // The camera rig and the main camera under it, framing each level as it loads.
    void CreateCamera();
    void CreateFeedback(const MainSceneOptions& options);
    void CreateReporting(const MainSceneOptions& options);
    void CreateStartMenu();
    void WireParks();
    // The win panel's Next on a generated park, or after the campaign's last level.
    void NextAfterPark();
    // Lays out the top bar, the charges and the park's lines for the canvas's shape (wide: the
    // landscape layout; linesBeside: the lines down the left-hand side), each frame before the
    // overview is framed clear of them.
    void LayOutBars(eng::Vec2 canvas, bool wide, bool linesBeside);

    eng::World world_;
    eng::PhysicsSystem physics_{world_};
    // Its frame-start hook installs the builds requested in the previous frame, waiting for them
    // when the worker is not done, so headless runs play the same on every machine.
    eng::NavSystem nav_;
    eng::TweenSystem tweens_;
    eng::Graphics graphics_;
    eng::SceneRenderer renderer_{world_};
    eng::HeadlessHost host_{renderer_};
    eng::FrameStep step_{world_, renderer_, host_, {kFrameTime, 0, {}, false}};
    eng::VirtualCameraRegistry cameraRegistry_;
    SceneCameras cameras_;
    eng::Input input_;
    eng::FrameInput frameInput_{input_};
    PlayerCommands* commands_ = nullptr;
    eng::EventSystem events_{input_};
    eng::Prefs prefs_;
    eng::AssetDatabase db_;
    const game::GameContent& content_;
    std::vector<LevelData> levels_;
    LevelAssets levelAssets_;
    game::LevelSet* levelSet_ = nullptr;
    game::LevelControllerVariable* levelController_ = nullptr;  // the running level's

    eng::Channel<>* levelLoaded_ = nullptr;
    eng::Channel<>* levelWin_ = nullptr;
    eng::Channel<>* levelFail_ = nullptr;
    eng::Channel<>* levelRetry_ = nullptr;
    game::GameStateVariable* state_ = nullptr;
    eng::Variable<int>* currentLevel_ = nullptr;
    eng::Variable<int>* levelsPlayed_ = nullptr;

    game::GameManager* gameManager_ = nullptr;
    game::LevelLoaderAsync* loader_ = nullptr;
    game::LevelSaveManager* store_ = nullptr;
    game::LevelManagerDebugger* issuer_ = nullptr;
    InterfaceParts ui_;
    // With a player: the win's request for the next level waits (holdNextLoad_) and is kept in
    // pendingLoad_ until Next is pressed (-1: none waiting).
    bool holdNextLoad_ = false;
    int pendingLoad_ = -1;
    // The generated park on screen, if any, and its template (retries reload it).
    std::optional<ParkPlay> park_;
    eng::ObjectTemplate parkTemplate_;
    eng::Variable<int>* parkNumber_ = nullptr;
    MenuActions menuActions_;
    // The last campaign level was just won: its Next opens the start menu.
    bool menuAfterWin_ = false;

    // Last: its services outlive the objects that use them.
    std::unique_ptr<FeedbackServices> feedback_;
};

}  // namespace plow
