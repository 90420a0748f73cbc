/*
 * Builds a snow field each time the start channel is raised and applies cuts to it. Init removes
 * the old visuals, registers the field and checks its sizes; Initialize then makes the face and
 * wall objects and either copies a prebuilt grid or makes a new one. A cut changes the grid first,
 * then the merged walls, then the face texture, so that what is drawn follows the blocks. The
 * field stays in its world's terrain manager until it is destroyed.
 */
#include "game/snow/destructible_trunk.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "game/snow/destructible_terrain_manager.h"

namespace game {
namespace {

// The face sits this far along meshParents' local y from the walls.
constexpr eng::Vec3 kFaceShift(0.0f, -0.13f, 0.0f);

eng::MeshPtr make_face_quad(float width, float height) {
    auto m = std::make_shared<eng::Mesh>();
    // Corners run lower left, upper left, upper right, lower right. The two triangles share the
    // diagonal 1-3 and, by the right-hand rule, face -z like the normals. The texture coordinates
    // span 0 to 1, so the target covers the field exactly once.
    m->vertices = {{0, 0, 0}, {0, height, 0}, {width, height, 0}, {width, 0, 0}};
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->normals.assign(4, eng::Vec3(0, 0, -1));
    m->triangles = {0, 1, 3, 3, 1, 2};
    m->mark_changed();
    return m;
}

}  // namespace

DestructibleTrunk::~DestructibleTrunk() {
    // Finds nothing left to remove if on_destroy has already run.
    LeaveTerrainManager();
}

void DestructibleTrunk::on_create() {
    if (OnStartGameplay) OnStartGameplay->add_listener<&DestructibleTrunk::Init>(this);
}

void DestructibleTrunk::on_destroy() {
    LeaveTerrainManager();
    if (OnStartGameplay) OnStartGameplay->remove_listener<&DestructibleTrunk::Init>(this);
}

void DestructibleTrunk::LeaveTerrainManager() {
    // Every build adds the field once more; all of those entries go, so the manager never keeps
    // a pointer to a field that no longer exists.
    auto& manager = DestructibleTerrainManager::Instance(world());
    // A reference to the manager's live list, so each pass of the loop searches what is left after
    // the last removal. The cast matters: the list holds IDestructible pointers, and that base may
    // lie at another address than the object itself.
    const auto& list = manager.subjectList();
    while (std::find(list.begin(), list.end(), static_cast<IDestructible*>(this)) != list.end())
        manager.RemoveSubject(this);
}

void DestructibleTrunk::ReportMissingWiring() {
    // The flag is set only once something was missing, so a build with complete wiring does not
    // use up the single report.
    if (reportedWiring_) return;
    std::string missing;
    if (!meshParents) missing += " meshParents";
    if (!allowEngrave) missing += " allowEngrave";
    if (!OnLoamCleared) missing += " OnLoamCleared";
    if (!renderer) missing += " renderer";
    if (missing.empty()) return;
    reportedWiring_ = true;
    eng::log::error("DestructibleTrunk " + game_object().name() +
                    ": missing references:" + missing);
}

eng::Vec2 DestructibleTrunk::Origin() const {
    const eng::Vec3 p = transform().position();
    return {p.x, p.y};
}

void DestructibleTrunk::CleanChild(eng::Transform* parent) {
    if (!parent) return;
    // Works on a copy, so destroying children cannot disturb the iteration; the alive test skips
    // those already destroyed.
    const std::vector<eng::Transform*> children = parent->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->alive()) scene().destroy((*it)->game_object());
}

void DestructibleTrunk::Init() {
    ReportMissingWiring();
    CleanChild(meshParents.get());
    // Happens before the size check, so a field with bad settings is registered too, and once more
    // for each build.
    DestructibleTerrainManager::Instance(world()).AddSubject(this);
    if (auto valid = TrunkGrid::Validate(blockSize, resolutionX, resolutionY, depth); !valid) {
        // A field that cannot be built has no blocks, so every later cut finds nothing to do.
        eng::log::error("DestructibleTrunk " + game_object().name() + ": " +
                        valid.error().message());
        grid = TrunkGrid();
        return;
    }
    Initialize();
}

