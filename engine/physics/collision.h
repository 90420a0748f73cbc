#pragma once
// What a component hears when its object's collider starts touching a solid collider.
#include "engine/core/math.h"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;

// Valid for the duration of the callback. Seen from the receiving object.
struct Collision {
    Collider* collider = nullptr;       // the other collider (never null in a callback)
    GameObject* game_object = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;     // the body the other collider moves with, or null
    Vec3 relative_velocity{0.0f};  // the other's velocity minus the receiver's, before the impact
    Vec3 point{0.0f};              // world contact point
    Vec3 normal{0.0f};             // unit, on the ground plane, from the other toward the receiver
};

}  // namespace eng
