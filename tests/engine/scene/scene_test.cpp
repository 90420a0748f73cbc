#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/world/world.h"

using namespace eng;

namespace {

// Records every hook it receives as "<name>.<hook>".
struct Probe : Component {
    std::vector<std::string>* log;
    std::string name;
    Probe(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void rec(const char* hook) { log->push_back(name + "." + hook); }
    void on_create() override { rec("create"); }
    void on_enable() override { rec("enable"); }
    void on_start() override { rec("start"); }
    void on_frame() override { rec("frame"); }
    void on_late_frame() override { rec("late"); }
    void on_physics_step() override { rec("step"); }
    void on_disable() override { rec("disable"); }
    void on_destroy() override { rec("destroy"); }
};

using Log = std::vector<std::string>;

}  // namespace

TEST(Lifecycle, OrderWithinAFrame) {
    Log log;  // outlives the world, whose teardown still logs
    World w;
    GameObject& o = w.scene().create("a");
    o.add_component<Probe>(&log, "a");
    EXPECT_EQ(log, (Log{"a.create", "a.enable"}));
    log.clear();
    w.frame(0.02f);  // one physics step per 0.02 s frame
    EXPECT_EQ(log, (Log{"a.start", "a.step", "a.frame", "a.late"}));
    log.clear();
    w.frame(0.01f);  // not enough for a step
    EXPECT_EQ(log, (Log{"a.frame", "a.late"}));
}

TEST(Lifecycle, StartOnlyWhileActiveAndEnabled) {
    Log log;  // outlives the world, whose teardown still logs
    World w;
    GameObject& o = w.scene().create("a");
    o.set_active(false);
    auto& p = o.add_component<Probe>(&log, "a");
    w.frame(0.02f);
    EXPECT_EQ(log, (Log{"a.create"}));  // created while inactive: no enable, no start
    log.clear();
    o.set_active(true);
    EXPECT_EQ(log, (Log{"a.enable"}));
    log.clear();
    p.set_enabled(false);
    p.set_enabled(true);
    w.frame(0.01f);
    EXPECT_EQ(log, (Log{"a.disable", "a.enable", "a.start", "a.frame", "a.late"}));
}

TEST(Lifecycle, DeactivationPropagatesToDescendants) {
    Log log;  // outlives the world, whose teardown still logs
    World w;
    GameObject& parent = w.scene().create("p");
    GameObject& child = w.scene().create("c", &parent.transform());
    GameObject& grandchild = w.scene().create("g", &child.transform());
    child.add_component<Probe>(&log, "c");
    grandchild.add_component<Probe>(&log, "g");
    grandchild.set_active(false);
    log.clear();
    parent.set_active(false);
    EXPECT_EQ(log, (Log{"c.disable"}));  // g was already inactive itself
    EXPECT_FALSE(child.active_in_hierarchy());
    EXPECT_TRUE(child.active_self());
    log.clear();
    parent.set_active(true);
    EXPECT_EQ(log, (Log{"c.enable"}));
}

// A move under an inactive parent or out from under one turns the moved subtree off or on, as
// set_active does: a component moved in before its first frame still starts once it is on.
TEST(Lifecycle, ReparentingAcrossAnInactiveParentDisablesAndEnables) {
    Log log;  // outlives the world, whose teardown still logs
    World w;
    GameObject& off = w.scene().create("off");
    off.set_active(false);
    GameObject& a = w.scene().create("a");
    a.add_component<Probe>(&log, "a");
    GameObject& b = w.scene().create("b", &off.transform());
    b.add_component<Probe>(&log, "b");
    EXPECT_EQ(log, (Log{"a.create", "a.enable", "b.create"}));
    log.clear();
    a.transform().set_parent(&off.transform());  // before its first frame
    b.transform().set_parent(nullptr);
    EXPECT_EQ(log, (Log{"a.disable", "b.enable"}));
    log.clear();
    w.frame(0.01f);
    EXPECT_EQ(log, (Log{"b.start", "b.frame", "b.late"}));
    log.clear();
    off.set_active(true);
    w.frame(0.01f);
    // Back in creation order on every list.
    EXPECT_EQ(log, (Log{"a.enable", "a.start", "a.step", "b.step", "a.frame", "b.frame", "a.late",
                        "b.late"}));
    log.clear();
    // A started component moved under an inactive parent and back is disabled and enabled.
    off.set_active(false);
    log.clear();
    b.transform().set_parent(&off.transform());
    b.transform().set_parent(nullptr);
    EXPECT_EQ(log, (Log{"b.disable", "b.enable"}));
}

// The flag is kept rather than walked: after any mix of activations and moves in the tree it
// must still say what walking the parents says.
TEST(Lifecycle, ActiveInHierarchyFollowsActivationAndReparenting) {
    World w;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 8; ++i)
        objects.push_back(&w.scene().create("o" + std::to_string(i),
                                            i > 0 ? &objects[(i - 1) / 2]->transform() : nullptr));
    auto walked = [](const GameObject& o) {
        for (const Transform* t = &o.transform(); t; t = t->parent())
            if (!t->game_object().active_self()) return false;
        return true;
    };
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 400; ++step) {
        GameObject& o = *objects[next(8)];
        if (next(3) == 0) {
            GameObject& p = *objects[next(8)];
            o.transform().set_parent(next(4) == 0 ? nullptr : &p.transform(), next(2) == 0);
        } else {
            o.set_active(!o.active_self());
        }
        for (const GameObject* x : objects)
            ASSERT_EQ(x->active_in_hierarchy(), walked(*x)) << "step " << step << " " << x->name();
    }
    GameObject& doomed = *objects[0];
    w.scene().destroy(doomed);
    EXPECT_FALSE(doomed.active_in_hierarchy());
}

