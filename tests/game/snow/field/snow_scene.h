/*
 * Builds one world with its renderer, then creates snow fields from a template whose defaults a
 * test can override through a callable. A test constructs the scene, calls MakeTrunk, raises
 * startGameplay, and only then cuts the field and measures what is left. Each field is given
 * addresses of the scene's own variables and channels, so the scene has to outlive the objects in
 * its world.
 */
#pragma once
// A level-sized scene for the snow field: a world with a graphics service, the shared assets the
// field listens to and writes, a face renderer with its render target, and a field of 4 x 3
// blocks of 2 units whose clip-plane corner is (10, 20).
#include <memory>

#include "engine/render/graphics.h"
#include "engine/scene/scene.h"
#include "engine/shared/asset.h"
#include "engine/world/world.h"
#include "game/snow/destructible_terrain_manager.h"
#include "game/snow/destructible_trunk.h"
#include "game/snow/face_brush.h"
#include "tests/game/snow/field/polygon_clip.h"

namespace game::testing {

class SnowScene {
  public:
    SnowScene() {
        world.services().set<eng::Graphics>(&graphics);
        // The target has the same 4:3 shape as the default 8 x 6 field, which gives 64 / 8 = 48 /
        // 6 = 8 pixels per unit both ways.
        target = std::make_shared<eng::RenderTarget>(64, 48);
        eng::GameObject& r = world.scene().create("FaceRenderer");
        face = &r.add_component<DestructibleTrunkFaceRenderer>();
        face->renderTexture = target;
        face->brushMaterial = CreateFaceBrushMaterial();
    }
    // Members are destroyed in reverse order, so the channels and variables would go before the
    // world declared above them. Destroying the objects here, while every member is still alive,
    // keeps components from outliving what they point to.
    ~SnowScene() { world.scene().destroy_all(); }

    // Instantiates the field; configure runs on the component before its creation hooks.
    template <class F>
    DestructibleTrunk& MakeTrunk(F&& configure) {
        // The lambda captures by reference and runs inside instantiate, before this function
        // returns. The component's address gets out through trunkPtr, which the next MakeTrunk
        // call overwrites.
        eng::ObjectTemplate t{"Snow", [&](eng::GameObject& root) {
                                  root.transform().set_position({10.0f, 20.0f, 0.0f});
                                  eng::GameObject& parents =
                                      world.scene().create("Visuals", &root.transform());
                                  auto& trunk = root.add_component<DestructibleTrunk>();
                                  trunk.blockSize = 2.0f;
                                  trunk.resolutionX = 4;
                                  trunk.resolutionY = 3;
                                  trunk.depth = 1.0f;
                                  trunk.meshParents = &parents.transform();
                                  trunk.renderer = face;
                                  trunk.allowEngrave = &allowEngrave;
                                  trunk.OnLoamCleared = &loamCleared;
                                  trunk.OnStartGameplay = &startGameplay;
                                  trunk.faceMaterial = std::make_shared<eng::Material>();
                                  trunk.edgeMaterial = std::make_shared<eng::Material>();
                                  // Runs after the defaults so that a test's values win, such as a
                                  // 10 x 2 resolution in place of 4 x 3.
                                  configure(trunk);
                                  trunkPtr = &trunk;
                              }};
        world.scene().instantiate(t);
        return *trunkPtr;
    }
    DestructibleTrunk& MakeTrunk() {
        return MakeTrunk([](DestructibleTrunk&) {});
    }

    // Sums the net area over all blocks, holes subtracted. An uncut default field gives 12 blocks
    // * 4 = 48.
    double SnowArea(const DestructibleTrunk& trunk) const {
        double a = 0.0;
        for (const DestructibleBlock& b : trunk.grid.blocks) a += AreaOf(b.polygons);
        return a;
    }

    eng::World world;
    eng::Graphics graphics;
    eng::RenderTargetPtr target;
    DestructibleTrunkFaceRenderer* face = nullptr;
    eng::Variable<bool> allowEngrave{"allowEngrave", true};
    eng::Channel<> loamCleared{"OnLoamCleared"};
    eng::Channel<> startGameplay{"OnStartGameplay"};

  private:
    DestructibleTrunk* trunkPtr = nullptr;
};

// Returns a count rather than a yes or no, so a subject registered twice shows as 2.
inline std::size_t CountSubject(const IDestructible* s) {
    const auto& list = DestructibleTerrainManager::Instance().subjectList();
    return static_cast<std::size_t>(std::count(list.begin(), list.end(), s));
}

}  // namespace game::testing
