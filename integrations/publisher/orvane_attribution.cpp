/*
 * Claims the per-world instance slot at creation, reads the player's consent once at start, and
 * connects if it was given. Returning to the foreground reuses that stored answer.
 */
#include "integrations/publisher/orvane_attribution.h"

#include "engine/scene/scene.h"
#include "engine/shared/registries.h"
#include "engine/world/world.h"

namespace game {

eng::Ref<OrvaneAttribution>& OrvaneAttribution::_instance() {
    // Only the address matters: it is the unique key of this slot in the current registries.
    static const char key = 0;
    return eng::Registries::current().get<eng::Ref<OrvaneAttribution>>(&key);
}

eng::InstallAttribution* OrvaneAttribution::sdk() const {
    return world().services().get<eng::InstallAttribution>();
}

void OrvaneAttribution::on_create() {
    if (_instance()) {
        scene().destroy(game_object());
        return;
    }
    _instance() = eng::Ref<OrvaneAttribution>(this);
}

void OrvaneAttribution::Initialization() {
    if (initialized) return;
    initialized = true;
    // Consent is the player's setting, not assumed.
    eng::InstallAttribution* s = sdk();
    consentGiven = s && s->consent();
    if (consentGiven) AttributionConnect();
}

void OrvaneAttribution::on_pause(bool paused) {
    // consentGiven is false until Initialization has run, so an earlier resume connects nothing.
    if (!paused && consentGiven) AttributionConnect();
}

void OrvaneAttribution::AttributionConnect() {
    if (eng::InstallAttribution* s = sdk()) s->connect();
}

}  // namespace game
