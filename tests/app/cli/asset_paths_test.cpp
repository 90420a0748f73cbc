// Where the executable looks for its assets when no --assets is given.
#include "app/cli/asset_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using plow::AssetSearchPath;

TEST(AssetSearchPath, BesideTheExecutableThenTheXdgDirectoriesInOrder) {
    struct Case {
        const char* what;
        const char *dataHome, *home, *dataDirs;
        std::vector<fs::path> expected;
    };
    // The executable's directory is /opt/pp/bin throughout, so its sibling /opt/pp/share/plowpark
    // heads each list. In the third case "::x/y:/c:" splits into two empty entries, x/y, /c and
    // another empty one; /c alone survives, while the relative data home falls back to the default
    // under /home/p.
    const Case cases[] = {
        {"unset variables take the XDG defaults",
         nullptr,
         "/home/p",
         nullptr,
         {"/opt/pp/share/plowpark", "/home/p/.local/share/plowpark", "/usr/local/share/plowpark",
          "/usr/share/plowpark"}},
        {"set variables replace them",
         "/data",
         "/home/p",
         "/a:/b/",
         {"/opt/pp/share/plowpark", "/data/plowpark", "/a/plowpark", "/b/plowpark"}},
        {"relative and empty entries are skipped",
         "rel",
         "/home/p",
         "::x/y:/c:",
         {"/opt/pp/share/plowpark", "/home/p/.local/share/plowpark", "/c/plowpark"}},
        {"a place already listed is not listed again",
         "/usr/share",
         nullptr,
         "/usr/share:/opt/pp/share",
         {"/opt/pp/share/plowpark", "/usr/share/plowpark"}},
        {"no home and an empty data home leave the data home out",
         "",
         nullptr,
         "/d",
         {"/opt/pp/share/plowpark", "/d/plowpark"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssetSearchPath("/opt/pp/bin", c.dataHome, c.home, c.dataDirs), c.expected)
            << c.what;
}

TEST(FindAssets, TheFirstPlaceWithALevelSetWinsAndNoneNamesEveryPlace) {
    // The process id keeps test processes running at once apart, and the removal clears what an
    // earlier run with the same id left behind.
    const fs::path tmp = fs::temp_directory_path() / ("plow_assets_" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    for (const char* d : {"a/levels", "b/levels", "c/levels"}) fs::create_directories(tmp / d);
    std::ofstream(tmp / "b/levels/set.json") << "{}";
    std::ofstream(tmp / "c/levels/set.json") << "{}";
    fs::create_directories(tmp / "a/levels/set.json");  // a folder of that name is not a set

    // The candidates fail in different ways: missing does not exist and a has a directory where
    // the file should be. Both b and c hold a set, so getting b proves that order decides.
    auto found = plow::FindAssets({tmp / "missing", tmp / "a", tmp / "b", tmp / "c"});
    ASSERT_TRUE(found);
    EXPECT_EQ(found.value(), tmp / "b");

    auto none = plow::FindAssets({tmp / "missing", tmp / "a"});
    ASSERT_FALSE(none);
    // The message must name each place tried and the flag that overrides the search, all on one
    // line.
    const std::string m = none.error().message();
    EXPECT_NE(m.find((tmp / "missing").string()), std::string::npos) << m;
    EXPECT_NE(m.find((tmp / "a").string()), std::string::npos) << m;
    EXPECT_NE(m.find("--assets"), std::string::npos) << m;
    EXPECT_EQ(m.find('\n'), std::string::npos) << "one line";
    fs::remove_all(tmp);
}

}  // namespace
