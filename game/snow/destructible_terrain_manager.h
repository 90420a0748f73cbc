#pragma once
// The dispatcher between clip shapes and snow fields: a plain object, one per world, that lives
// as long as its world. Fields register themselves as subjects while they exist; a clip shape
// hands itself to Clip, which passes it to every subject.
#include <vector>

#include "game/snow/clip_types.h"

namespace eng {
class World;
}

namespace game {

class RuntimeCircleClipper;

class DestructibleTerrainManager {
  public:
    DestructibleTerrainManager() = default;
    DestructibleTerrainManager(const DestructibleTerrainManager&) = delete;
    DestructibleTerrainManager& operator=(const DestructibleTerrainManager&) = delete;

    // The current world's (see eng::Registries), or `world`'s; created on first use.
    static DestructibleTerrainManager& Instance();
    static DestructibleTerrainManager& Instance(eng::World& world);

    // No duplicate check: a field built twice is listed twice until it is destroyed.
    void AddSubject(IDestructible* subject);
    // Removes the first occurrence.
    void RemoveSubject(IDestructible* subject);
    void AddClipper(RuntimeCircleClipper* clipper);
    void RemoveClipper(RuntimeCircleClipper* clipper);

    // Calls ExecuteClip on every subject, re-reading the count each step so a subject may
    // leave during the pass; empty entries are skipped.
    void Clip(IClip& shape, ClipType type);

    const std::vector<IDestructible*>& subjectList() const { return subjectList_; }
    const std::vector<RuntimeCircleClipper*>& circleClipper() const { return circleClipper_; }

  private:
    std::vector<IDestructible*>
        subjectList_;  // not owned: each field removes itself at destruction
    std::vector<RuntimeCircleClipper*> circleClipper_;
};

}  // namespace game
