/*
 * Pins down the edge cases of the scene helpers and of the per-world singleton. The text, number,
 * rectangle and rotation helpers are called on plain values. The hierarchy helpers work in turn on
 * one small tree, where each block relies on the names, scales and active flags left by the blocks
 * before it. The singleton tests build whole worlds, and destroying an instance leaves a shut-down
 * state that has to be reset before the type is used afresh.
 */
#include "common/utilities/scene_utilities.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "common/utilities/singleton.h"
#include "engine/prefs/prefs.h"
#include "engine/world/world.h"

namespace {
using eng::Vec2;
using eng::Vec3;
using game::Rect;
using game::SceneUtilities;

TEST(SceneUtilities, NamesWithoutClone) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"Car(Clone)", "Car"}, {"Car", "Car"}, {"A(Clone)(Clone)", "A"}, {"", ""}};
    // Repeated suffixes all go in one call, and a name without one, even an empty name, comes back
    // unchanged.
    for (auto c : cases) EXPECT_EQ(SceneUtilities::GetNameWithoutClone(c.in), c.out) << c.in;
}

TEST(SceneUtilities, AppendNonAllocWritesDecimalsIncludingTheMostNegative) {
    struct {
        int value;
        const char* text;
    } cases[] = {
        {0, "0"}, {-305, "-305"}, {7, "7"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (auto c : cases) {
        // The leading "x" shows that the digits are appended and the text already there is kept.
        // INT_MIN needs care because its magnitude, 2147483648, does not fit in an int and cannot
        // be had by negating.
        std::string s = "x";
        SceneUtilities::AppendNonAlloc(s, c.value);
        EXPECT_EQ(s, std::string("x") + c.text);
    }
}

TEST(SceneUtilities, LayersAndMasksWithoutUndefinedShifts) {
    EXPECT_TRUE(SceneUtilities::ContainsLayer(1 << 5, 5));
    EXPECT_FALSE(SceneUtilities::ContainsLayer(1 << 5, 4));
    // Shifting a 32-bit int by 37 is undefined in C++, so the layer is reduced first: 37 - 32 = 5.
    EXPECT_TRUE(SceneUtilities::ContainsLayer(1 << 5, 37));  // modulo 32
    EXPECT_TRUE(SceneUtilities::ContainsLayer(INT_MIN, 31));
    EXPECT_EQ(SceneUtilities::LayerMaskToInt(1 << 9), 9);
    EXPECT_EQ(SceneUtilities::LayerMaskToInt(1), 0);
    EXPECT_EQ(SceneUtilities::LayerMaskToInt(INT_MIN), 31);  // taken as unsigned
    // An empty mask has no layer, and the answer is a negative number, so a caller must check it
    // before using it as an index.
    EXPECT_EQ(SceneUtilities::LayerMaskToInt(0), INT_MIN);
}

TEST(SceneUtilities, RectanglesNumbersAndPreferences) {
    Rect r = Rect::MinMax(0, 0, 10, 10);
    // The margin narrows the rectangle here: x has to be at least 0 + 1, which 0.5 is not and 1.5
    // is.
    EXPECT_FALSE(SceneUtilities::Contains(r, {0.5f, 5.0f}, 1.0f));
    EXPECT_TRUE(SceneUtilities::Contains(r, {1.5f, 5.0f}, 1.0f));
    // For clamping the margin works the other way and widens the rectangle, so -3 stops at 0 - 1 =
    // -1.
    EXPECT_EQ(SceneUtilities::Clamp2(r, {-3.0f, 5.0f}, 1.0f), Vec2(-1.0f, 5.0f));
    // Only x and y are limited; z passes through.
    EXPECT_EQ(SceneUtilities::Clamp3(r, {-3.0f, 12.0f, 99.0f}, 0.0f), Vec3(0.0f, 10.0f, 99.0f));
    EXPECT_EQ(SceneUtilities::Extend(r, 2.0f), Rect::MinMax(-2, -2, 12, 12));
    auto corners = SceneUtilities::GetCornerPoints(r);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[1], Vec2(10.0f, 0.0f));
    EXPECT_EQ(corners[3], Vec2(0.0f, 10.0f));
    EXPECT_FLOAT_EQ(SceneUtilities::Remap(5, 0, 10, 100, 200), 150.0f);
    // Values outside the source range are extrapolated, not clamped: 20 is twice the range, giving
    // 100 + 2 * 100.
    EXPECT_FLOAT_EQ(SceneUtilities::Remap(20, 0, 10, 100, 200), 300.0f);
    // The tolerance is compared with the squared distance, so points 0.3 apart count as equal at
    // 0.1, while 0.4 gives 0.16 and fails.
    EXPECT_TRUE(SceneUtilities::V3Equal({0, 0, 0}, {0.3f, 0, 0}, 0.1f));  // 0.09 < 0.1
    EXPECT_FALSE(SceneUtilities::V3Equal({0, 0, 0}, {0.4f, 0, 0}, 0.1f));
    Vec2 v = SceneUtilities::RotateDeg({1.0f, 0.0f}, 90.0f);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
    EXPECT_EQ(SceneUtilities::Change3({1, 2, 3}, std::nullopt, 5.0f), Vec3(1, 5, 3));

    eng::Prefs prefs;
    prefs.set_int("two", 2);
    // A stored 2 reads as false even though the default is true; the default counts only when the
    // key is missing.
    EXPECT_FALSE(SceneUtilities::PreferencesGetBool(prefs, "two", true));
    EXPECT_TRUE(SceneUtilities::PreferencesGetBool(prefs, "missing", true));
    SceneUtilities::PreferencesSetBool(prefs, "flag", true);
    EXPECT_EQ(prefs.get_int("flag"), 1);

    std::vector<int> empty, one{4};
    // A null list and an empty one both give no element. The type is spelled out because it cannot
    // be deduced from nullptr.
    EXPECT_FALSE(SceneUtilities::RandomElement<int>(nullptr));
    EXPECT_FALSE(SceneUtilities::RandomElement(&empty));
    EXPECT_EQ(SceneUtilities::RandomElement(&one), 4);
}

TEST(SceneUtilities, RandomRangesStayClosed) {
    Rect r = Rect::MinMax(2, 3, 4, 5);
    for (int i = 0; i < 2000; ++i) {
        // The margin widens the range on each side: x from 2 - 1 to 4 + 1, y from 3 - 1 to 5 + 1.
        Vec2 p = SceneUtilities::RandomPosition(r, 1.0f);
        ASSERT_TRUE(p.x >= 1.0f && p.x <= 5.0f && p.y >= 2.0f && p.y <= 6.0f);
        Rect sub = SceneUtilities::RandomSubRect(r, 1.0f, 5.0f);
        ASSERT_FLOAT_EQ(sub.width, 1.0f);
        ASSERT_FLOAT_EQ(sub.height, 2.0f);  // clipped to the rect's height
        ASSERT_TRUE(sub.xMin() >= 2.0f - 1e-5f && sub.xMax() <= 4.0f + 1e-5f);
        float s = SceneUtilities::RandomSign();
        ASSERT_TRUE(s == 1.0f || s == -1.0f);
        ASSERT_NEAR(glm::length(SceneUtilities::RandomOnUnitCircle()), 1.0f, 1e-5f);
    }
}

TEST(SceneUtilities, ClampRotationLimitsEachAxisAndSurvivesHalfTurns) {
    eng::Quat q = eng::angle_axis(90.0f, {0, 1, 0});
    eng::Quat c = SceneUtilities::ClampRotation(q, {0, 45, 0});
    eng::Quat want = eng::angle_axis(45.0f, {0, 1, 0});
    // A quaternion and its negation are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(c, want)), 1.0f, 1e-5f);
    // A half turn about x has w = 0; the y and z ratios are 0 / 0.
    eng::Quat half = eng::angle_axis(180.0f, {1, 0, 0});
    // The cosine of 90 degrees comes out tiny but not zero in floating point, so w is set to 0 by
    // hand to reach the division by zero.
    half.w = 0.0f;
    eng::Quat h = SceneUtilities::ClampRotation(half, {30, 30, 30});
    EXPECT_FALSE(std::isnan(h.x) || std::isnan(h.y) || std::isnan(h.z) || std::isnan(h.w));
    EXPECT_NEAR(glm::length(glm::vec4(h.x, h.y, h.z, h.w)), 1.0f, 1e-5f);
}

TEST(SceneUtilities, HierarchyHelpers) {
    eng::World world;
    eng::Scene& scene = world.scene();
    eng::GameObject& root = scene.create("Root");
    root.set_tag("Park");
    // The tree is Root with children A and C, and B under A. Depth first therefore means A, B, C,
    // not A, C, B.
    eng::GameObject& a = scene.create("A(Clone)", &root.transform());
    eng::GameObject& b = scene.create("B", &a.transform());
    eng::GameObject& c = scene.create("C", &root.transform());
    a.set_tag("Car");
    b.set_tag("Car");
    c.set_tag("Car");
    EXPECT_EQ(SceneUtilities::FindParentWithTag(b, "Park"), &root);
    EXPECT_EQ(SceneUtilities::FindParentWithTag(root, "Park"), nullptr);  // itself is not tested
    auto cars = SceneUtilities::FindObjectsWithTag(root, "Car");
    ASSERT_EQ(cars.size(), 3u);
    EXPECT_EQ(cars[0], &a);  // depth first
    EXPECT_EQ(cars[1], &b);
    EXPECT_EQ(cars[2], &c);
    // C has to be inactive before the layer is assigned, as the walk skips inactive children.
    c.set_active(false);
    SceneUtilities::AssignLayerToHierarchy(root, 7);
    EXPECT_EQ(b.layer(), 7);
    EXPECT_NE(c.layer(), 7);  // inactive children keep theirs
    SceneUtilities::StripCloneFromName(a);
    EXPECT_EQ(a.name(), "A");

    a.transform().set_local_position({4, 0, 0});
    a.transform().set_local_scale({2, 2, 2});
    // The object sits 2 from the pivot. Going from scale 2 to 4 doubles that offset, so it lands
    // at 2 + 2 * 2 = 6.
    SceneUtilities::ScaleAround(a.transform(), {2, 0, 0}, {4, 4, 4});
    EXPECT_EQ(a.transform().local_position(), Vec3(6, 0, 0));

    root.transform().set_local_scale({2, 4, 1});
    // Under a parent scaled by (2, 4, 1), C needs a local scale of (0.5, 0.25, 1) to measure 1 on
    // each axis. The axis given as nullopt is left as it is.
    SceneUtilities::SetLossyScale(c.transform(), 1.0f, 1.0f, std::nullopt);
    EXPECT_EQ(c.transform().lossy_scale(), Vec3(1, 1, 1));

    SceneUtilities::DisableAllChildren(root);
    EXPECT_FALSE(a.active_self());
    SceneUtilities::DestroyAllChildren(root);
    EXPECT_FALSE(a.alive());
    // Either outcome passes: B destroyed along with A, or still there but hidden by its inactive
    // parent.
    EXPECT_TRUE(b.alive() == false || !b.active_in_hierarchy());
}

struct Hub : game::Singleton<Hub> {};

TEST(Singleton, CreatesOneNamedInstanceAndStopsAfterShutdown) {
    Hub::ResetForNewRun();
    eng::World world;
    Hub* first = Hub::Instance(world.scene());
    ASSERT_NE(first, nullptr);
    // The object's name is built from the full type name, namespace included, so moving or
    // renaming Hub changes this string.
    EXPECT_EQ(first->game_object().name(), "(anonymous namespace)::Hub (Singleton)");
    EXPECT_EQ(Hub::Instance(world.scene()), first);
    std::size_t hubs = 0;
    // Counts the objects that hold a Hub, to show that the second request did not add another.
    for (eng::GameObject* o : world.scene().objects()) hubs += o->get_component<Hub>() != nullptr;
    EXPECT_EQ(hubs, 1u);
    world.scene().destroy(first->game_object());
    world.run_frames(1, 1.0f / 60);
    EXPECT_EQ(Hub::Instance(world.scene()), nullptr);  // shutting down for good
    // Without this the shut-down state would outlast the test, and a later request for a Hub could
    // get null.
    Hub::ResetForNewRun();
}

// Two worlds in one process (the solver plays one per thread) each have their own instance, and
// one shutting down leaves the other alone.
TEST(Singleton, EachWorldHasItsOwn) {
    eng::World a;
    Hub* inA = Hub::Instance(a.scene());
    eng::World b;
    Hub* inB = Hub::Instance(b.scene());
    ASSERT_NE(inA, nullptr);
    ASSERT_NE(inB, nullptr);
    EXPECT_NE(inA, inB);
    EXPECT_EQ(&inB->scene(), &b.scene());
    b.scene().destroy(inB->game_object());
    b.run_frames(1, 1.0f / 60);
    // Another world was built and run since, so this one is made current again before its instance
    // is asked for.
    a.make_current();
    EXPECT_EQ(Hub::Instance(a.scene()), inA);
}
}  // namespace
