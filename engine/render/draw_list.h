#pragma once
// What one frame puts on screen, seen from one camera: the camera's matrices, the light, and the
// draw items in the order the device draws them. Built by the SceneRenderer from the renderer
// components; a device only reads it, so a headless run still builds it and tests inspect it.
//
// Order: opaque items by render queue, nearest first (depth-tested fills skip hidden pixels);
// then transparent items by render queue, farthest first within one queue value; then the
// overlay (screen space) by sort order, then submission order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/mesh.h"
#include "engine/render/material.h"
#include "engine/render/vertex.h"
#include "engine/scene/ref.h"

namespace eng {

class Component;

enum class DrawQueue : std::uint8_t { Opaque, Transparent, Overlay };

struct DrawItem {
    DrawQueue queue = DrawQueue::Opaque;
    int order = 0;               // render queue (world items) or sort order (overlay)
    float depth = 0.0f;          // distance from the camera to the item's centre, world units
    std::uint32_t sequence = 0;  // submission order; breaks ties so sorting is deterministic
    Mat4 model{1.0f};
    // A mesh drawn through model, or (mesh null) vertices [first, first + count) of the list's
    // stream, already in world space (or screen pixels for the overlay; model is identity).
    MeshPtr mesh;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    MaterialPtr material;
    // Set: drawn in place of the material's "_MainTex" (an interface run's sprite sheet or glyph
    // atlas, so that many runs share one material).
    TexturePtr texture;
    Ref<Component> source;  // the renderer that submitted it
};

// The depth comparison an item is drawn with: its material's "_ZTest" when that holds one of the
// comparisons, else always for the overlay and less-equal in the world.
CompareFunction depth_test(const DrawItem& item);

struct DrawList {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 eye{0.0f};
    Vec2 viewport{0.0f};  // pixels
    Color clear_color = Color::black();
    Vec3 light_direction{0.0f, 1.0f, 0.0f};  // unit vector toward the sun
    Color light_color = Color::white();
    Color sky_ambient{0.5f, 0.5f, 0.5f};     // light from above
    Color ground_ambient{0.2f, 0.2f, 0.2f};  // light bounced from below
    float time = 0.0f;                       // seconds, for animated surfaces
    bool has_camera = false;                 // false: no main camera; only the overlay is drawn

    std::vector<DrawItem> items;
    std::vector<Vertex> vertices;

    // Keeps the storage (steady frames allocate nothing).
    void clear() {
        items.clear();
        vertices.clear();
        has_camera = false;
    }
    std::size_t count(DrawQueue q) const;
    // The items a renderer submitted this frame.
    std::size_t count_from(const Component& source) const;
    const DrawItem* first_from(const Component& source) const;
    Mat4 view_projection() const { return projection * view; }
};

}  // namespace eng