TEST(Lifecycle, TemplateCreationRunsAfterTheWholeTreeInTreeOrder) {
    Log log;  // outlives the world, whose teardown still logs
    World w;
    ObjectTemplate t{"root", [&](GameObject& root) {
                         root.add_component<Probe>(&log, "root");
                         GameObject& b = w.scene().create("b", &root.transform());
                         GameObject& a = w.scene().create("a", &root.transform());
                         a.add_component<Probe>(&log, "a");
                         b.add_component<Probe>(&log, "b");
                         EXPECT_TRUE(log.empty());  // nothing runs while building
                     }};
    GameObject& root = w.scene().instantiate(t);
    EXPECT_EQ(root.name(), "root");
    EXPECT_EQ(log,
              (Log{"root.create", "root.enable", "b.create", "b.enable", "a.create", "a.enable"}));
}

TEST(Destruction, AbsentAtOnceHooksAtFrameEnd) {
    Log log;  // outlives the world, whose teardown still logs
    World w;
    GameObject& a = w.scene().create("a");
    GameObject& child = w.scene().create("child", &a.transform());
    auto& pa = a.add_component<Probe>(&log, "a");
    child.add_component<Probe>(&log, "child");

    // A killer that destroys "a" in its frame hook, created after a so it runs later.
    struct Killer : Component {
        GameObject* victim;
        explicit Killer(GameObject* v) : victim(v) {}
        void on_frame() override {
            if (victim) scene().destroy(*victim);
            victim = nullptr;
        }
    };
    auto& killer = w.scene().create("k").add_component<Killer>(nullptr);
    Ref<Probe> ref(pa);
    Ref<GameObject> child_ref(child);
    Ref<Transform> tref(child.transform());
    w.frame(0.001f);  // frames too short for a physics step
    log.clear();
    killer.victim = &a;
    w.frame(0.001f);
    // a and child ran their frame hook before the killer; no late hooks after destruction.
    EXPECT_EQ(log, (Log{"a.frame", "child.frame", "a.disable", "a.destroy", "child.disable",
                        "child.destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(child_ref);
    EXPECT_FALSE(tref);
    EXPECT_EQ(w.scene().object_count(), 1u);
}

TEST(Destruction, DestroyedObjectIsAbsentImmediately) {
    World w;
    GameObject& a = w.scene().create("a");
    a.set_tag("Player");
    Ref<GameObject> r(a);
    w.scene().destroy(a);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.get(), nullptr);
    EXPECT_TRUE(r.assigned());
    EXPECT_EQ(w.scene().find_with_tag("Player"), nullptr);
    EXPECT_EQ(w.scene().object_count(), 0u);
}

TEST(Destruction, ComponentAloneAndNoCallbacksAfter) {
    Log log;  // outlives the world, whose teardown still logs
    World w;
    GameObject& a = w.scene().create("a");
    auto& p = a.add_component<Probe>(&log, "p");
    auto& q = a.add_component<Probe>(&log, "q");
    w.frame(0.02f);
    log.clear();
    w.scene().destroy(p);
    EXPECT_EQ(a.get_component<Probe>(), &q);
    w.frame(0.02f);
    EXPECT_EQ(log, (Log{"q.step", "q.frame", "q.late", "p.disable", "p.destroy"}));
    EXPECT_EQ(a.components().size(), 1u);
}

TEST(Scene, FindByTagSkipsInactiveAndDestroyed) {
    World w;
    GameObject& a = w.scene().create("a");
    GameObject& b = w.scene().create("b");
    a.set_tag("MainCamera");
    b.set_tag("MainCamera");
    EXPECT_EQ(w.scene().find_with_tag("MainCamera"), &a);
    a.set_active(false);
    EXPECT_EQ(w.scene().find_with_tag("MainCamera"), &b);
    EXPECT_EQ(w.scene().find_all_with_tag("MainCamera").size(), 1u);
    w.scene().destroy(b);
    EXPECT_EQ(w.scene().find_with_tag("MainCamera"), nullptr);
}

TEST(Scene, TagsTakenLateAreFoundInCreationOrder) {
    World w;
    GameObject& a = w.scene().create("a");
    GameObject& b = w.scene().create("b");
    GameObject& c = w.scene().create("c");
    c.set_tag("Car");
    EXPECT_EQ(w.scene().find_with_tag("Car"), &c);
    a.set_tag("Car");
    b.set_tag("Bay");
    EXPECT_EQ(w.scene().find_all_with_tag("Car"), (std::vector<GameObject*>{&a, &c}));
    w.scene().destroy(a);
    w.frame(0.02f);  // a is freed
    GameObject& d = w.scene().create("d");
    d.set_tag("Car");
    b.set_tag("Car");
    EXPECT_EQ(w.scene().find_all_with_tag("Car"), (std::vector<GameObject*>{&b, &c, &d}));
    c.set_tag("Untagged");
    EXPECT_EQ(w.scene().find_all_with_tag("Car"), (std::vector<GameObject*>{&b, &d}));
    EXPECT_EQ(w.scene().find_with_tag("Untagged"), &c);
}

TEST(Transform, SettingTheValueItHoldsKeepsTheStamp) {
    World w;
    GameObject& p = w.scene().create("p");
    GameObject& o = w.scene().create("o", &p.transform());
    p.transform().set_position({1, 2, 3});
    p.transform().set_euler_angles({0, 30, 0});
    o.transform().set_local_position({0.5f, 0, 0});
    const std::uint64_t stamp = o.transform().world_stamp();
    o.transform().set_local_position(o.transform().local_position());
    o.transform().set_local_scale(o.transform().local_scale());
    p.transform().set_position(p.transform().position());
    p.transform().set_local_position({1, 2, 3});
    EXPECT_EQ(o.transform().world_stamp(), stamp);
    p.transform().set_local_position({1, 2, -3});
    EXPECT_GT(o.transform().world_stamp(), stamp) << "a parent's move is the child's";
    (void)o.transform().rotation();
    p.transform().set_euler_angles({0, 75, 0});
    EXPECT_NEAR(o.transform().euler_angles().y, 75.0f, 1e-3f) << "a parent's turn is the child's";
    const std::uint64_t moved = o.transform().world_stamp();
    o.transform().set_local_position({-0.0f, 0, 0});
    o.transform().set_local_position({0.0f, 0, 0});
    EXPECT_GT(o.transform().world_stamp(), moved) << "zero's sign is a change";
}

TEST(Transform, HierarchyAndConversions) {
    World w;
    GameObject& p = w.scene().create("p");
    GameObject& c = w.scene().create("c", &p.transform());
    p.transform().set_position({10, 0, 0});
    p.transform().set_euler_angles({0, 90, 0});  // +z turns to +x
    c.transform().set_local_position({0, 0, 2});
    Vec3 wp = c.transform().position();
    EXPECT_NEAR(wp.x, 12, 1e-4);
    EXPECT_NEAR(wp.z, 0, 1e-4);
    Vec3 back = p.transform().inverse_transform_point(wp);
    EXPECT_NEAR(back.z, 2, 1e-4);
    c.transform().set_parent(nullptr, true);
    EXPECT_NEAR(c.transform().position().x, 12, 1e-4);
    EXPECT_EQ(p.transform().child_count(), 0u);
    Vec3 e = c.transform().euler_angles();
    EXPECT_NEAR(e.y, 90, 1e-3);
}

TEST(Math, EulerOrderAndLookRotation) {
    // z first, then x, then y: rotating +x by (90 about x, 90 about y, 90 about z).
    Quat q = euler_degrees({90, 90, 90});
    Vec3 v = q * Vec3(1, 0, 0);
    // z: +x -> +y; x: +y -> +z; y: +z -> +x.
    EXPECT_NEAR(v.x, 1, 1e-5);
    for (Vec3 angles : {Vec3(30, 40, 50), Vec3(10, 200, 300), Vec3(0, 270, 0)}) {
        Vec3 r = to_euler_degrees(euler_degrees(angles));
        Quat a = euler_degrees(angles), b = euler_degrees(r);
        EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-4) << angles.x << "," << angles.y;
    }
    Quat l = look_rotation({1, 0, 0});
    Vec3 f = l * Vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1, 1e-5);
    Vec3 up = l * Vec3(0, 1, 0);
    EXPECT_NEAR(up.y, 1, 1e-5);
    Quat zero = look_rotation({0, 0, 0});
    EXPECT_NEAR(zero.w, 1, 1e-6);
}

