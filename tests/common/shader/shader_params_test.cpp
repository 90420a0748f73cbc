/*
 * Tests components that write shader parameters to mesh renderers, either by a timed transition or
 * by a direct set. The fixture builds a parent and a child renderer on one shared material, then
 * steps frames until the animator has no enabled parameter left. The setter test works on a single
 * renderer and checks that values land in its own material copy. The animator needs its parameters
 * in place and one frame run before a transition is started, which Make takes care of.
 */
#include "common/shader/shader_params.h"

#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "engine/world/world.h"

namespace {
constexpr float kDt = 1.0f / 60.0f;

struct AnimatorFixture : ::testing::Test {
    eng::World world;
    eng::GameObject* root = nullptr;
    eng::MeshRenderer* a = nullptr;
    eng::MeshRenderer* b = nullptr;
    game::ShaderAnimator* animator = nullptr;
    // The animator is never given the renderers: it finds them on its own object and below. Each
    // call replaces the four pointers, so values from an earlier call must not be kept.
    void Make(std::initializer_list<game::ShaderParamFloat> params) {
        root = &world.scene().create("root");
        auto shared = std::make_shared<eng::Material>();
        a = &root->add_component<eng::MeshRenderer>(shared);
        b = &world.scene()
                 .create("child", &root->transform())
                 .add_component<eng::MeshRenderer>(shared);
        animator = &root->add_component<game::ShaderAnimator>();
        animator->shaderParams = params;
        world.frame(kDt);
    }
    static game::ShaderParamFloat Param(const char* name, float from, float to) {
        game::ShaderParamFloat p;
        p.param = name;
        p.currentValue = p.initialValue = from;
        p.finalValue = to;
        return p;
    }
    // A finished parameter leaves paramsEnabled, so an empty list marks the end. The limit keeps a
    // transition that never ends from hanging the test.
    int FramesToFinish(int limit = 1000) {
        int n = 0;
        while (!animator->paramsEnabled.empty() && n < limit) {
            world.frame(kDt);
            ++n;
        }
        return n;
    }
};

TEST_F(AnimatorFixture, TransitionsEndExactlyOnTheirFinalValues) {
    struct Case {
        float from, to;
        int minFrames, maxFrames;
    } cases[] = {
        {0.0f, 1.0f, 59, 61},     // one unit per second at 60 fps
        {1.0f, 0.5f, 1, 1},       // smaller magnitude: reached on the first step
        {0.0f, -2.0f, 120, 122},  // climbs past +2, then lands on -2
    };
    for (const Case& c : cases) {
        Make({Param("_Progress", c.from, c.to)});
        animator->StartTransition("_Progress");
        int frames = FramesToFinish();
        EXPECT_GE(frames, c.minFrames) << c.to;
        // One frame of slack either way, because adding 1/60 sixty times in floats may land just
        // below or just above 1.
        EXPECT_LE(frames, c.maxFrames) << c.to;
        EXPECT_EQ(a->material()->get_float("_Progress"), c.to);
        EXPECT_EQ(b->material()->get_float("_Progress"), c.to);
        EXPECT_EQ(animator->paramDisabled.size(), 1u);  // not appended a second time
        world.frame(kDt);
        EXPECT_FALSE(animator->Running());  // idles on the first frame with nothing running
        // The next case builds its own root in the same world, so the old objects go first.
        world.scene().destroy_all();
        world.frame(kDt);
    }
}

TEST_F(AnimatorFixture, UnknownNamesIdleAndDoubleStartsRunTwiceAsFast) {
    Make({Param("_Progress", 0, 1)});
    animator->StartTransition("_Nothing");
    EXPECT_FALSE(animator->Running());
    animator->StartTransition("_Progress");
    animator->StartTransition("_Progress");
    // Started twice, the parameter is stepped twice a frame: 2/60 each frame reaches 1 in about 30
    // frames, with one spare for rounding.
    EXPECT_LE(FramesToFinish(), 31);
}

TEST_F(AnimatorFixture, ARendererDestroyedAfterStartIsSkipped) {
    Make({Param("_Progress", 0, 1)});
    // Destroyed after Make's frame, when the animator has already started; b must not be used from
    // here on.
    world.scene().destroy(b->game_object());
    world.frame(kDt);
    animator->StartTransition("_Progress");
    FramesToFinish();
    EXPECT_EQ(a->material()->get_float("_Progress"), 1.0f);
}

TEST(MaterialSetters, WriteTheRenderersOwnCopy) {
    eng::World world;
    eng::TweenSystem tweens;
    world.services().set(&tweens);
    world.set_tweens(&tweens);
    auto shared = std::make_shared<eng::Material>();
    eng::GameObject& o = world.scene().create("o");
    auto& r = o.add_component<eng::MeshRenderer>(shared);
    auto& f = o.add_component<game::MaterialFloatPropertySetter>();
    auto& i = o.add_component<game::MaterialIntPropertySetter>();
    f.propertyName = "_Tint";
    i.propertyName = "_isFullCleaned";
    f.SetFloat(0.5f);  // no renderer yet: nothing
    EXPECT_FALSE(r.has_own_material());
    f.renderer = r;
    i.renderer = r;
    i.SetInt(1);
    EXPECT_EQ(r.material()->get_int("_isFullCleaned"), 1);
    // The write went to the renderer's own copy; other users of the shared material see no change.
    EXPECT_FALSE(shared->has_property("_isFullCleaned"));
    int done = 0;
    f.onComplete.add(&done, &done, [&] { ++done; });
    f.duration = 0.5f;
    f.SetFloatTween(2.0f);
    // 40 frames are 0.67 s, past the 0.5 s tween, so the value has landed exactly and completion
    // has been reported once.
    world.run_frames(40, kDt);
    EXPECT_EQ(r.material()->get_float("_Tint"), 2.0f);
    EXPECT_EQ(done, 1);
}
}  // namespace
