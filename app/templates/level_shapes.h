#pragma once
// What a level's objects show, stand on and start from, worked out from its LevelData alone: the
// meshes of the ground, the bays, the obstacles and the props, each bay's starting mask and its
// snow, and the snow field as its build leaves it. Made once per level per process and shared,
// read-only, by every world built from that level on any thread (the solution search builds a
// world for every candidate play; a repeated run loads each level again).
//
// Nothing a world does writes into them. The meshes are never rewritten during play (the arrow's
// stretched body and the snow walls, which are, are each world's own). A bay's working mask shares
// the starting mask's pixels until its first wipe, when it takes its own copy (Texture copies on
// write). The snow field copies the grid at each build and cuts its copy.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/templates/level_data.h"
#include "engine/core/mesh.h"
#include "engine/render/texture.h"
#include "game/snow/trunk_grid.h"

namespace plow {

struct BayShapes {
    eng::MeshPtr paint;    // the painted bay, its uv over the mask
    eng::MeshPtr ground;   // the ground the mask's ray reads: one cut radius beyond the bay
    eng::MeshPtr outline;  // lying on the snow, with the car's colour
    eng::MeshPtr hint;     // the mark and paint over the snow
    eng::MeshPtr car;      // the bay's car
    // Full snow (BayMask): one mask for every bay of its size while any level holds it.
    eng::TexturePtr mask;
    float maskSnow = 0.0f;  // the mask's snow, as game::Dirt sums it
};

struct ObstacleShapes {
    eng::MeshPtr body;    // the box the cars drive around (navigation source)
    eng::MeshPtr visual;  // what shows
};

struct LevelShapes {
    eng::MeshPtr groundQuad;  // the car park's surface (navigation source)
    eng::MeshPtr groundVisual, surroundings;
    std::vector<BayShapes> bays;  // one per slot
    std::vector<ObstacleShapes> obstacles;
    eng::MeshPtr battery, glow;
    eng::MeshPtr booth, barrierArm;  // null without a toll booth
    eng::MeshPtr shovelbot, snowplow, aimRing, aimHead;
    // The snow field as a fresh build leaves it (blocks, walls and their merged mesh); null when
    // the level's snow settings cannot be built.
    std::shared_ptr<const game::TrunkGrid> snow;

    // Roughly what it keeps in memory, the masks left out: bays of one size share one.
    std::size_t bytes() const;
};

// Builds the level's shapes afresh.
std::shared_ptr<const LevelShapes> MakeLevelShapes(const LevelData& level);

// The name the process's store keeps a level's shapes under: every field of the level but its
// names and its solution, bit for bit, so two levels share shapes only when they would build the
// same ones.
std::string LevelShapesKey(const LevelData& level);

// The level's shapes from the process's store (made and kept there the first time); the store
// keeps at most kMaxSharedShapesBytes and lets the oldest level go first (a world holding its
// shapes keeps them alive). With eng::set_asset_sharing(false) every call makes its own.
inline constexpr std::size_t kMaxSharedShapesBytes = std::size_t{64} << 20;
std::shared_ptr<const LevelShapes> SharedLevelShapes(const LevelData& level,
                                                     const std::string& key);
std::shared_ptr<const LevelShapes> SharedLevelShapes(const LevelData& level);
// Levels kept in the store now, and their bytes (for tests and benchmarks).
std::size_t SharedLevelShapesCount();
std::size_t SharedLevelShapesBytes();

}  // namespace plow
