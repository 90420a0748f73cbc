/*
 * Cuts the bay's rectangle first and requests the navigation rebuild last, so the request follows
 * the cut.
 */
#include "game/parking/bay_clearance.h"

#include "engine/scene/transform.h"
#include "game/parking/local_nav_mesh_builder.h"
#include "game/snow/snow_field_layout.h"

namespace game {

void BayClearance::Clear() {
    const eng::Transform& t = transform();
    const eng::Vec3 p = t.position(), x = t.right(), z = t.forward();
    // Dropping the height shortens a tilted axis, hence the normalizing. Half extents are
    // expected: 3 by 5.5 becomes 1.5 by 2.75.
    clip_.Build(ToClipPlane(p), eng::normalized(eng::Vec2(x.x, x.z)),
                eng::normalized(eng::Vec2(z.x, z.z)), size * 0.5f);
    clip_.Clip();
    if (sprayFX) sprayFX->emit(kSprayBurst);
    LocalNavMeshBuilder::OnRequestNavMeshUpdate().raise();
}

}  // namespace game
