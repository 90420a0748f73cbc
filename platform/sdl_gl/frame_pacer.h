#pragma once
// Keeps a loop without vsync at a target frame rate: after each frame it says how long to sleep
// so that frames start 1 / rate seconds apart. A frame that ran late does not make the next ones
// hurry to catch up (the schedule restarts from now), so a stall never turns into a burst.
namespace eng {

class FramePacer {
  public:
    // rate: frames per second; 0 or less paces nothing.
    explicit FramePacer(int rate = 60) { set_rate(rate); }
    void set_rate(int rate) { period_ = rate > 0 ? 1.0 / rate : 0.0; }
    double period() const { return period_; }

    // now: seconds on a steady clock at the end of a frame. Returns the seconds to sleep.
    double sleep_after_frame(double now);

  private:
    double period_ = 0.0;
    double next_start_ = -1.0;
};

}  // namespace eng