namespace {

// Runs on_frame only while awake; wakes the others it is told to from its own on_frame.
struct Sleeper : Component {
    Log* log;
    std::string name;
    std::vector<Sleeper*> wakes;
    bool sleep_after = false;
    Sleeper(Log* l, std::string n) : log(l), name(std::move(n)) {}
    void idle(bool on) { set_frame_idle(on); }
    void on_frame() override {
        log->push_back(name);
        for (Sleeper* s : wakes) s->idle(false);
        wakes.clear();
        if (sleep_after) idle(true);
        sleep_after = false;
    }
};

}  // namespace

TEST(Scene, IdleComponentsLeaveTheFrameHookAndComeBackInCreationOrder) {
    Log log;
    World w;
    std::vector<Sleeper*> s;
    for (const char* n : {"a", "b", "c", "d"})
        s.push_back(&w.scene().create(n).add_component<Sleeper>(&log, n));
    Sleeper &a = *s[0], &b = *s[1], &c = *s[2], &d = *s[3];
    b.sleep_after = d.sleep_after = true;
    w.frame(0.02f);
    EXPECT_EQ(log, (Log{"a", "b", "c", "d"}));
    // Woken by c in its turn: b, before c, had its turn asleep and comes back next frame; d,
    // after c, is still reached in this one.
    c.wakes = {&b, &d};
    log.clear();
    w.frame(0.02f);
    EXPECT_EQ(log, (Log{"a", "c", "d"}));
    // Asleep and awake again before its turn: it keeps its place.
    a.wakes = {&c};
    c.idle(true);
    log.clear();
    w.frame(0.02f);
    EXPECT_EQ(log, (Log{"a", "b", "c", "d"}));
    // Asleep for many frames, woken from outside: back between its neighbours.
    c.idle(true);
    w.run_frames(3, 0.02f);
    c.idle(false);
    log.clear();
    w.frame(0.02f);
    EXPECT_EQ(log, (Log{"a", "b", "c", "d"}));
    // A destroyed sleeper woken before the end of its frame is not reached again.
    b.idle(true);
    w.frame(0.02f);
    w.scene().destroy(b);
    b.idle(false);
    log.clear();
    w.run_frames(2, 0.02f);
    EXPECT_EQ(log, (Log{"a", "c", "d", "a", "c", "d"}));
}

