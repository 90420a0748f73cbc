#include "game/flow/game_manager.h"

#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/shared/registries.h"
#include "engine/time/world.h"

namespace game {

eng::Ref<GameManager>& GameManager::_instance() {
    static const char key = 0;
    return eng::Registries::current().get<eng::Ref<GameManager>>(&key);
}

void GameManager::Awake() {
    if (_instance()) {
        scene().destroy(game_object());
        return;
    }
    _instance() = eng::Ref<GameManager>(this);
    if (auto* input = world().services().get<eng::Input>()) input->set_multi_touch_enabled(false);
    BaseGameManager::Awake();
}

void GameManager::LevelWin() {
    BaseGameManager::LevelWin();
    // The switch back to the overview camera after the first level belongs to the camera rig,
    // which arrives with the interface.
}

void GameManager::FollowCar() {
    if (!IsFirstLevel()) return;
    // The first level's camera follow belongs to the camera rig, which arrives with the interface.
}

}  // namespace game
