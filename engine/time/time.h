#pragma once
// Frame timing. The engine's clocks run in double seconds, so a week of play in one process keeps
// millisecond waits exact; the float fields are views of them, rounded once per frame, for the game
// code that reads time as float.
namespace eng {

struct Time {
    static constexpr float kFixedDelta = 0.02f;       // one physics step, scaled seconds
    static constexpr float kMaximumDelta = 1.0f / 3;  // a long frame counts as at most this
    static constexpr int kMaxStepsPerFrame = 17;      // ceil(kMaximumDelta / kFixedDelta)

    double clock = 0;           // scaled seconds since the world started
    double unscaled_clock = 0;  // real seconds since the world started
    double fixed_clock = 0;     // scaled time of the last physics step

    float time = 0;               // clock, as float
    float unscaled_time = 0;      // unscaled_clock, as float
    float delta = 0;              // this frame's scaled delta (kFixedDelta inside a physics step)
    float unscaled_delta = 0;     // this frame's real delta
    float time_scale = 1;         // 0 freezes scaled time
    int frame_count = 0;          // frames begun so far; the first frame is 1
    long long physics_steps = 0;  // physics steps run so far
    float fixed_time = 0;         // fixed_clock, as float
    bool in_physics_step = false;
};

}  // namespace eng
