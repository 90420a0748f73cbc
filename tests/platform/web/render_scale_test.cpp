#include "platform/web/render_scale.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// Feeds `seconds` of frames `interval` long; returns how many times the ratio changed.
int Feed(RenderScale& s, double interval, double seconds) {
    int changes = 0;
    for (double t = 0.0; t < seconds; t += interval) changes += s.frame(interval) ? 1 : 0;
    return changes;
}

TEST(RenderScale, StartsAtTheDeviceRatioUpToTheCap) {
    struct Case {
        float device, start;
    } cases[] = {{3.0f, 2.0f}, {2.0f, 2.0f}, {1.5f, 1.5f}, {1.0f, 1.0f}, {0.75f, 0.75f}};
    for (const Case& c : cases) {
        RenderScale s;
        s.set_device_ratio(c.device);
        EXPECT_FLOAT_EQ(s.ratio(), c.start) << c.device;
        // Fast frames never take it past where it started.
        Feed(s, 1.0 / 60.0, 20.0);
        EXPECT_FLOAT_EQ(s.ratio(), c.start) << c.device;
    }
}

TEST(RenderScale, LongFramesLowerItStepByStepToOnePixelAndShortOnesRaiseItBack) {
    RenderScale s;
    s.set_device_ratio(3.0f);
    float last = s.ratio();
    for (int i = 0; i < 3; ++i) {  // one step per window of long frames
        ASSERT_TRUE([&] {
            for (int f = 0; f < 30; ++f)
                if (s.frame(1.0 / 20.0)) return true;
            return false;
        }());
        EXPECT_LT(s.ratio(), last);
        EXPECT_GT(s.ratio(), last * 0.7f);
        last = s.ratio();
    }
    Feed(s, 1.0 / 20.0, 10.0);
    EXPECT_FLOAT_EQ(s.ratio(), 1.0f);  // no lower than one pixel per CSS pixel
    Feed(s, 1.0 / 60.0, 30.0);
    EXPECT_FLOAT_EQ(s.ratio(), 2.0f);
}

TEST(RenderScale, OneHitchOrAHiddenPageChangesNothing) {
    RenderScale s;
    s.set_device_ratio(2.0f);
    Feed(s, 1.0 / 60.0, 1.0);
    EXPECT_FALSE(s.frame(0.2));  // one slow frame among fast ones
    EXPECT_FALSE(s.frame(3.0));  // back from a hidden page
    EXPECT_EQ(Feed(s, 1.0 / 60.0, 5.0), 0);
    EXPECT_FLOAT_EQ(s.ratio(), 2.0f);
}

TEST(RenderScale, AStepUpThatRunsLongAgainWaitsLongerBeforeTheNextTry) {
    // A renderer that is fast at 1.6 and below, slow above: it settles without flapping.
    RenderScale s;
    s.set_device_ratio(2.0f);
    int changes = 0;
    for (double t = 0.0; t < 120.0;) {
        const double interval = s.ratio() > 1.7f ? 1.0 / 30.0 : 1.0 / 60.0;
        changes += s.frame(interval) ? 1 : 0;
        t += interval;
    }
    EXPECT_LE(s.ratio(), 1.7f);
    EXPECT_LT(changes, 20);  // a try after 2, 4, 8, ... seconds, not every 2 (about 90)
}

}  // namespace
}  // namespace eng
