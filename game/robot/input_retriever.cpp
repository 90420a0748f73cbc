/*
 * Polls the joystick once per frame; an empty reference leaves the shared variable untouched.
 */
#include "game/robot/input_retriever.h"

namespace game {

void InputRetriever::on_frame() {
    eng::Joystick* stick = joystickTarget.get();
    if (!stick) return;
    eng::Vec2 d = stick->direction();
    if (eng::length(d) > kMinDeflection) direction->set(d);
}

}  // namespace game
