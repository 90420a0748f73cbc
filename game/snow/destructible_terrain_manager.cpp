/*
 * Keeps the plain pointer lists of snow fields and clippers for each world and forwards a cut to
 * the fields in the order they were added. Owners must remove their own pointers before they die,
 * since nothing here frees or checks them.
 */
#include "game/snow/destructible_terrain_manager.h"

#include <algorithm>

#include "engine/shared/registries.h"
#include "engine/world/world.h"

namespace game {

DestructibleTerrainManager& DestructibleTerrainManager::Instance() {
    return eng::Registries::current().get<DestructibleTerrainManager>();
}

DestructibleTerrainManager& DestructibleTerrainManager::Instance(eng::World& world) {
    return world.registries().get<DestructibleTerrainManager>();
}

void DestructibleTerrainManager::AddSubject(IDestructible* subject) {
    subjectList_.push_back(subject);
}

void DestructibleTerrainManager::RemoveSubject(IDestructible* subject) {
    // Removing a pointer that is not listed does nothing, so a repeated removal is harmless.
    auto it = std::find(subjectList_.begin(), subjectList_.end(), subject);
    if (it != subjectList_.end()) subjectList_.erase(it);
}

void DestructibleTerrainManager::AddClipper(RuntimeCircleClipper* clipper) {
    circleClipper_.push_back(clipper);
}

void DestructibleTerrainManager::RemoveClipper(RuntimeCircleClipper* clipper) {
    auto it = std::find(circleClipper_.begin(), circleClipper_.end(), clipper);
    if (it != circleClipper_.end()) circleClipper_.erase(it);
}

void DestructibleTerrainManager::Clip(IClip& shape, ClipType type) {
    // Goes by index because ExecuteClip may change the list, which would invalidate iterators.
    for (std::size_t i = 0; i < subjectList_.size(); ++i)
        if (IDestructible* subject = subjectList_[i]) subject->ExecuteClip(shape, type);
}

}  // namespace game
