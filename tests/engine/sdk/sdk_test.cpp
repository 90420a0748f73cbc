// The local SDK records: the attribution key's format and sources, the one line that says why
// attribution is off (never the value), the record formats, the size cap and the single failure
// line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/sdk/attribution_settings.h"
#include "engine/sdk/install_attribution.h"
#include "engine/sdk/json_lines_file.h"
#include "engine/sdk/progression_analytics.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
// Twenty-six letters and six digits give 32 characters, the length that the format test takes as
// well formed.
constexpr const char* kKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

using plowtest::ReadFile;

// Each test gets a fresh directory. dir is initialised from temp, so it has to stay declared after
// it: members are built in order of declaration.
struct SdkTest : ::testing::Test {
    plowtest::TempDir temp{"plow_sdk"};
    const fs::path dir = temp.path();
    // The stream is a temporary, so the text is flushed and the file closed when the statement
    // ends, before the loader opens it.
    void Settings(const std::string& text) { std::ofstream(dir / "attribution.json") << text; }
};

TEST(AttributionKey, IsThirtyTwoUpperCaseLettersAndDigits) {
    EXPECT_TRUE(AttributionKey::well_formed(kKey));
    EXPECT_TRUE(AttributionKey::well_formed("00000000000000000000000000000000"));
    // One broken rule at a time: empty, 31 characters, 33 characters, lower case, then three of
    // the right length whose last character is a space, a dash and a byte outside ASCII. Where
    // char is signed that last byte is negative, so a table lookup or a character class call on
    // the raw value would go wrong.
    for (const char* bad :
         {"", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456",
          "abcdefghijklmnopqrstuvwxyz012345", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234 ",
          "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234-", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234\xc3"}) {
        EXPECT_FALSE(AttributionKey::well_formed(bad)) << bad;
        EXPECT_FALSE(AttributionKey::parse(bad).has_value());
    }
    EXPECT_EQ(AttributionKey::parse(kKey)->reveal(), kKey);
}

TEST_F(SdkTest, TheKeyComesFromTheEnvironmentOrTheSettingsFileAndABadOneIsNeverEchoed) {
    // Spelled as words so that a leak is easy to search for in the captured log, whole or in part.
    const std::string badKey = "lowercasekeythatleaks000000000000";
    struct Case {
        const char* name;
        const char* env;
        std::string file;  // empty: no settings file
        // Consent defaults to true when the file is absent or doesn't mention it. A consent of the
        // wrong type, or a file that does not parse, counts as withheld, even beside a good key
        // from the environment.
        bool key, consent;
        std::string error;  // empty: no error; else a part of the one error line
        bool info;          // the one "no key" information line
    };
    // The last row stops in the middle of the bad key's string, so a parser message that quoted
    // the text around the failure would be caught by the leak checks below.
    const Case cases[] = {
        {"nothing set", nullptr, "", false, true, "", true},
        {"environment", kKey, "", true, true, "", false},
        {"empty environment is unset", "", "", false, true, "", true},
        {"malformed environment", badKey.c_str(), "", false, true,
         "PLOWPARK_ATTRIBUTION_KEY: the key setting is malformed", false},
        {"file", nullptr, std::string("{\"key\":\"") + kKey + "\"}", true, true, "", false},
        {"environment wins over the file", kKey, "{\"key\":\"" + badKey + "\"}", true, true, "",
         false},
        {"malformed file key", nullptr, "{\"key\":\"" + badKey + "\"}", false, true,
         "attribution.json: /key: the key setting is malformed", false},
        {"file key not a string", nullptr, "{\"key\":12}", false, true,
         "/key: the key setting is malformed", false},
        {"consent withheld", kKey, "{\"consent\":false}", true, false, "", false},
        {"consent not a boolean", kKey, "{\"consent\":\"yes\"}", false, false,
         "/consent: expected true or false", false},
        {"not JSON", nullptr, "{\"key\": \"" + badKey, false, false,
         "attribution.json: expected a JSON object", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a case with no file would read the one left by the case before. Removing an
        // absent file is no error.
        fs::remove(dir / "attribution.json");
        if (!c.file.empty()) Settings(c.file);
        // A new capture for each case starts its counts from zero, so a line logged for one case
        // can't be counted for the next.
        log::Capture capture;
        AttributionSettings s = LoadAttributionSettings(dir, c.env);
        EXPECT_EQ(s.key.has_value(), c.key);
        EXPECT_EQ(s.consent, c.consent);
        EXPECT_EQ(capture.errors().size(), c.error.empty() ? 0u : 1u);
        // EXPECT does not stop the test, so a missing error line must be ruled out again before
        // element 0 is read.
        if (!c.error.empty() && !capture.errors().empty()) {
            EXPECT_NE(capture.errors()[0].find(c.error), std::string::npos) << capture.errors()[0];
            EXPECT_NE(capture.errors()[0].find("attribution is off"), std::string::npos);
        }
        EXPECT_EQ(capture.infos().size(), c.info ? 1u : 0u);
        EXPECT_FALSE(capture.contains(badKey));
        // The first word alone is looked for as well, since a message that shortened the key would
        // pass the whole-key check. The good key must stay out of the log too.
        EXPECT_FALSE(capture.contains("lowercase"));
        EXPECT_FALSE(capture.contains(kKey));
    }
}

TEST_F(SdkTest, RecordsAreOneJsonLineEachAndConnectionsNeverHoldTheKey) {
    ProgressionAnalytics analytics(dir);
    analytics.record_progression(ProgressionStatus::Start, "Level 007", 0);
    analytics.record_progression(ProgressionStatus::Complete, "Level 007", 0);
    analytics.record_progression(ProgressionStatus::Fail, "Level -005", 3);
    // Read back while analytics is still alive: a record has to be in the file when its call
    // returns, not only once the object is destroyed.
    EXPECT_EQ(ReadFile(dir / "analytics.jsonl"),
              "{\"status\":\"start\",\"label\":\"Level 007\",\"score\":0}\n"
              "{\"status\":\"complete\",\"label\":\"Level 007\",\"score\":0}\n"
              "{\"status\":\"fail\",\"label\":\"Level -005\",\"score\":3}\n");

    AttributionSettings withKey;
    withKey.key = AttributionKey::parse(kKey);
    InstallAttribution attribution(dir, withKey);
    EXPECT_TRUE(attribution.connect());
    EXPECT_TRUE(attribution.connect());
    // Comparing the whole file leaves no place for the key to hide. The connection number counts
    // up from 1 with each connect.
    const std::string record = ReadFile(dir / "attribution.jsonl");
    EXPECT_EQ(
        record,
        "{\"event\":\"connect\",\"connection\":1}\n{\"event\":\"connect\",\"connection\":2}\n");

    AttributionSettings noConsent = withKey;
    noConsent.consent = false;
    // Two ways to be off: no key at all, and a good key without consent. Either one makes connect
    // return false and leave no record file behind.
    for (const AttributionSettings& off : {AttributionSettings{}, noConsent}) {
        InstallAttribution a(dir / "off", off);
        EXPECT_FALSE(a.connect());
        EXPECT_FALSE(fs::exists(dir / "off" / "attribution.jsonl"));
    }
}

TEST_F(SdkTest, AFullFileMovesAsideAndTheNewestRecordsStay) {
    JsonLinesFile f(dir / "log.jsonl", 100);
    const std::string line(29, 'x');  // 30 bytes with its newline
    // At most three 30-byte lines (90 bytes) fit under the cap of 100, so ten of them, 300 bytes,
    // force the file aside more than once and every append must still succeed.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(f.append(line));
    EXPECT_TRUE(f.append("\"last\""));
    EXPECT_LE(fs::file_size(dir / "log.jsonl"), 100u);
    EXPECT_LE(fs::file_size(dir / "log.jsonl.1"), 100u);
    const std::string current = ReadFile(dir / "log.jsonl");
    // The quoted word is 6 bytes and its newline makes 7, so this compares exactly the last
    // record.
    EXPECT_EQ(current.substr(current.size() - 7), "\"last\"\n");
    // A single line over the cap is refused rather than written.
    log::Capture capture;
    // At 200 bytes the line would not fit even in an empty file, so moving the old one aside could
    // not help.
    EXPECT_FALSE(f.append(std::string(200, 'y')));
    EXPECT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(JsonLinesFile::kDefaultCap, 1024u * 1024u);
}

TEST_F(SdkTest, ALastLineCutOffByAFullDiskIsCutAwayAtTheNextWrite) {
    struct Case {
        const char* before;
        const char* after;  // once "{\"b\":2}" has been appended
    };
    // Only what follows the last newline is cut: a partial line after a whole one, a partial line
    // with no newline before it, an empty file, and a file that ends cleanly and loses nothing.
    for (Case c :
         {Case{"{\"a\":1}\n{\"a\"", "{\"a\":1}\n{\"b\":2}\n"}, Case{"{\"cut", "{\"b\":2}\n"},
          Case{"", "{\"b\":2}\n"}, Case{"{\"a\":1}\n", "{\"a\":1}\n{\"b\":2}\n"}}) {
        SCOPED_TRACE(c.before);
        std::ofstream(dir / "log.jsonl", std::ios::binary | std::ios::trunc) << c.before;
        JsonLinesFile file(dir / "log.jsonl");
        ASSERT_TRUE(file.append("{\"b\":2}"));
        EXPECT_EQ(ReadFile(dir / "log.jsonl"), c.after);
    }
    // A cut-off line longer than one read back from the end.
    const std::string longCut = "{\"a\":1}\n{\"x\":\"" + std::string(10000, 'x');
    // The cut-off part is 10006 bytes long, so the search for the last newline has to keep going
    // back until it finds the one that ends the 8-byte first line.
    std::ofstream(dir / "log.jsonl", std::ios::binary | std::ios::trunc) << longCut;
    JsonLinesFile file(dir / "log.jsonl");
    ASSERT_TRUE(file.append("{\"b\":2}"));
    EXPECT_EQ(ReadFile(dir / "log.jsonl"), "{\"a\":1}\n{\"b\":2}\n");
}

TEST_F(SdkTest, AFailedWriteIsLoggedOnce) {
    // A regular file where the directory should be makes the write fail for whoever runs the test,
    // which taking away permissions would not do for root.
    std::ofstream(dir / "file") << "not a directory";
    log::Capture capture;
    ProgressionAnalytics analytics(dir / "file");
    for (int i = 0; i < 3; ++i)
        analytics.record_progression(ProgressionStatus::Start, "Level 001", 0);
    // Three failed records give one line. ASSERT, because the next check reads element 0.
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find("analytics.jsonl: cannot be written"), std::string::npos);
    EXPECT_TRUE(analytics.file().failed());
}

}  // namespace
}  // namespace eng
