/*
 * Feeds touches through the real input path and records which swipes the detector raises. Each
 * touch is queued and followed by one frame, and every report is stored with the drag length at
 * that moment, so a test can tell when it came as well as its direction. The detector must have
 * its channel and one frame behind it before the first touch, which SetUp provides.
 */
#include "common/swipe/swipe_detector.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input_feed.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"

namespace {
using eng::Vec2;
constexpr float kDt = 1.0f / 60.0f;

struct TouchSwipe : ::testing::Test {
    eng::World world;
    eng::Input input;
    eng::FrameInput frame_input{input};
    eng::Channel<Vec2> onSwipe{"onSwipe"};
    std::vector<std::pair<float, Vec2>> heard;  // (drag so far, direction)
    float dragged = 0;
    game::SwipeDetector* detector = nullptr;
    void SetUp() override {
        world.services().set<eng::Input>(&input);
        world.set_input(&frame_input);
        onSwipe.add_listener(this, this, [this](Vec2 d) { heard.emplace_back(dragged, d); });
        detector = &world.scene().create("swipe").add_component<game::SwipeDetector>();
        detector->onSwipe = &onSwipe;
        world.frame(kDt);
    }
    // One event per frame, always for finger 1, so the detector sees each position separately.
    void touch(eng::TouchAction a, Vec2 p) {
        input.queue_touch(a, 1, p);
        world.frame(kDt);
    }
    // A 70-pixel upward drag in 1-pixel moves, then the lift.
    void DragUp70() {
        touch(eng::TouchAction::Down, {100, 100});
        for (int i = 1; i <= 70; ++i) {
            dragged = static_cast<float>(i);
            touch(eng::TouchAction::Move, {100, 100.0f + i});
        }
        dragged = 71;  // marks a report at the lift
        touch(eng::TouchAction::Up, {100, 170});
    }
};

TEST_F(TouchSwipe, WhileMovingReportsEachStretchBeyondTheThreshold) {
    DragUp70();
    ASSERT_EQ(heard.size(), 3u);
    // One-pixel moves show the threshold exactly: 20 pixels is not enough, 21 is. Each report
    // restarts the measurement, hence 21, 42 and 63.
    EXPECT_EQ(heard[0], std::make_pair(21.0f, Vec2(0, 1)));
    EXPECT_EQ(heard[1], std::make_pair(42.0f, Vec2(0, 1)));
    EXPECT_EQ(heard[2], std::make_pair(63.0f, Vec2(0, 1)));  // nothing at the lift: 7 px left
}

TEST_F(TouchSwipe, AfterReleaseReportsOnceAtTheLift) {
    detector->detectSwipeAfterRelease = true;
    DragUp70();
    ASSERT_EQ(heard.size(), 1u);
    // 71 is the marker set just before the lift, so no report came during the drag.
    EXPECT_EQ(heard[0], std::make_pair(71.0f, Vec2(0, 1)));
}

TEST_F(TouchSwipe, EqualDistancesOnBothAxesNeverSwipe) {
    detector->detectSwipeAfterRelease = true;
    touch(eng::TouchAction::Down, {100, 100});
    // 30 pixels on each axis is beyond the threshold, but neither axis leads, so there is no
    // direction to report.
    touch(eng::TouchAction::Move, {130, 130});
    touch(eng::TouchAction::Up, {130, 130});
    EXPECT_TRUE(heard.empty());
    detector->onSwipe = nullptr;  // optional: positions still reset
    touch(eng::TouchAction::Down, {5, 5});
    touch(eng::TouchAction::Up, {5, 60});
    EXPECT_EQ(detector->fingerUpPos, Vec2(5, 60));
}
}  // namespace
