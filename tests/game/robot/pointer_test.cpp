// UtilReferences' answers about the first touch and the joystick reader.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/shared/asset.h"
#include "engine/ui/joystick.h"
#include "game/robot/input_retriever.h"
#include "game/robot/util_references.h"
#include "pointer_fixture.h"

namespace game {
namespace {

using testing::kDt;

// Records what the pointer helpers answered in every frame.
struct PointerProbe : eng::Behaviour {
    int downs = 0, ups = 0;
    bool over_ui = false;
    eng::Vec3 last_pos{0.0f};
    void on_frame() override {
        // Each true answer adds one, so a touch reported as begun in two frames would show up as
        // 2. The same holds for ups, while last_pos and over_ui keep only the latest frame's
        // answer.
        downs += UtilReferences::PointerDown(world());
        last_pos = UtilReferences::_initialPointerPos(world());
        ups += UtilReferences::PointerUp(world());
        over_ui = UtilReferences::IsPointerOverUI(world());
    }
};

struct PointerTest : testing::PointerFixture {
    PointerProbe* probe = nullptr;
    // The scene owns the probe; the base fixture's world already exists here and destroys it at
    // the end.
    PointerTest() { probe = &world.scene().create("probe").add_component<PointerProbe>(); }
};

TEST_F(PointerTest, HeldTouchBeginsOnceAndItsPositionFollowsTheFinger) {
    script.down(0.01f, {100, 200}).move(0.05f, {120, 210}).move(0.1f, {130, 260});
    // Frames are whole steps of 1/60 s, so the clock stops less than one step past the time asked
    // for: below 0.037 here, still ahead of the move at 0.05.
    run_to(0.02f);
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(probe->last_pos, eng::Vec3(100, 200, 0));
    run_to(0.11f);
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(probe->last_pos, eng::Vec3(130, 260, 0));
    // Several readers in one frame get the same answer.
    script.up(0.12f, {130, 260});
    // The clock stands near 0.117, so this runs a single frame, the one that takes in the lift at
    // 0.12. PointerUp must be asked before another frame runs, because its answer lasts for that
    // frame only.
    run_to(0.125f);
    EXPECT_TRUE(UtilReferences::PointerUp(world));
    EXPECT_TRUE(UtilReferences::PointerUp(world));
    EXPECT_EQ(probe->ups, 1);
    run_for(0.05f);
    EXPECT_FALSE(UtilReferences::PointerUp(world));
    EXPECT_FALSE(UtilReferences::PointerDown(world));  // no touch at all
}

TEST_F(PointerTest, CancelledTouchNeverCountsAsEnded) {
    script.down(0.01f, {100, 200}).cancel(0.05f, {100, 200});
    run_to(0.2f);
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(probe->ups, 0);
}

TEST_F(PointerTest, OverTheInterfaceOnlyWhereAnElementCatchesTheFinger) {
    // The bar covers y from 900 to 960, so the finger starts on it at 930 and leaves it at 500.
    script.down(0.01f, {270, 930}).move(0.05f, {270, 500}).up(0.1f, {270, 500});
    run_to(0.02f);
    EXPECT_TRUE(probe->over_ui);
    run_to(0.07f);
    EXPECT_FALSE(probe->over_ui);                          // the same finger, moved off the bar
    EXPECT_FALSE(UtilReferences::IsPointerOverUI(world));  // no touch
}

TEST_F(PointerTest, MainCameraIsCachedAndFoundAgainAfterItsDestruction) {
    // Empties the cached reference, so that the lookups below start from the scene, which has no
    // tagged camera yet.
    UtilReferences::_mainCamera(world).reset();
    EXPECT_EQ(UtilReferences::GetMainCamera(world), nullptr);
    auto& first = world.scene().create("cam");
    first.set_tag("MainCamera");
    auto& cam1 = first.add_component<eng::Camera>();
    EXPECT_EQ(UtilReferences::MainCamera(world), &cam1);
    auto& second = world.scene().create("cam2");
    second.set_tag("MainCamera");
    auto& cam2 = second.add_component<eng::Camera>();
    // Both cameras carry the tag now, so only the cache makes the first one the sure answer.
    EXPECT_EQ(UtilReferences::GetMainCamera(world), &cam1);  // cached
    world.scene().destroy(first);
    EXPECT_EQ(UtilReferences::GetMainCamera(world), &cam2);
}

struct RetrieverTest : testing::PointerFixture {
    eng::Variable<eng::Vec2> aim{"AimDirection"};
    eng::Channel<eng::Vec2> changed{"AimDirectionChanged"};
    int changes = 0;
    eng::Joystick* stick = nullptr;
    InputRetriever* retriever = nullptr;

    RetrieverTest() {
        // Ties the channel to the variable; without this link a set would not reach the listener
        // and changes would stay 0.
        aim.changed = &changed;
        changed.add_listener(this, nullptr, [this](eng::Vec2) { ++changes; });
        stick = &world.scene().create("joystick").add_component<eng::Joystick>();
        // Deflection is the offset divided by this radius: 80 pixels give 0.8.
        stick->radius = 100.0f;
        retriever = &world.scene().create("reader").add_component<InputRetriever>();
        retriever->joystickTarget = stick;
        retriever->direction = &aim;
    }
};

TEST_F(RetrieverTest, CopiesOnlyClearDeflectionsAndKeepsTheLastOne) {
    const struct {
        eng::Vec2 offset;  // pixels from the press point
        eng::Vec2 expected;
    } steps[] = {
        {{0, 80}, {0, 0.8f}},
        {{0, 5}, {0, 0.8f}},   // 0.05: too small, the 0.8 reading stays
        {{10, 0}, {0, 0.8f}},  // exactly 0.1 is not copied
        {{-60, 0}, {-0.6f, 0}},
    };
    script.down(0.01f, {270, 400});
    float t = 0.03f;
    for (const auto& s : steps) {
        script.move(t, eng::Vec2(270, 400) + s.offset);
        // The clock ends before t + 0.027, so the next move, scripted at t + 0.05, still lies
        // ahead of it.
        run_to(t + 0.01f);
        EXPECT_NEAR(aim.get().x, s.expected.x, 1e-5f);
        EXPECT_NEAR(aim.get().y, s.expected.y, 1e-5f);
        t += 0.05f;
    }
    // Only the first and last steps, 0.8 and -0.6, change the variable.
    EXPECT_EQ(changes, 2);  // held readings on later frames raise nothing
    script.up(t, {210, 400});
    run_to(t + 0.05f);
    EXPECT_NEAR(aim.get().x, -0.6f, 1e-5f);  // the lifted finger leaves the last reading
}

TEST_F(RetrieverTest, AnEmptyOrDestroyedJoystickDoesNothing) {
    // A value that is neither zero nor a full deflection, so a reset and a copied reading would
    // both show.
    aim.set({0.3f, 0.3f});
    world.scene().destroy(stick->game_object());
    // A drag of 100 pixels, the whole radius, would read as {1, 0} if the joystick still existed.
    script.down(0.01f, {270, 400}).move(0.03f, {370, 400});
    run_to(0.1f);
    EXPECT_EQ(aim.get(), eng::Vec2(0.3f, 0.3f));
}

}  // namespace
}  // namespace game
