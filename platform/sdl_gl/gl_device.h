#pragma once
// The OpenGL 3.3 core drawing device behind the desktop view. It draws engine meshes and
// per-frame vertex lists with one small program (flat or lit colour, optionally sampling a
// texture in one of a few modes), uploads meshes when their version changes and textures when
// they have a pending region, and reads the back buffer for screenshots.
//
// Meshes and textures are cached by identity and held weakly: an entry whose owner is gone is
// released at the next end_frame(), so a new object at a reused address never sees stale data.
// Requires the context of the window to be current on the calling thread.
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "platform/sdl_gl/png_file.h"

namespace eng {

// One vertex of a per-frame list: position, normal (for lit draws), colour and texture coordinate.
struct ColorVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Color color = Color::white();
    Vec2 uv{0.0f};
};

enum class TextureMode : std::int32_t {
    None = 0,      // colour only
    Modulate = 1,  // colour times the texture
    // Brightness (red) is the amount of something: 1 shows the colour, 0 is transparent and the
    // band between shows `secondary` (the trodden rim of a snow cut).
    Coverage = 2,
    // Green is the amount: the colour's alpha is scaled by it (the slot masks).
    GreenAlpha = 3,
};

struct DrawParams {
    Mat4 model{1.0f};
    Color tint = Color::white();
    bool lit = false;
    bool depth_test = true;
    bool depth_write = true;
    TextureMode mode = TextureMode::None;
    TexturePtr texture;  // required unless mode is None
    Color secondary = Color::black();
};

struct DeviceStats {
    std::uint64_t draw_calls = 0;     // this frame
    std::uint64_t mesh_uploads = 0;   // since creation
    std::uint64_t texture_uploads = 0;
};

class GlDevice {
public:
    static Result<std::unique_ptr<GlDevice>> create();
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    // Starts a frame over the whole drawable area (pixels) with a clear colour.
    void begin_frame(Vec2 drawable_size, Color clear);
    // World (or screen) to clip space for the following draws; light: direction toward the light.
    void set_view_projection(const Mat4& view_projection, Vec3 light = Vec3(0.3f, 0.9f, -0.3f));
    void draw_mesh(const MeshPtr& mesh, const DrawParams& params);
    // Triangles, three vertices each.
    void draw_triangles(std::span<const ColorVertex> vertices, const DrawParams& params);
    // Releases what belongs to meshes and textures that no longer exist.
    void end_frame();

    // The back buffer as drawn so far, top row first.
    RgbaImage read_back() const;
    const DeviceStats& stats() const { return stats_; }
    std::size_t cached_meshes() const { return meshes_.size(); }
    std::size_t cached_textures() const { return textures_.size(); }

private:
    GlDevice() = default;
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
    bool build_program();
    void apply(const DrawParams& params);
    MeshEntry& mesh_entry(const MeshPtr& mesh);
    unsigned texture_id(const TexturePtr& texture);
    void upload_region(const Texture& t, PixelRect r);
    static void release(MeshEntry& e);

    unsigned program_ = 0;
    int u_mvp_ = -1, u_model_ = -1, u_tint_ = -1, u_lit_ = -1, u_light_ = -1, u_mode_ = -1, u_tex_ = -1,
        u_secondary_ = -1;
    unsigned stream_vao_ = 0, stream_vbo_ = 0;
    std::size_t stream_capacity_ = 0;
    Mat4 view_projection_{1.0f};
    Vec3 light_{0.0f, 1.0f, 0.0f};
    Vec2 viewport_{0.0f};
    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Texture*, TextureEntry> textures_;
    std::vector<std::uint8_t> scratch_;
    std::vector<float> vertex_scratch_;
    DeviceStats stats_;
};

}  // namespace eng