void DestructibleTrunk::Initialize() {
    eng::Scene& s = scene();
    const float width = static_cast<float>(resolutionX) * blockSize;
    const float height = static_cast<float>(resolutionY) * blockSize;

    eng::GameObject& face = s.create("FaceVisual", meshParents.get());
    faceVisual = &face;
    // The cover below uses this same quad, so the two surfaces coincide.
    faceMesh = make_face_quad(width, height);
    face.add_component<eng::MeshHolder>(faceMesh);
    auto& faceRenderer = face.add_component<eng::MeshRenderer>(faceMaterial);
    faceRenderer.receive_shadows = false;
    if (renderer) {
        // Fetching the target also clears it, so a new build never shows an old level's cuts.
        eng::RenderTargetPtr faceTexture = renderer->GetRenderTexture();
        if (const eng::MaterialPtr& own = faceRenderer.material())
            own->set_texture("_MainTex", faceTexture);
    }
    faceRenderer.cast_shadows = false;
    if (coverMaterial) {
        eng::GameObject& cover = s.create("FaceCover", &face.transform());
        cover.add_component<eng::MeshHolder>(faceMesh);
        auto& coverRenderer = cover.add_component<eng::MeshRenderer>(coverMaterial);
        coverRenderer.cast_shadows = false;
        coverRenderer.receive_shadows = false;
        // Must come after the face has its texture, because the cover takes it from the face's
        // material.
        if (const eng::MaterialPtr& own = coverRenderer.material(); own && faceRenderer.material())
            own->set_texture("_MainTex", faceRenderer.material()->get_texture("_MainTex"));
    }

    eng::GameObject& edge = s.create("EdgeVisual", meshParents.get());
    edgeVisual = &edge;
    // The prebuilt grid is used only if it has an edge mesh and all four sizes match exactly; a
    // block size of 0.5 against 0.25, say, leads to a full build instead.
    const TrunkGrid* fresh = initialGrid.get();
    if (fresh && fresh->edgeMesh && fresh->blockSize == blockSize &&
        fresh->resolutionX == resolutionX && fresh->resolutionY == resolutionY &&
        fresh->depth == depth) {
        grid = *fresh;
        // The assignment above copied only the pointer to the edge mesh. Without this deep copy,
        // cuts here would write into the mesh that other worlds share.
        grid.edgeMesh = std::make_shared<eng::Mesh>(*fresh->edgeMesh);
        // The block bounds a build leaves behind for the outline simplifier: its last block's.
        grid.UpdateBlockBounds(resolutionX - 1, resolutionY - 1);
    } else {
        grid.edgeMesh = std::make_shared<eng::Mesh>();
        grid.Initialize(blockSize, resolutionX, resolutionY, depth);
    }
    edge.add_component<eng::MeshHolder>(grid.edgeMesh);
    auto& edgeRenderer = edge.add_component<eng::MeshRenderer>(edgeMaterial);
    edgeRenderer.cast_shadows = false;
    edge.add_component<eng::NavMeshSource>();
    // Runs the cleared check as well, so a grid built without walls raises OnLoamCleared during
    // the build.
    UpdateEdgeMesh();

    if (!isVisible) {
        edge.set_active(false);
        face.set_active(false);
    }
    // The face gets the extra shift and the walls do not; with a zero offset the face lies at y =
    // -0.13 and the walls at 0.
    edge.transform().set_local_position(offset);
    face.transform().set_local_position(offset + kFaceShift);
}

void DestructibleTrunk::UpdateEdgeMesh() {
    // The flag is set before the raise, so a listener that causes another update cannot raise the
    // channel a second time.
    if (!isCleared && grid.VertexCount() == 0) {
        isCleared = true;
        if (OnLoamCleared) OnLoamCleared->raise();
    }
    grid.UpdateEdgeMesh();
}

void DestructibleTrunk::ExecuteClip(IClip& clip, ClipType clipType) {
    // A missing allowEngrave counts as not allowed, so an unwired field is never cut.
    if (!alive() || !allowEngrave || !allowEngrave->get()) return;
    const eng::Vec2 origin = Origin();
    // When the grid reports false, the walls are not merged again and nothing is painted.
    if (!grid.ExecuteClip(clip, clipType, origin)) return;
    UpdateEdgeMesh();
    if (renderer)
        renderer->DrawBrushInTrunkSpace(clip.GetMesh(), origin, {grid.width, grid.height},
                                        clipType);
}

// Stops at the first live field with snow at p. The cast passes over null entries and other kinds
// of subject, and an empty list gives false.
bool DestructibleTrunk::SnowLiesAt(eng::Vec2 p) {
    for (IDestructible* subject : DestructibleTerrainManager::Instance().subjectList())
        if (auto* field = dynamic_cast<DestructibleTrunk*>(subject))
            if (field->alive() && field->HasSnowAt(p)) return true;
    return false;
}

}  // namespace game
