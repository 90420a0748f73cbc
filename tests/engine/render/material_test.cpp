/*
 * Checks a material as a set of named, typed properties on top of a shared shader. Reads must
 * match both name and type or they give a fallback, and copies keep their own values while
 * pointing at the same textures and shader. The revision number is tested as a cheap sign of
 * change: it holds still when equal values are set again and rises on a real change.
 */
#include "engine/render/material.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(Material, TypedPropertiesWithFallbacks) {
    Material m;
    m.set_color("_Color", Color(1, 0, 0, 1));
    m.set_float("_Glow", 0.5f);
    m.set_int("_isFullCleaned", 1);
    m.set_vector("_ScaleOffset", Vec4(1, 2, 3, 4));
    EXPECT_EQ(m.get_color("_Color"), Color(1, 0, 0, 1));
    EXPECT_EQ(m.get_float("_Glow"), 0.5f);
    EXPECT_EQ(m.get_int("_isFullCleaned"), 1);
    EXPECT_EQ(m.get_vector("_ScaleOffset"), Vec4(1, 2, 3, 4));

    // Absent, or of another type: the fallback.
    EXPECT_EQ(m.get_float("_Missing", 7.0f), 7.0f);
    EXPECT_EQ(m.get_int("_Glow", -1), -1);
    EXPECT_EQ(m.get_texture("_Color"), nullptr);

    // A set under an existing name replaces the value and its type.
    m.set_int("_Glow", 3);
    EXPECT_EQ(m.get_int("_Glow"), 3);
    EXPECT_EQ(m.get_float("_Glow", -1.0f), -1.0f);
    // Five names and types were set, but "_Glow" counts once, since its int took the place of its
    // float.
    EXPECT_EQ(m.property_count(), 4u);
}

TEST(Material, InstanceCopiesPropertiesButSharesTextures) {
    auto shader = std::make_shared<Shader>(Shader{"s", {ShaderPass{}, ShaderPass{}}});
    Material shared(shader, "Snow");
    auto mask = std::make_shared<Texture>(2, 2);
    shared.set_texture("_DirtMask", mask);
    shared.set_float("_Glow", 1.0f);

    MaterialPtr mine = instantiate_material(shared);
    EXPECT_EQ(mine->name, "Snow (Instance)");
    EXPECT_EQ(mine->shader(), shader);
    mine->set_float("_Glow", 2.0f);
    // Clearing the texture on the instance only drops its own reference; the shared material keeps
    // the mask.
    mine->set_texture("_DirtMask", nullptr);
    EXPECT_EQ(shared.get_float("_Glow"), 1.0f);
    EXPECT_EQ(shared.get_texture("_DirtMask"), mask);

    // The texture itself is shared: the copy points at the same image.
    MaterialPtr other = instantiate_material(shared);
    EXPECT_EQ(other->get_texture("_DirtMask").get(), mask.get());
}

TEST(Material, RevisionMovesOnlyWhenAPropertyChanges) {
    Material m;
    m.set_float("_Glow", 0.5f);
    m.set_texture("_MainTex", std::make_shared<Texture>(1, 1));
    // Taken after both properties exist, so the repeated sets below have equal values to be
    // compared with.
    const std::uint64_t set = m.revision();
    m.set_float("_Glow", 0.5f);
    m.set_texture("_MainTex", m.get_texture("_MainTex"));
    EXPECT_EQ(m.revision(), set) << "the values it holds";
    const Material copy = m;
    EXPECT_EQ(copy.revision(), set) << "a copy holds the same properties";
    struct Change {
        const char* what;
        void (*apply)(Material&);
    } changes[] = {
        {"another float", [](Material& x) { x.set_float("_Glow", 0.25f); }},
        {"negative zero", [](Material& x) { x.set_float("_Glow", -0.0f); }},
        {"the same number as an int", [](Material& x) { x.set_int("_Glow", 0); }},
        {"another texture",
         [](Material& x) { x.set_texture("_MainTex", std::make_shared<Texture>(1, 1)); }},
        {"a new name", [](Material& x) { x.set_color("_Color", Color::white()); }},
    };
    std::uint64_t before = m.revision();
    // The changes build on one another: "_Glow" goes from 0.5 to 0.25, to -0.0, then to int 0,
    // where only the type tells the values apart. Updating before each time demands a strict rise
    // at every step.
    for (const Change& c : changes) {
        c.apply(m);
        EXPECT_GT(m.revision(), before) << c.what;
        EXPECT_NE(m.revision(), copy.revision()) << c.what;
        before = m.revision();
    }
}

TEST(Material, PassLookup) {
    Material none;
    // Without a shader there are no passes, and asking for one gives null instead of failing.
    EXPECT_EQ(none.pass_count(), 0);
    EXPECT_EQ(none.pass(0), nullptr);
    ShaderPass a, b;
    a.name = "a";
    b.name = "b";
    Material m(std::make_shared<Shader>(Shader{"s", {a, b}}));
    EXPECT_EQ(m.pass_count(), 2);
    // The shader holds copies of a and b, so the pass is recognised by its name, not its address.
    EXPECT_EQ(m.pass(1)->name, "b");
    EXPECT_EQ(m.pass(2), nullptr);
    EXPECT_EQ(m.pass(-1), nullptr);
}

}  // namespace
}  // namespace eng
