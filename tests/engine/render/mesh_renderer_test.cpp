/*
 * Checks that renderers draw one shared material until material() is asked for, which makes a
 * private copy for that renderer alone.
 */
#include "engine/render/mesh_renderer.h"

#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/world/world.h"

namespace eng {
namespace {

TEST(MeshRenderer, MaterialIsThisRenderersOwnCopy) {
    World w;
    auto shared = std::make_shared<Material>(nullptr, "Snow");
    shared->set_float("_Glow", 1.0f);
    auto& a = w.scene().create("a").add_component<MeshRenderer>(shared);
    auto& b = w.scene().create("b").add_component<MeshRenderer>(shared);

    // Asking what is drawn does not create the copy.
    EXPECT_EQ(a.drawn_material(), shared);
    MaterialPtr mine = a.material();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, shared);
    EXPECT_EQ(a.material(), mine) << "one copy, made once";
    EXPECT_EQ(a.shared_material(), shared);
    EXPECT_EQ(a.drawn_material(), mine);

    mine->set_float("_Glow", 5.0f);
    EXPECT_EQ(shared->get_float("_Glow"), 1.0f);
    // b never asked for its own material, so it still draws the shared one.
    EXPECT_EQ(b.drawn_material()->get_float("_Glow"), 1.0f);

    // A new shared material drops the copy; set_material installs one without copying.
    auto other = std::make_shared<Material>();
    a.set_shared_material(other);
    EXPECT_FALSE(a.has_own_material());
    auto given = std::make_shared<Material>();
    a.set_material(given);
    // Returned as given: an installed material already counts as the renderer's own.
    EXPECT_EQ(a.material(), given);
    EXPECT_EQ(a.shared_material(), other);

    // With no shared material there is nothing to copy.
    EXPECT_EQ(w.scene().create("c").add_component<MeshRenderer>().material(), nullptr);
}

}  // namespace
}  // namespace eng
