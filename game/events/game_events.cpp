/*
 * Keeps two notifications and the live game manager in the current world's registries, so each
 * accessor answers for whichever world is current when it is called.
 */
#include "game/events/game_events.h"

#include "engine/shared/registries.h"

namespace game {

namespace {

struct LiveFlow {
    eng::Ref<eng::Component> owner;
    GameFlow* flow = nullptr;
};

LiveFlow& live() {
    return eng::Registries::current().get<LiveFlow>();
}

}  // namespace

eng::Notification<>& ShovelBotStopNotification() {
    // The address of this static is the key that keeps this notification apart from others of the
    // same type.
    static const char key = 0;
    return eng::Registries::current().get<eng::Notification<>>(&key);
}

eng::Notification<>& CompleteLevelNotification() {
    static const char key = 0;
    return eng::Registries::current().get<eng::Notification<>>(&key);
}

GameFlow* LiveGameFlow() {
    LiveFlow& l = live();
    // The reference turns false once the owner is destroyed, so the raw flow pointer is not handed
    // out after that.
    return l.owner ? l.flow : nullptr;
}

void SetLiveGameFlow(eng::Component& owner, GameFlow& flow) {
    live() = LiveFlow{eng::Ref<eng::Component>(&owner), &flow};
}

}  // namespace game
