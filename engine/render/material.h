#pragma once
// A material: a shader and named properties (colours, floats, ints, vectors, textures). Copying a
// material copies its properties; textures are shared, not duplicated. Renderers hand out their
// own copy (MeshRenderer::material) so that one object's changes never reach the others.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/math.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace eng {

class Material {
  public:
    using Value = std::variant<Color, float, int, Vec4, TexturePtr>;

    explicit Material(ShaderPtr shader = nullptr, std::string name = {});

    std::string name;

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

    ShaderPtr shader_;
    std::map<std::string, Value, std::less<>> properties_;
};

using MaterialPtr = std::shared_ptr<Material>;

// A renderer's private copy of a shared material (named after it, with " (Instance)").
MaterialPtr instantiate_material(const Material& shared);

}  // namespace eng
