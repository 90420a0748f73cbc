#pragma once
// Frame timing. Values are float seconds, accumulated frame by frame, as the game code reads them.
namespace eng {

struct Time {
    static constexpr float kFixedDelta = 0.02f;      // one physics step, scaled seconds
    static constexpr float kMaximumDelta = 1.0f / 3;  // a long frame counts as at most this
    static constexpr int kMaxStepsPerFrame = 17;      // ceil(kMaximumDelta / kFixedDelta)

    float time = 0;            // scaled seconds since the world started
    float unscaled_time = 0;   // real seconds since the world started
    float delta = 0;           // this frame's scaled delta (kFixedDelta inside a physics step)
    float unscaled_delta = 0;  // this frame's real delta
    float time_scale = 1;      // 0 freezes scaled time
    int frame_count = 0;       // frames begun so far; the first frame is 1
    long long physics_steps = 0;  // physics steps run so far
    float fixed_time = 0;      // scaled time of the last physics step
    bool in_physics_step = false;
};

}  // namespace eng
