/*
 * Filters collisions by the other object's tag, then fires the hit trigger and effect, skipping
 * whichever reference is unset.
 */
#include "game/parking/obstacle.h"

#include "engine/physics/collision.h"
#include "engine/scene/game_object.h"

namespace game {

void Obstacle::on_collision_enter(const eng::Collision& collision) {
    if (!collision.game_object || !collision.game_object->compare_tag(kPlayerTag)) return;
    if (anim) anim->set_trigger(kHitTrigger);
    if (collisionFX) collisionFX->play();
}

}  // namespace game
