// Where the player's data lives by default: the XDG base directory rules, a relative
// XDG_DATA_HOME being invalid.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "engine/prefs/prefs.h"

namespace {

// Sets (or unsets, for nullopt) an environment variable for one scope.
struct Env {
    std::string name;
    std::optional<std::string> old;
    Env(std::string n, std::optional<std::string> value) : name(std::move(n)) {
        if (const char* v = ::getenv(name.c_str())) old = v;
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    ~Env() {
        if (old)
            ::setenv(name.c_str(), old->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};

TEST(DefaultDataDir, FollowsTheXdgRules) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    for (const Case& c : {
             Case{"/x/data", "/home/p", "/x/data/plowpark"},
             Case{"relative/data", "/home/p", "/home/p/.local/share/plowpark"},
             Case{"", "/home/p", "/home/p/.local/share/plowpark"},
             Case{std::nullopt, "/home/p", "/home/p/.local/share/plowpark"},
             Case{std::nullopt, std::nullopt, ""},
         }) {
        Env xdg("XDG_DATA_HOME", c.xdg);
        Env home("HOME", c.home);
        EXPECT_EQ(eng::Prefs::default_data_dir().string(), c.expected) << c.xdg.value_or("(unset)");
    }
}

}  // namespace
