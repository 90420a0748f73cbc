// Progression reports and attribution connections as the hooks make them.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"
#include "integrations/publisher/orvane_attribution.h"
#include "integrations/publisher/zembra_adapter.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The zeros go between the sign and the digits, so -5 gives -005, and longer numbers are never
// cut. INT_MIN is here because its magnitude doesn't fit in an int: negating it as an int would
// overflow.
TEST(ZembraAdapter, LabelsPadTheDigitsToThreeAfterTheSign) {
    const std::pair<int, const char*> cases[] = {{1, "Level 001"},
                                                 {7, "Level 007"},
                                                 {42, "Level 042"},
                                                 {1234, "Level 1234"},
                                                 {0, "Level 000"},
                                                 {-5, "Level -005"},
                                                 {-1234, "Level -1234"},
                                                 {INT_MIN, "Level -2147483648"},
                                                 {INT_MAX, "Level 2147483647"}};
    for (auto [level, label] : cases) EXPECT_EQ(ZembraAdapter::ProgressionLabel(level), label);
}

// Gives each test its own folder for the files the SDK objects write. temp is declared before dir,
// which is initialised from it.
struct Hooks : ::testing::Test {
    plowtest::TempDir temp{"plow_hooks"};
    const fs::path dir = temp.path();
    eng::World world;
    void TearDown() override { world.scene().destroy_all(); }
    std::string Read(const char* name) { return plowtest::ReadFile(dir / name); }
    void Frame() { world.frame(1.0f / 60); }
};

// The label is made from the variable at the moment of each call, so changing 7 to 8 between two
// reports changes the label of the second only.
TEST_F(Hooks, ReportsNameTheLevelInCurrentLevelAndNeedTheSdk) {
    eng::Variable<int> level("levelsPlayed", 7);
    auto& z = world.scene().create("hooks").add_component<ZembraAdapter>();
    z.CurrentLevel = &level;
    z.Zembra_LevelStart();  // no SDK yet: nothing, and nothing fails
    EXPECT_EQ(z.ZembraInstance(), nullptr);

    eng::ProgressionAnalytics sdk(dir);
    // The SDK is registered after the adapter was created and used, so the adapter has to look it
    // up on each call instead of keeping the first answer.
    world.services().set(&sdk);
    z.Zembra_LevelStart();
    z.Zembra_LevelFail();
    level.set(8);
    z.Zembra_LevelComplete();
    // The whole file is compared, which also shows that the early call without an SDK was not kept
    // and sent later.
    EXPECT_EQ(Read("analytics.jsonl"),
              "{\"status\":\"start\",\"label\":\"Level 007\",\"score\":0}\n"
              "{\"status\":\"fail\",\"label\":\"Level 007\",\"score\":0}\n"
              "{\"status\":\"complete\",\"label\":\"Level 008\",\"score\":0}\n");
}

TEST_F(Hooks, AttributionConnectsOnceAtStartAndOnEachReturnToTheForeground) {
    eng::AttributionSettings settings;
    settings.key = eng::AttributionKey::parse("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    eng::InstallAttribution sdk(dir, settings);
    world.services().set(&sdk);
    auto& first = world.scene().create("attribution").add_component<OrvaneAttribution>();
    first.on_pause(false);  // a resume before the first start: no consent recorded yet
    EXPECT_EQ(sdk.connections(), 0);
    // The first frame starts the component: it records the consent and makes connection 1.
    Frame();
    EXPECT_TRUE(first.initialized);
    EXPECT_TRUE(first.consentGiven);
    EXPECT_EQ(sdk.connections(), 1);
    first.Initialization();  // after the start: nothing
    EXPECT_EQ(sdk.connections(), 1);

    eng::GameObject& later = world.scene().create("attribution 2");
    later.add_component<OrvaneAttribution>();
    Frame();
    EXPECT_EQ(OrvaneAttribution::instance(), &first);
    EXPECT_EQ(sdk.connections(), 1);  // the second one destroyed itself before starting

    // Going to the background makes no connection; only the return does, taking the count from 1
    // to 2.
    world.set_application_paused(true);
    EXPECT_EQ(sdk.connections(), 1);
    world.set_application_paused(false);
    EXPECT_EQ(sdk.connections(), 2);
    EXPECT_EQ(
        Read("attribution.jsonl"),
        "{\"event\":\"connect\",\"connection\":1}\n{\"event\":\"connect\",\"connection\":2}\n");
}

TEST_F(Hooks, WithoutConsentOrAKeyNothingConnects) {
    eng::AttributionSettings noConsent;
    noConsent.key = eng::AttributionKey::parse("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    noConsent.consent = false;
    // The first settings have a key but no consent, the second are the defaults. Each pass has its
    // own world and SDK, but both share the folder.
    for (const eng::AttributionSettings& s : {noConsent, eng::AttributionSettings{}}) {
        eng::World w;
        eng::InstallAttribution sdk(dir, s);
        w.services().set(&sdk);
        auto& a = w.scene().create("attribution").add_component<OrvaneAttribution>();
        w.frame(1.0f / 60);
        w.set_application_paused(false);
        // The start still completes and marks the component initialised; only the connection is
        // left out, at the start and at the resume alike.
        EXPECT_TRUE(a.initialized);
        EXPECT_EQ(sdk.connections(), 0);
        // sdk is declared after w and is destroyed first, so the objects go now, while the service
        // they may use still exists.
        w.scene().destroy_all();
    }
    // Checked once after both passes: neither may even create the file.
    EXPECT_FALSE(fs::exists(dir / "attribution.jsonl"));
}

}  // namespace
}  // namespace game
