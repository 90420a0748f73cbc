/*
 * Stores a material's named, typed properties and gives it a new revision when one of them really
 * changes. Every typed setter goes through set(), and the typed getters go through find(), which
 * returns null for an absent key.
 */
#include "engine/render/material.h"

#include <atomic>
#include <cstring>
#include <type_traits>

namespace eng {

Material::Material(ShaderPtr shader, std::string name_)
    : name(std::move(name_)), shader_(std::move(shader)) {}

int Material::pass_count() const {
    return shader_ ? static_cast<int>(shader_->passes.size()) : 0;
}

const ShaderPass* Material::pass(int index) const {
    if (index < 0 || index >= pass_count()) return nullptr;
    return &shader_->passes[static_cast<std::size_t>(index)];
}

namespace {
// The type check comes first because std::get throws on a mismatch. Textures compare by pointer,
// so changed pixels in the same texture are no change. Other types compare by bytes: 0.0f and
// -0.0f differ, while a NaN equals an identical NaN.
bool SameValue(const Material::Value& a, const Material::Value& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&b]<class T>(const T& x) {
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, TexturePtr>)
                return x == y;
            else
                return std::memcmp(&x, &y, sizeof(T)) == 0;
        },
        a);
}
}  // namespace

// One counter serves all materials and starts handing out at 1. Relaxed order is enough, since
// only the uniqueness of the numbers matters.
std::uint64_t Material::next_revision() {
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Material::set(std::string_view key, Value value) {
    auto it = properties_.find(key);
    if (it != properties_.end()) {
        if (SameValue(it->second, value)) return;
        it->second = std::move(value);
    } else {
        properties_.emplace(std::string(key), std::move(value));
    }
    // Reached only after a real insert or replacement. Writes to shading, render_queue or the
    // shader do not pass here and leave the revision alone.
    revision_ = next_revision();
}

const Material::Value* Material::find(std::string_view key) const {
    auto it = properties_.find(key);
    return it == properties_.end() ? nullptr : &it->second;
}

Color Material::get_color(std::string_view key, Color fallback) const {
    return get(key, fallback);
}
float Material::get_float(std::string_view key, float fallback) const {
    return get(key, fallback);
}
int Material::get_int(std::string_view key, int fallback) const {
    return get(key, fallback);
}
Vec4 Material::get_vector(std::string_view key, Vec4 fallback) const {
    return get(key, fallback);
}
TexturePtr Material::get_texture(std::string_view key) const {
    return get(key, TexturePtr{});
}

// The copy starts with the source's revision and takes its own at its first real property change.
MaterialPtr instantiate_material(const Material& shared) {
    auto copy = std::make_shared<Material>(shared);
    copy->name = shared.name + " (Instance)";
    return copy;
}

}  // namespace eng
