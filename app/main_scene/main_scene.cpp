#include "app/main_scene/main_scene.h"

#include "app/main_scene/feedback_services.h"
#include "app/main_scene/player_commands.h"
#include "common/motion/motion_helpers.h"
#include "engine/prefs/motion_settings.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/keyboard_gamepad_aim.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/parking/local_nav_mesh_builder.h"
#include "game/robot/input_retriever.h"
#include "game/robot/selection_manager.h"
#include "game/snow/destructible_trunk_face_renderer.h"
#include "game/snow/face_brush.h"
#include "packages/level_manager/level_loader_async.h"
#include "packages/level_manager/level_manager_debugger.h"
#include "packages/level_manager/level_save_manager.h"
#include "packages/ui/pause_manger_behaviour.h"
#include "packages/ui/small_behaviours.h"

namespace plow {

using eng::Channel;
using eng::GameObject;
using eng::Variable;

namespace {
eng::WorldOptions WorldFor(const MainSceneOptions& options) {
    eng::WorldOptions w;
    w.log = options.log;
    w.build.forced_development = options.development;
    return w;
}
}  // namespace

MainScene::MainScene(std::vector<LevelData> levels, const MainSceneOptions& options)
    : world_(WorldFor(options)),
      prefs_(options.dataDir),
      content_(options.content ? *options.content : game::SharedGameContent()),
      levels_(std::move(levels)) {
    prefs_.load();
    nav_.attach_to(world_);
    nav_.set_wait_at_frame_start(options.navBuildsByNextFrame);
    nav_.set_build_on_demand(options.navBuildsOnDemand);
    ApplyCarClearance();
    world_.set_tweens(&tweens_);
    world_.services().set(&tweens_);
    world_.services().set(&graphics_);
    world_.services().set(&renderer_);
    world_.services().set(&cameraRegistry_);
    world_.services().set(&input_);
    world_.services().set(&events_);
    world_.services().set(&prefs_);
    world_.set_input(&frameInput_);
    input_.set_screen_size({kScreenWidth, kScreenHeight});
    CreateAssets();
    CreateCamera();  // before the game manager, which is handed its cameras
    CreateObjects(options);
    CreateInterface(options);
    CreateFeedback(options);
    CreateReporting(options);
    Wire(options);
    WireParks();
}

MainScene::~MainScene() {
    world_.scene().destroy_all();
    nav_.detach_from(world_);
    world_.set_tweens(nullptr);
    world_.set_input(nullptr);
    world_.set_renderer(nullptr);
}

void MainScene::set_render_device(eng::RenderDevice* device) {
    renderer_.set_device(device);
    world_.set_renderer(device ? &renderer_ : nullptr);
}

// The cars' clearance from snow walls is the level format's one setting; the bays' masks are
// sized from the same number, so a bay that reads clean is reachable at its entry point.
void MainScene::ApplyCarClearance() {
    eng::NavBuildSettings car = nav_.build_settings(0);
    car.agent_radius = kCarClearance;
    nav_.set_build_settings(car);
}

game::LevelController* MainScene::controller() const {
    return levelController_->get().get();
}

void MainScene::CreateAssets() {
    levelLoaded_ = db_.get_or_create<Channel<>>("OnLevelLoaded");
    levelWin_ = db_.get_or_create<Channel<>>("OnLevelWin");
    levelFail_ = db_.get_or_create<Channel<>>("OnLevelFail");
    levelRetry_ = db_.get_or_create<Channel<>>("OnLevelRetry");
    state_ = db_.get_or_create<game::GameStateVariable>("GameState");
    state_->changed = db_.get_or_create<game::OnChangeGameStateEvent>("OnChangeGameState");
    state_->pair = db_.get_or_create<game::ChangeGameStatePairEvent>("GameStatePair");
    currentLevel_ = db_.get_or_create<Variable<int>>("currentLevel");
    levelsPlayed_ = db_.get_or_create<Variable<int>>("levelsPlayed");

    levelController_ = db_.get_or_create<game::LevelControllerVariable>("levelController");
    LevelAssets& a = levelAssets_;
    a.levelController = levelController_;
    a.OnStartGameplay = db_.get_or_create<Channel<>>("OnGameplayStart");
    a.OnLevelLose = levelFail_;
    a.OnBeginCut = db_.get_or_create<Channel<>>("OnBeginCut");
    a.OnLoamCleared = db_.get_or_create<Channel<>>("OnLoamCleared");
    a.OnRobotHardHit = db_.get_or_create<Channel<>>("OnRobotHardHit");
    a.AllowCut = db_.get_or_create<Variable<bool>>("AllowCut");
    a.cutPosition = db_.get_or_create<Variable<eng::Vec3>>("cutPosition");
    a.AimDirection = db_.get_or_create<Variable<eng::Vec2>>("AimDirection");
    a.maxAccumulatedForce =
        db_.get_or_create<Variable<float>>("maxAccumulatedForce", kRobotLaunchSpeed);
    a.cutDiameter = db_.get_or_create<Variable<float>>("cutDiameter", kRobotCutDiameter);
    a.snowBrush = MakeSnowBrush();
    a.look = MakeLevelLook();
    a.aimMaterial = a.look.aim;
    a.faceMaterial = a.look.snowFace;
    a.edgeMaterial = a.look.snowWall;
    a.slotMaterial = a.look.slot;
    a.deltaTransparencyTrajectory =
        db_.get_or_create<Variable<float>>("deltaTransparencyTrajectory", 0.08f);
    a.maxTransparencyTrajectory =
        db_.get_or_create<Variable<float>>("maxTransparencyTrajectory", 0.25f);
    a.dotRadiusTrajectory = db_.get_or_create<Variable<float>>("dotRadiusTrajectory", 0.65f);

    levelSet_ = db_.get_or_create<game::LevelSet>("LevelSet");
}

void MainScene::CreateObjects(const MainSceneOptions& options) {
    eng::Scene& scene = world_.scene();
    // The snow face is painted headless too (tests read it); its size is a run setting.
    GameObject& faceObject = scene.create("SnowFaceRenderer");
    auto& face = faceObject.add_component<game::DestructibleTrunkFaceRenderer>();
    face.renderTexture =
        std::make_shared<game::FaceTarget>(options.faceTextureSize, options.faceTextureSize);
    face.brushMaterial = game::CreateFaceBrushMaterial();
    face.faceMaterial = levelAssets_.faceMaterial;
    levelAssets_.faceRenderer = &face;

    LoadInterfaceFont(options);  // the slot labels in the level templates use it too
    for (const LevelData& l : levels_) levelSet_->Add(LevelTemplate(l, levelAssets_));

    GameObject& joystickObject = scene.create("Joystick");
    auto& joystick = joystickObject.add_component<eng::Joystick>();
    joystick.mode = eng::JoystickMode::Floating;
    auto& reader = joystickObject.add_component<game::InputRetriever>();
    reader.joystickTarget = &joystick;
    reader.direction = levelAssets_.AimDirection;
    joystickObject.add_component<eng::KeyboardGamepadAim>().joystick = &joystick;
    commands_ = &scene.create("PlayerCommands").add_component<PlayerCommands>();
    commands_->gameState = state_;

    PlaceSelection();
    scene.create("NavMeshBuilder").add_component<game::LocalNavMeshBuilder>();

    // Built as templates so every field is in place before the creation hooks run.
    eng::ObjectTemplate manager{"GameManager", [&](GameObject& root) {
                                    auto& gm = root.add_component<game::GameManager>();
                                    gm.OnGameplayStart = levelAssets_.OnStartGameplay;
                                    gm.OnLevelWin = levelWin_;
                                    gm.OnLevelFail = levelFail_;
                                    gm.OnLevelRetry = levelRetry_;
                                    gm.TrackLevelProgressionFail =
                                        db_.get_or_create<Channel<>>("TrackLevelProgressionFail");
                                    gm.TrackLevelProgressionStarted = db_.get_or_create<Channel<>>(
                                        "TrackLevelProgressionStarted");
                                    gm.onChangeGameStateEvent = state_->changed;
                                    gm.gameStateVariable = state_;
                                    gm.shouldShowLosePanel = true;
                                    // The level number shown to the player: 1 on the first level.
                                    gm.currentLevel = levelsPlayed_;
                                    gm.vcam = cameras_.overview;
                                    gm.shovelBotVcam = cameras_.closeUp;
                                    gm.centerPoint = cameras_.centre;
                                    gameManager_ = &gm;
                                }};
    scene.instantiate(manager);
    gameManager_->CheckWiring();

    eng::ObjectTemplate levelManager{
        "LevelManager", [&](GameObject& root) {
            auto& issuer = root.add_component<game::LevelManagerDebugger>();
            issuer.levelSet = levelSet_;
            issuer.currentLevel = eng::ValueRef<int>(currentLevel_);
            issuer.requestLevel = db_.get_or_create<Channel<int>>("requestLevel");
            issuer.unlockedNewLevel = db_.get_or_create<Channel<>>("unlockedNewLevel");
            issuer.skippableLevelsIndex = db_.get_or_create<game::IntList>("skippableLevels");
            issuer.forceLevel = options.forceLevel >= 0;
            issuer.forceLevelIndex = options.forceLevel;
            issuer.levelsPlayed = levelsPlayed_;
            GameObject& child = scene.create("LevelLoader", &root.transform());
            auto& store = child.add_component<game::LevelSaveManager>();
            store.levelSet = levelSet_;
            store.currentLevel = currentLevel_;
            store.levelsPlayed = levelsPlayed_;
            store.dataLoaded = db_.get_or_create<Channel<int>>("dataLoaded");
            store.prefs = &prefs_;
            auto& loader = child.add_component<game::LevelLoaderAsync>();
            loader.onLevelLoaded = levelLoaded_;
            loader.currentLevelObject =
                db_.get_or_create<game::GameObjectVariable>("currentLevelObject");
            loader.waitSignalBeforeLoad = false;
            issuer_ = &issuer;
            store_ = &store;
            loader_ = &loader;
        }};
    scene.instantiate(levelManager);
}

// Pressing the robot selects it (its charge look plays); the ray sees only the robot's layer.
void MainScene::PlaceSelection() {
    auto& selection =
        world_.scene().create("SelectionManager").add_component<game::SelectionManager>();
    selection.currentGameState = state_;
    selection.selectionLayer = 1u << kRobotLayer;
}

// The rig that carries the rendering camera; its brain poses it from the virtual cameras.
void MainScene::CreateCamera() {
    eng::Scene& scene = world_.scene();
    GameObject& rig = scene.create("CameraRig");
    GameObject& cameraObject = scene.create("MainCamera", &rig.transform());
    cameraObject.set_tag(eng::Camera::kMainCameraTag);
    auto& camera = cameraObject.add_component<eng::Camera>();
    camera.pixel_size = {kScreenWidth, kScreenHeight};
    camera.near_clip = 1.0f;
    camera.far_clip = 400.0f;
    cameras_ = CreateSceneCameras(scene, rig);
    // A hard hit shakes the camera, not the rig: the brain poses the rig every late frame.
    auto& shake = cameraObject.add_component<game::CameraShake>();
    shake.shakeDuration = 0.25f;
    shake.shakeStrenght = {0.35f, 0.2f, 0.35f};
    shake.vibrato = 18;
    shake.reducedMotion = [this] { return eng::motion::reduced_motion(&prefs_); };
    eng::Ref<game::CameraShake> shaker(&shake);
    levelAssets_.OnRobotHardHit->add_listener(this, "CameraShake", [shaker] {
        if (shaker) shaker->Shake();
    });
}

// Every connection between a channel and an operation that no code makes on its own.
void MainScene::Wire(const MainSceneOptions& options) {
    auto* requestLevel = db_.find<Channel<int>>("requestLevel");
    auto* dataLoaded = db_.find<Channel<int>>("dataLoaded");
    auto* unlocked = db_.find<Channel<>>("unlockedNewLevel");
    game::LevelSaveManager* store = store_;
    game::LevelLoaderAsync* loader = loader_;
    game::LevelManagerDebugger* issuer = issuer_;
    game::GameManager* gm = gameManager_;

    requestLevel->add_listener(this, "UpdateProgress", [store](int) { store->UpdateProgress(); });
    // After a win with a player, the saved next level waits for the Next button.
    dataLoaded->add_listener(this, "StartLoadingLevel", [this, loader](int i) {
        // Only the win's own request waits; any later one (a reload) loads at once.
        if (holdNextLoad_) {
            holdNextLoad_ = false;
            pendingLoad_ = i;
            return;
        }
        pendingLoad_ = -1;
        loader->StartLoadingLevel(i);
    });
    // The interface hears of the win (and holds the next load) before the request below; a
    // completion report registered here, before it, still names the level won.
    WireInterface(options);
    unlocked->add_listener(this, "UpdatePlayerTotalLevel",
                           [store] { store->UpdatePlayerTotalLevel(); });
    // The overview frames the new park before gameplay starts on it.
    levelLoaded_->add_listener(this, "FrameLevel", [this] {
        if (game::LevelController* c = controller()) FrameLevel(cameras_, *c);
    });
    levelLoaded_->add_listener(this, "OnLevelLoaded", [gm] { gm->OnLevelLoaded(); });
    // The progress is on disk before anyone else hears of the win.
    // A generated park's win is its own: the campaign's progress does not move.
    levelWin_->add_listener(this, "NextLevelRaise", [this, issuer] {
        if (park_) {
            if (park_->onWon) park_->onWon();
            return;
        }
        menuAfterWin_ = currentLevel_->get() + 1 >= static_cast<int>(levels_.size());
        issuer->NextLevelRaise();
    });
    levelRetry_->add_listener(this, "ReloadLevelRaise", [this, issuer, loader] {
        if (park_)
            loader->LoadTemplate(parkTemplate_);
        else
            issuer->ReloadLevelRaise();
    });
    levelFail_->add_listener(this, "OnFailEventRaised", [gm] { gm->OnFailEventRaised(); });
    levelRetry_->add_listener(this, "OnRetryEventRaised", [gm] { gm->OnRetryEventRaised(); });
    // R is the reload button (the pause panel closes and time runs again before the level manager
    // reloads); Escape and Start are the pause button while it is shown. Over the start menu
    // neither acts (the pause panel would open unseen under it, a reload would run the level
    // behind it); on the code keypad Escape, Start and the east button go back to the menu, as
    // its Back does.
    GameObject* menu = ui_.startMenu;
    GameObject* keypad = ui_.codePanel;
    auto overMenu = [menu, keypad] { return menu->active_self() || keypad->active_self(); };
    auto keypadBack = [keypad] {
        if (!keypad->active_self()) return false;
        keypad->set_active(false);
        return true;
    };
    game::UIPauseMenuReload* reload = ui_.reload;
    commands_->retry = [reload, overMenu] {
        if (!overMenu()) reload->Reload();
    };
    eng::Button* pauseButton = ui_.pauseButton;
    game::PauseMangerBehaviour* pause = ui_.pause;
    commands_->pause = [pauseButton, pause, overMenu, keypadBack] {
        if (keypadBack() || overMenu()) return;
        if (pauseButton->game_object().active_in_hierarchy()) pause->ClickedPauseButton();
    };
    eng::Variable<bool>* pauseOpen = ui_.isPauseOpen;
    commands_->back = [pause, pauseOpen, keypadBack] {
        if (keypadBack()) return;
        if (pauseOpen->get()) pause->ClickedPauseButton();
    };
    if (options.headless) {
        // Nobody to press retry: retry at once.
        levelFail_->add_listener(this, "LevelRetry", [gm] { gm->LevelRetry(); });
    }
}

void MainScene::set_pause_handler(std::function<void()> pause) {
    commands_->pause = std::move(pause);
}

}  // namespace plow
