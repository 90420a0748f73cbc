#pragma once
// The snow covering a level's car park: a rectangular grid of square blocks (TrunkGrid) whose
// remaining snow is cut by the clip shapes through the terrain manager. The walls of every block
// form one edge mesh, shown under "EdgeVisual" and marked as navigation geometry so the remaining
// snow shapes the cars' paths; the top of the snow is one quad under "FaceVisual" whose texture
// is the render target every cut is painted into.
//
// The field origin is this object's world position read as (x, y) in the clip plane (world z is
// not used); the visuals live in the local frame of meshParents, where a field integer point
// (X, Y) is drawn at (X / 100000, Y / 100000, 0) and walls reach to local z = depth. PlaceSnowField
// (snow_field_layout.h) derives both from one ground rectangle.
#include <cstdint>

#include "engine/core/mesh.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/shared/asset.h"
#include "game/snow/clip_types.h"
#include "game/snow/destructible_trunk_face_renderer.h"
#include "game/snow/trunk_grid.h"

namespace game {

class DestructibleTrunk : public eng::Behaviour, public IDestructible {
  public:
    DestructibleTrunk() = default;
    ~DestructibleTrunk() override;

    eng::MaterialPtr faceMaterial;
    eng::MaterialPtr edgeMaterial;
    // Optional: drawn on a child of the face with the face's quad and target ("FaceCover"), first
    // among opaque things, so that what whole snow hides is not shaded (shading::SnowCover).
    eng::MaterialPtr coverMaterial;
    float blockSize = 0.0f;         // edge of one block, world units; no default, must be > 0
    std::int32_t resolutionX = 10;  // block columns
    std::int32_t resolutionY = 10;  // block rows
    float depth = 1.0f;             // wall height along meshParents' local z
    eng::Vec3 offset{0.0f};         // local position of both visuals under meshParents
    eng::MeshPtr faceMesh;          // at build: the top quad
    eng::Ref<DestructibleTrunkFaceRenderer> renderer;
    eng::Variable<bool>* allowEngrave = nullptr;  // cuts apply only while it is true
    eng::Ref<eng::GameObject> faceVisual;         // at build
    eng::Ref<eng::GameObject> edgeVisual;         // at build
    eng::Ref<eng::Transform> meshParents;
    eng::Channel<>* OnLoamCleared = nullptr;  // raised once when no snow is left
    bool isVisible = true;                    // false: both visuals are deactivated after the build
    bool isCleared = false;  // OnLoamCleared has been raised; a rebuild does not reset it
    eng::Channel<>* OnStartGameplay = nullptr;  // each raise rebuilds the field

    // The blocks, their walls and the sizes derived at build (blockSizeScaled, width, height,
    // blocks, edgeMesh).
    TrunkGrid grid;
    // A fresh field of these settings built already (shared by every world of the level, never
    // written): a build copies it, walls and merged mesh included, instead of making them again.
    // Ignored when its sizes differ from the settings here.
    std::shared_ptr<const TrunkGrid> initialGrid;

    // Builds the field from scratch.
    void Init();
    // Destroys every child of parent, last child first.
    void CleanChild(eng::Transform* parent);
    // Creates the visuals and the blocks.
    void Initialize();
    void UpdateBlockBounds(std::int32_t x, std::int32_t y) { grid.UpdateBlockBounds(x, y); }
    // Merges the block walls into the edge mesh; raises OnLoamCleared the first time no block
    // has any wall left.
    void UpdateEdgeMesh();

    float blockBounds() const override { return blockSize * static_cast<float>(resolutionX); }
    // Cuts the field; nothing happens once destroyed, while allowEngrave is not true, or when
    // the clip's bounds lie wholly outside the grid.
    void ExecuteClip(IClip& clip, ClipType clipType) override;

    // The field origin in the clip plane.
    eng::Vec2 Origin() const;
    // Whether snow is left at the clip-plane point p.
    bool HasSnowAt(eng::Vec2 p) const { return grid.HasSnowAt(p, Origin()); }
    // Whether any live field of the current world has snow at the clip-plane point p.
    static bool SnowLiesAt(eng::Vec2 p);

    void on_create() override;
    void on_destroy() override;

  private:
    void LeaveTerrainManager();
    void ReportMissingWiring();
    bool reportedWiring_ = false;
};

}  // namespace game