namespace {

struct StepSleeper : Component {
    Log* log;
    std::string name;
    StepSleeper(Log* l, std::string n) : log(l), name(std::move(n)) {}
    void idle(bool on) { set_physics_step_idle(on); }
    void on_physics_step() override { log->push_back(name); }
};

}  // namespace

TEST(Scene, AnIdlePhysicsStepIsSkippedInEveryStepUntilWokenThenKeepsItsPlace) {
    Log log;
    World w;
    std::vector<StepSleeper*> s;
    for (const char* n : {"a", "b", "c"})
        s.push_back(&w.scene().create(n).add_component<StepSleeper>(&log, n));
    w.frame(Time::kFixedDelta);
    log.clear();
    s[1]->idle(true);
    w.frame(2.5f * Time::kFixedDelta);  // two fixed steps
    EXPECT_EQ(log, (Log{"a", "c", "a", "c"}));
    s[1]->idle(false);
    log.clear();
    w.frame(Time::kFixedDelta);
    EXPECT_EQ(log, (Log{"a", "b", "c"}));
}

namespace {

// Logs its frames; in its turn it runs what it is given (once).
struct Toggler : Component {
    Log* log;
    std::string name;
    std::function<void()> then;
    Toggler(Log* l, std::string n) : log(l), name(std::move(n)) {}
    void on_frame() override {
        log->push_back(name);
        if (then) std::exchange(then, nullptr)();
    }
};

}  // namespace

