#include "platform/web/render_scale.h"

#include <algorithm>
#include <numeric>

namespace eng {

namespace {
// A step up that runs long again doubles the wait before the next try, up to this.
constexpr double kLongestWait = 64.0;
}  // namespace

float RenderScale::top() const {
    return std::min(device_ > 0.0f ? device_ : 1.0f, s_.cap);
}

void RenderScale::set_device_ratio(float device) {
    if (!(device > 0.0f) || device == device_) return;
    device_ = device;
    ratio_ = top();
    count_ = 0;
    short_for_ = 0.0;
    wait_ = s_.raise_after;
    failed_ = 0.0f;
}

bool RenderScale::frame(double seconds) {
    if (!(seconds > 0.0) || seconds >= 0.5) return false;
    if (wait_ <= 0.0) wait_ = s_.raise_after;
    window_[static_cast<std::size_t>(count_)] = seconds;
    if (++count_ < Settings::kWindow) return false;
    count_ = 0;
    // The median: a single hitch (a garbage collection, a level load) does not count.
    const double span = std::accumulate(window_.begin(), window_.end(), 0.0);
    auto middle = window_.begin() + Settings::kWindow / 2;
    std::nth_element(window_.begin(), middle, window_.end());
    const double median = *middle;
    const float lowest = std::min(s_.floor, top());
    if (median > s_.long_frame) {
        short_for_ = 0.0;
        if (ratio_ <= lowest) return false;
        // Long right after a step up: that ratio is too much; wait longer before trying again.
        if (ratio_ == failed_) wait_ = std::min(wait_ * 2.0, kLongestWait);
        ratio_ = std::max(lowest, ratio_ * s_.step);
        return true;
    }
    if (median >= s_.short_frame || ratio_ >= top()) {
        short_for_ = 0.0;
        return false;
    }
    short_for_ += span;
    if (short_for_ < wait_) return false;
    short_for_ = 0.0;
    ratio_ = std::min(top(), ratio_ / s_.step);
    failed_ = ratio_;
    return true;
}

}  // namespace eng
