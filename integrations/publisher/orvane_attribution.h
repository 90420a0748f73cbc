#pragma once
// OrvaneAttribution: starts install attribution once per run and connects again each time the
// application returns to the foreground. One instance per run: a second one destroys its own
// object at creation. Attribution goes through the world's InstallAttribution service, which
// holds the key and the player's consent setting; without the service, a key or consent, no
// connection is made.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/sdk/install_attribution.h"

namespace game {

class OrvaneAttribution : public eng::Behaviour {
  public:
    // The live instance of the current world, or null.
    static OrvaneAttribution* instance() { return _instance().get(); }

    bool consentGiven = false;
    bool initialized = false;

    // The first connection, if not made yet.
    void Initialization();
    void AttributionConnect();

    void on_create() override;
    void on_start() override { Initialization(); }
    void on_pause(bool paused) override;

  private:
    static eng::Ref<OrvaneAttribution>& _instance();
    eng::InstallAttribution* sdk() const;
};

}  // namespace game
