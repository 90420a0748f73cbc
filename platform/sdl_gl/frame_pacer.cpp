#include "platform/sdl_gl/frame_pacer.h"

namespace eng {

double FramePacer::sleep_after_frame(double now) {
    if (period_ <= 0.0) return 0.0;
    if (next_start_ < 0.0) next_start_ = now;
    next_start_ += period_;
    if (next_start_ <= now) {
        // Late: start the next frame at once and measure the schedule from here.
        next_start_ = now;
        return 0.0;
    }
    return next_start_ - now;
}

}  // namespace eng
