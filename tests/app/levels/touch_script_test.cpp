// The scripted-touch file: each malformed script gets one error naming the file and the first
// bad field; a good one plays its touches in time order whatever order the file lists them in.
#include "app/autoplay/touch_script.h"

#include <gtest/gtest.h>

namespace plow {
namespace {

TEST(TouchScript, EachMalformedScriptNamesItsFirstBadField) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A fault of the whole text names no field, and the top level is checked before the touches.
    // 1e400 cannot be held in a double and fails as JSON, while 1e300 can and fails on its range.
    // The number in /touches/1 is the place in the file's list, counted from 0. A position out of
    // range is reported on the touch, since x and y share one message.
    const Case cases[] = {
        {R"({"seconds": 5, "touches": [)", "s.json: not valid JSON"},
        {R"({"seconds": 5, "touches": [{"t": 1e400}]})", "s.json: not valid JSON"},
        {R"([{"t": 1}])", "s.json: expected an object"},
        {R"({"touches": []})", "s.json: /seconds: expected a number of seconds in (0, 86400]"},
        {R"({"seconds": [5], "touches": []})",
         "s.json: /seconds: expected a number of seconds in (0, 86400]"},
        {R"({"seconds": 1e300, "touches": []})",
         "s.json: /seconds: expected a number of seconds in (0, 86400]"},
        {R"({"seconds": 5, "touches": {"t": 1}})",
         "s.json: /touches: expected an array of touches"},
        {R"({"seconds": 5, "touches": [[1]]})", "s.json: /touches/0: expected an object"},
        {R"({"seconds": 5, "touches": [{"t": 1, "phase": "began", "x": 1, "y": 1}, 7]})",
         "s.json: /touches/1: expected an object"},
        {R"({"seconds": 5, "touches": [{"t": "1", "phase": "began", "x": 1, "y": 1}]})",
         "s.json: /touches/0/t: expected a number"},
        {R"({"seconds": 5, "touches": [{"t": 1, "phase": "began", "y": 1}]})",
         "s.json: /touches/0/x: expected a number"},
        {R"({"seconds": 5, "touches": [{"t": 1e300, "phase": "began", "x": 1, "y": 1}]})",
         "s.json: /touches/0/t: expected a time in [0, 86400]"},
        {R"({"seconds": 5, "touches": [{"t": 1, "phase": "began", "x": 1e300, "y": 1}]})",
         "s.json: /touches/0: expected x in [0, 540] and y in [0, 960]"},
        {R"({"seconds": 5, "touches": [{"t": 1, "phase": {"a": "began"}, "x": 1, "y": 1}]})",
         "s.json: /touches/0/phase: expected began, moved, stationary, ended or cancelled"},
    };
    for (const Case& c : cases) {
        auto r = ParseTouchScript(c.text, "s.json");
        ASSERT_FALSE(r.ok()) << c.text;
        // The whole message is compared, so a change of wording in the parser has to be made here
        // too.
        EXPECT_EQ(r.error().message(), c.message) << c.text;
    }
}

TEST(TouchScript, TouchesPlayInTimeOrderAndEqualTimesInFileOrder) {
    // The file lists times 2, 1, 1 and 0.5. The unknown "note" and "extra" are ignored, even
    // though they hold keys named "touches" and "t" that must not be taken for the real ones. The
    // y of 960 is the upper limit and still allowed.
    auto r = ParseTouchScript(R"({"seconds": 9, "note": {"touches": 1}, "touches": [
        {"t": 2, "phase": "ended", "x": 5, "y": 6, "extra": [1, {"t": 0}]},
        {"t": 1, "phase": "began", "x": 1, "y": 2},
        {"t": 1, "phase": "stationary", "x": 3, "y": 4},
        {"t": 0.5, "phase": "cancelled", "x": 0, "y": 960}]})",
                              "s.json");
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(r.value().seconds, 9.0f);
    const auto& e = r.value().script.events();
    ASSERT_EQ(e.size(), 4u);
    using A = eng::TouchAction;
    // Began becomes Down, stationary becomes Move, ended Up and cancelled Cancel. The two touches
    // at 1 s must keep their file order, or the Move would come before its Down.
    const std::pair<float, A> want[] = {
        {0.5f, A::Cancel}, {1.0f, A::Down}, {1.0f, A::Move}, {2.0f, A::Up}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(e[i].time, want[i].first) << i;
        EXPECT_EQ(e[i].action, want[i].second) << i;
    }
    // The position has to travel with its touch through the sorting: (3, 4) belongs to the
    // stationary one, third in both orders.
    EXPECT_EQ(e[2].position, eng::Vec2(3.0f, 4.0f));
}

}  // namespace
}  // namespace plow
