#pragma once
// Drawing as an engine service: each frame (the world's render step) the scene renderer builds
// the DrawList seen from the main camera (the first enabled Camera on an active object tagged
// "MainCamera") out of every enabled renderer component on an active object, and hands it to its
// device. Without a device it draws nothing, but build() still fills the list for tests.
//
// Lines and particles become camera-facing ribbons and quads in the list's vertex stream;
// particles sharing a material are drawn as one item, as are all the soft shadow blobs under
// opaque meshes that cast shadows. Without a main camera only the overlay is drawn.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/render_device.h"
#include "engine/scene/ref.h"
#include "engine/time/services.h"

namespace eng {

class Camera;
class GameObject;
class ParticleSystem;
class RendererComponent;
class World;

// The frame's light: one sun and a sky.
struct SceneLighting {
    Vec3 light_direction{-0.45f, 0.80f, 0.40f};  // toward the sun (normalised on use)
    Color light_color{0.80f, 0.77f, 0.70f};
    Color sky_ambient{0.44f, 0.49f, 0.58f};
    Color ground_ambient{0.26f, 0.27f, 0.31f};
    Color clear{0.62f, 0.70f, 0.80f};
    float shadow_opacity = 0.42f;
};

// What renderer components submit into; valid only during SceneRenderer::build.
class DrawListBuilder {
  public:
    const DrawList& list() const { return list_; }
    // A mesh through model (world items are dropped when there is no camera).
    void add_mesh(RendererComponent& source, const MeshPtr& mesh, const Mat4& model,
                  const MaterialPtr& material);
    // count world-space vertices (triangles) to fill at once; centre sorts the item. A null
    // material is the scene renderer's line material; a texture, when given, is drawn in place
    // of the material's "_MainTex".
    std::span<Vertex> add_vertices(RendererComponent& source, std::size_t count,
                                   const MaterialPtr& material, Vec3 centre,
                                   const TexturePtr& texture = nullptr);
    // count screen-space vertices (pixels, origin bottom-left, y up) in the overlay. A null
    // material is the scene renderer's overlay material; texture as for add_vertices.
    std::span<Vertex> add_overlay(RendererComponent& source, std::size_t count,
                                  const MaterialPtr& material, int order,
                                  const TexturePtr& texture = nullptr);
    // Drawn at the end of the build, one item per particle material.
    void add_particles(ParticleSystem& system);
    // A soft blob on the ground under the footprint corners (world space, any height).
    void add_shadow(const Vec3 (&corners)[4], float height);

  private:
    friend class SceneRenderer;
    DrawListBuilder(DrawList& list, const SceneLighting& lighting)
        : list_(list), lighting_(lighting) {}
    DrawItem& push(RendererComponent& source, DrawQueue queue, const MaterialPtr& material);
    void finish(const MaterialPtr& particle_default, const MaterialPtr& shadow_material);

    DrawList& list_;
    const SceneLighting& lighting_;
    std::uint32_t sequence_ = 0;
    std::vector<ParticleSystem*>* particles_ = nullptr;
    std::vector<Vec3>* shadows_ = nullptr;  // four corners a blob
    MaterialPtr line_default_, overlay_default_;
};

class SceneRenderer final : public Renderer {
  public:
    explicit SceneRenderer(World& world);
    ~SceneRenderer() override;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Null: lists are built only by explicit build() calls.
    void set_device(RenderDevice* device) { device_ = device; }
    RenderDevice* device() const { return device_; }
    // The drawable size in pixels and the window size in points (what input positions are
    // measured in; the main camera's pixel_size is kept equal to it).
    void set_screen(Vec2 drawable, Vec2 points);
    Vec2 viewport() const { return viewport_; }
    Vec2 points() const { return points_; }

    SceneLighting lighting;
    // Used by renderers that have no material of their own.
    MaterialPtr default_line_material;
    MaterialPtr default_particle_material;
    MaterialPtr default_overlay_material;
    MaterialPtr shadow_material;

    // Builds the list and, with a device, draws it.
    void render() override;
    // Builds this frame's list without drawing it.
    const DrawList& build();
    const DrawList& list() const { return list_; }
    // The camera the last build looked through, or null.
    Camera* camera() const { return camera_.get(); }

  private:
    Camera* find_camera();

    World& world_;
    RenderDevice* device_ = nullptr;
    Vec2 viewport_{540.0f, 960.0f};
    Vec2 points_{540.0f, 960.0f};
    Ref<Camera> camera_;
    DrawList list_;
    std::vector<GameObject*> objects_;
    std::vector<ParticleSystem*> particles_;
    std::vector<Vec3> shadows_;
};

}  // namespace eng
