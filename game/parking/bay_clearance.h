#pragma once
// A bay that reads clean clears the snow still lying inside its own rectangle: a pass that wiped
// most of the bay leaves it bare, so the car's way in follows from the clean state and a near
// miss costs nothing. The cut is one rectangle through the terrain manager (only while cutting is
// allowed, as every cut), with its own burst of spray, and it asks for a navigation rebuild at
// once so the next reachability query sees the bare bay. The level template binds Clear to the
// mask's clean event ahead of the slot's own clean report.
#include "engine/core/math.h"
#include "engine/render/particles.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/snow/rect_clip.h"

namespace game {

class BayClearance : public eng::Behaviour {
  public:
    // Width (across, the object's x) and length (along, its z) of the bay, centred on the object.
    eng::Vec2 size{3.0f, 5.5f};
    eng::Ref<eng::ParticleSystem> sprayFX;  // optional burst when the bay is cleared
    static constexpr int kSprayBurst = 24;

    void Clear();
    // The rectangle the last Clear cut (empty before the first).
    const RectClip& LastClip() const { return clip_; }

  private:
    RectClip clip_;
};

}  // namespace game
