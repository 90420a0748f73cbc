/*
 * Reads touches from the world's input service, looked up afresh on each call through input_of.
 */
#include "game/snow/touch_utility.h"

namespace game {
namespace {

const eng::Input* input_of(eng::World& world) {
    return world.services().get<eng::Input>();
}

}  // namespace

int TouchUtility::TouchCount(eng::World& world) {
    const eng::Input* input = input_of(world);
    return input ? input->touch_count() : 0;
}

eng::Touch TouchUtility::GetTouch(eng::World& world, int index) {
    const eng::Input* input = input_of(world);
    // The null test comes first because the range test already calls input.
    if (!input || index < 0 || index >= input->touch_count()) return {};
    return input->touch(index);
}

}  // namespace game
