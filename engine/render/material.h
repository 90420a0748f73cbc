#pragma once
// A material: a shader and named properties (colours, floats, ints, vectors, textures). Copying a
// material copies its properties; textures are shared, not duplicated. Renderers hand out their
// own copy (MeshRenderer::material) so that one object's changes never reach the others.
//
// On screen a material is drawn with its shading model (shading.h) and render queue; the device
// reads the properties named below and those its model names. The shader, when
// there is one, is only for what the CPU rasteriser paints into render targets.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/math.h"
#include "engine/render/shader.h"
#include "engine/render/shading.h"
#include "engine/render/texture.h"

namespace eng {

// Depth comparisons for the "_ZTest" property, numbered as interface materials store them.
enum class CompareFunction : int {
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8,
};

// Property names every device honours; a shading model names the others it reads.
namespace material_property {
inline constexpr const char* kTint = "_Tint";          // colour, default white
inline constexpr const char* kColor = "_Color";        // colour, default white; multiplies _Tint
inline constexpr const char* kMainTex = "_MainTex";    // texture
inline constexpr const char* kProgress = "_Progress";  // float 0..1 (Shading::Fade)
inline constexpr const char* kZTest = "_ZTest";        // int CompareFunction; absent: LessEqual
// int: the colour channels a draw writes, red 1, green 2, blue 4, alpha 8; absent: all of them.
// 0 writes depth only, for a surface drawn first to hide what lies under it.
inline constexpr const char* kColorMask = "_ColorMask";
}  // namespace material_property

class Material {
  public:
    // Render queues: below kTransparentQueue a material is opaque (drawn front to back, no
    // blending, writes depth); from it on it is blended (back to front within one queue value,
    // lower values first), without writing depth.
    static constexpr int kOpaqueQueue = 2000;
    static constexpr int kTransparentQueue = 3000;

    using Value = std::variant<Color, float, int, Vec4, TexturePtr>;

    explicit Material(ShaderPtr shader = nullptr, std::string name = {});

    std::string name;
    Shading shading = Shading::Lit;
    int render_queue = kOpaqueQueue;
    bool transparent() const { return render_queue >= kTransparentQueue; }

    const ShaderPtr& shader() const { return shader_; }
    void set_shader(ShaderPtr shader) { shader_ = std::move(shader); }
    int pass_count() const;
    // The shader's pass index, or null when there is no shader or no such pass.
    const ShaderPass* pass(int index) const;

    // Setting a property replaces any earlier value of that name, whatever its type.
    void set_color(std::string_view name, Color value) { set(name, value); }
    void set_float(std::string_view name, float value) { set(name, value); }
    void set_int(std::string_view name, int value) { set(name, value); }
    void set_vector(std::string_view name, Vec4 value) { set(name, value); }
    void set_texture(std::string_view name, TexturePtr value) { set(name, std::move(value)); }

    // A property that is absent or holds another type reads as fallback.
    Color get_color(std::string_view name, Color fallback = Color::black()) const;
    float get_float(std::string_view name, float fallback = 0.0f) const;
    int get_int(std::string_view name, int fallback = 0) const;
    Vec4 get_vector(std::string_view name, Vec4 fallback = Vec4(0.0f)) const;
    TexturePtr get_texture(std::string_view name) const;

    bool has_property(std::string_view name) const { return find(name) != nullptr; }
    // Moves to a value no other material has had whenever a property changes (setting the value
    // a property already holds, bit for bit, changes nothing); a copy keeps it. So two reads of
    // the same revision, from this material or a copy, saw the same properties.
    std::uint64_t revision() const { return revision_; }
    // The stored value, or null.
    const Value* find(std::string_view name) const;
    std::size_t property_count() const { return properties_.size(); }

  private:
    void set(std::string_view name, Value value);
    template <class T>
    T get(std::string_view name, T fallback) const {
        const Value* v = find(name);
        if (!v) return fallback;
        const T* t = std::get_if<T>(v);
        return t ? *t : fallback;
    }

    static std::uint64_t next_revision();

    ShaderPtr shader_;
    std::map<std::string, Value, std::less<>> properties_;
    std::uint64_t revision_ = next_revision();
};

using MaterialPtr = std::shared_ptr<Material>;

// A renderer's private copy of a shared material (named after it, with " (Instance)").
MaterialPtr instantiate_material(const Material& shared);

}  // namespace eng
