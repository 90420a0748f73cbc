/*
 * Checks how values and events are shared between objects. A delegate calls its registered
 * listeners in order, a variable stores a value and raises channels when it changes, and the asset
 * database hands out the same object for the same name and type. Most tests append to a log or a
 * counter from the listeners and compare the result, so both the calls and their order are
 * checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shared/asset_database.h"

using namespace eng;

namespace {

// Owns none of its pointers. The source must be set before remove_self or remove_victim runs, and
// the victim before remove_victim.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    Delegate<int>* source = nullptr;
    Listener* victim = nullptr;
    void on_value(int v) { log->push_back(name + ":" + std::to_string(v)); }
    void remove_self(int) {
        log->push_back(name + " removes itself");
        source->remove<&Listener::remove_self>(this);
    }
    // Drops just the victim's on_value registration; one made with another method would stay.
    void remove_victim(int) {
        log->push_back(name + " removes " + victim->name);
        source->remove<&Listener::on_value>(victim);
    }
};

}  // namespace

TEST(Delegate, DuplicatesAndRemovingOne) {
    std::vector<std::string> log;
    Delegate<int> d;
    Listener a{&log, "a"};
    d.add<&Listener::on_value>(&a);
    // The same object and method may be registered twice. Each add is its own entry, and one
    // remove takes away one of them.
    d.add<&Listener::on_value>(&a);
    d.raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:1"}));
    d.remove<&Listener::on_value>(&a);
    log.clear();
    d.raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:2"}));
    d.remove<&Listener::remove_self>(&a);  // not registered: nothing happens
    d.remove<&Listener::on_value>(&a);
    // The list is already empty here, so a surplus remove must be harmless.
    d.remove<&Listener::on_value>(&a);
    log.clear();
    d.raise(3);  // no listeners: nothing
    EXPECT_TRUE(log.empty());
}

// b comes first and removes itself in mid-raise, which would make the loop skip a if it walked the
// live list.
TEST(Delegate, RaiseUsesTheListPresentWhenItBegan) {
    std::vector<std::string> log;
    Delegate<int> d;
    Listener a{&log, "a", &d}, b{&log, "b", &d}, c{&log, "c", &d};
    a.victim = &c;
    d.add<&Listener::remove_self>(&b);
    d.add<&Listener::remove_victim>(&a);
    d.add<&Listener::on_value>(&c);
    d.raise(7);
    // c was removed during the raise but still hears it; the next raise it does not.
    EXPECT_EQ(log, (std::vector<std::string>{"b removes itself", "a removes c", "c:7"}));
    log.clear();
    // Now b and c are both gone. a still runs and tries to remove c again, which does nothing.
    d.raise(8);
    EXPECT_EQ(log, (std::vector<std::string>{"a removes c"}));
}

TEST(Delegate, CallableRegistrationsByOwnerAndKey) {
    Delegate<> d;
    int n = 0;
    int owner = 0;
    // The address identifies the registration and the value is not used. Being static keeps the
    // address unique and valid.
    static const char key = 0;
    d.add(&owner, &key, [&] { ++n; });
    d.add(&owner, &key, [&] { n += 10; });
    d.raise();
    EXPECT_EQ(n, 11);
    // The first raise adds 1 and 10, giving 11. With the second callable gone, the next adds 1,
    // giving 12.
    d.remove(&owner, &key);  // the last added goes
    d.raise();
    EXPECT_EQ(n, 12);
    // Matches on the owner alone, whatever key was used.
    d.remove_all(&owner);
    EXPECT_TRUE(d.empty());
}

TEST(Variable, OrdinarySetRaisesOnlyOnChange) {
    AssetDatabase db;
    auto* v = db.get_or_create<Variable<int>>("levelsPlayed");
    auto* changed = db.get_or_create<Channel<int>>("levelsPlayedChanged");
    auto* pair = db.get_or_create<Channel<ValuePair<int>>>("levelsPlayedPair");
    v->changed = changed;
    v->pair = pair;
    std::vector<std::string> log;
    int owner = 0;
    static const char k = 0;
    changed->add_listener(&owner, &k, [&](int x) { log.push_back("new " + std::to_string(x)); });
    pair->add_listener(&owner, &k, [&](ValuePair<int> p) {
        log.push_back("pair " + std::to_string(p.current) + "," + std::to_string(p.previous));
    });
    // A newly created integer variable holds 0, so this set is no change. The repeated 3 below is
    // silent for the same reason.
    v->set(0);  // same as the stored value: nothing
    v->set(3);
    v->set(3);
    // The plain channel is raised before the pair, and the pair carries the current value first,
    // then the one it replaced.
    EXPECT_EQ(log, (std::vector<std::string>{"new 3", "pair 3,0"}));
    EXPECT_EQ(db.get_or_create<Variable<int>>("levelsPlayed"), v);  // shared by name
    EXPECT_EQ(db.find<Variable<float>>("levelsPlayed"), nullptr);   // wrong type
}

TEST(ValueRef, ConstantOrVariable) {
    Variable<float> speed("speed", 2.0f);
    ValueRef<float> inline_value(5.0f), bound(&speed);
    EXPECT_EQ(inline_value.get(), 5.0f);
    EXPECT_EQ(bound.get(), 2.0f);
    // A bound reference writes through to the variable, so other users of that variable see 4.
    bound.set(4.0f);
    EXPECT_EQ(speed.get(), 4.0f);
    ValueList<int> list("ints");
    list.Add(1);
    list.Add(2);
    list.Add(1);
    // Removes the first match only: 1, 2, 1 becomes 2, 1. Removing the last match would leave 1 in
    // front.
    EXPECT_TRUE(list.Remove(1));
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list[0], 2);
}