TEST(Scene, ComponentsOutOfPlayComeBackToTheFrameInCreationOrder) {
    Log log;
    World w;
    std::vector<Toggler*> t;
    for (const char* n : {"a", "b", "c", "d"})
        t.push_back(&w.scene().create(n).add_component<Toggler>(&log, n));
    Toggler &a = *t[0], &b = *t[1], &c = *t[2], &d = *t[3];
    w.frame(0.02f);  // all started
    // Out of play for several frames: inactive owner, disabled, inactive parent.
    b.game_object().set_active(false);
    c.set_enabled(false);
    d.transform().set_parent(&b.transform());
    w.run_frames(3, 0.02f);
    log.clear();
    w.frame(0.02f);
    EXPECT_EQ(log, (Log{"a"}));
    // Brought back from outside: between its neighbours.
    b.game_object().set_active(true);  // d with it
    log.clear();
    w.frame(0.02f);
    EXPECT_EQ(log, (Log{"a", "b", "d"}));
    // Brought back during a pass: after the running one, reached in it; before it, next frame.
    b.then = [&] { c.set_enabled(true); };
    d.then = [&] {
        a.set_enabled(false);
        a.set_enabled(true);
    };
    log.clear();
    w.run_frames(2, 0.02f);
    EXPECT_EQ(log, (Log{"a", "b", "c", "d", "a", "b", "c", "d"})) << "listed once";
    a.game_object().set_active(false);
    w.frame(0.02f);
    d.then = [&] { a.game_object().set_active(true); };
    log.clear();
    w.run_frames(2, 0.02f);
    EXPECT_EQ(log, (Log{"b", "c", "d", "a", "b", "c", "d"}));
    // Added while out of play: it starts, and joins, once its owner is active.
    GameObject& late = w.scene().create("late");
    late.set_active(false);
    late.add_component<Toggler>(&log, "e");
    w.frame(0.02f);
    late.set_active(true);
    log.clear();
    w.frame(0.02f);
    EXPECT_EQ(log, (Log{"a", "b", "c", "d", "e"}));
}
