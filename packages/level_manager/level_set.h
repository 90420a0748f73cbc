#pragma once
// The shared-asset types of the level manager: the level set (object templates in play order),
// the skippable index list and the shared object variable that holds the level on screen.
#include "engine/scene/game_object.h"
#include "engine/scene/object_template.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"

namespace game {

using LevelSet = eng::ValueList<eng::ObjectTemplate>;
using IntList = eng::ValueList<int>;
using GameObjectVariable = eng::Variable<eng::Ref<eng::GameObject>>;

}  // namespace game
