#pragma once
// The OpenGL 3.3 core drawing device: draws a frame's DrawList with one small program per shading
// model (platform/sdl_gl/gl_shaders): the engine's own and those of the ShadingLibrary it is
// given. It honours the properties every material has ("_Tint", "_Color", "_MainTex", "_ZTest",
// "_ColorMask") and those the item's model names; an item whose model it was not given is not
// drawn.
// Opaque items draw without blending and write depth; transparent ones blend and only test it;
// the overlay is drawn in screen pixels, without depth unless its material asks for a test
// (depth_test() in draw_list.h). An item's own texture stands in for "_MainTex".
//
// Meshes upload when Mesh::version() changes, textures on first use and afterwards only their
// pending region. Caches hold meshes and textures weakly and release entries whose owner is
// gone at the end of each draw, so a new object at a reused address never draws stale data.
// Requires the window's context to be current on the calling thread.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/render_device.h"
#include "engine/render/shading.h"
#include "engine/render/texture.h"
#include "platform/sdl_gl/png_file.h"

namespace eng {

class GlDevice final : public RenderDevice {
  public:
    // `shadings` must outlive the device.
    static Result<std::unique_ptr<GlDevice>> create(const ShadingLibrary& shadings);
    ~GlDevice() override;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    void draw(const DrawList& list) override;
    const RenderStats& stats() const override { return stats_; }
    // Waits until the GPU has finished every command given so far.
    void finish();

    // The back buffer as drawn so far, top row first.
    RgbaImage read_back() const;
    // The device as bug reports and the system label name it ("OpenGL 3.3 ... / llvmpipe").
    const std::string& description() const { return description_; }
    std::size_t cached_meshes() const { return meshes_.size(); }
    std::size_t cached_textures() const { return textures_.size(); }

  private:
    explicit GlDevice(const ShadingLibrary& shadings) : shadings_(&shadings) {}
    // A model's input and where it goes: its uniform and, for a texture, its unit and the
    // location of its "_set" flag.
    struct BoundInput {
        const ShadingInput* input = nullptr;
        int location = -1, set_location = -1, unit = 0;
    };
    struct Program {
        unsigned id = 0;
        int mvp = -1, model = -1, tint = -1, light_dir = -1, light_color = -1, sky = -1,
            ground = -1, eye = -1;
        std::vector<BoundInput> inputs;
    };
    struct MeshEntry {
        std::weak_ptr<Mesh> owner;
        std::uint64_t version = 0;
        unsigned vao = 0, vbo = 0, ebo = 0;
        int index_count = 0;
    };
    struct TextureEntry {
        std::weak_ptr<Texture> owner;
        unsigned id = 0;
        int width = 0, height = 0;
    };
    // The model's program for draws with or without a texture, built on first use.
    Program* program(Shading shading, bool textured);
    void draw_item(const DrawList& list, const DrawItem& item, const Mat4& view_projection);
    void bind_inputs(const Program& p, const Material& m);
    // glColorMask from "_ColorMask" bits, called only when they change.
    void set_color_mask(int mask);
    static constexpr int kAllChannels = 15;
    MeshEntry& mesh_entry(const MeshPtr& mesh);
    unsigned texture_id(const TexturePtr& texture);
    void upload_region(const Texture& t, PixelRect r);
    void release_gone();
    static void release(MeshEntry& e);

    const ShadingLibrary* shadings_;
    std::string description_;
    // By Shading id and texture (id * 2 + textured); grown as models are first drawn.
    std::vector<Program> programs_;
    std::vector<bool> program_failed_;
    unsigned stream_vao_ = 0, stream_vbo_ = 0;
    std::size_t stream_capacity_ = 0;
    Vec2 viewport_{0.0f};
    unsigned current_program_ = 0;
    int color_mask_ = kAllChannels;
    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Texture*, TextureEntry> textures_;
    std::vector<std::uint8_t> scratch_;
    std::vector<float> vertex_scratch_;
    RenderStats stats_;
};

}  // namespace eng
