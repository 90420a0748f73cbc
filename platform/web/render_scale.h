#pragma once
// How many drawing-buffer pixels the page spends per CSS pixel: the device pixel ratio up to a
// cap, lowered a step when frames run long and raised a step again once they have been short
// for a while. A phone at ratio 3 draws at most 2 pixels per CSS pixel, and a slow renderer
// settles on the ratio it can draw at the display's rate, down to one pixel per CSS pixel.
// Plain arithmetic on the frame intervals it is given, so it runs the same anywhere.
#include <array>

namespace eng {

class RenderScale {
  public:
    struct Settings {
        float cap = 2.0f;                   // the most pixels per CSS pixel
        float floor = 1.0f;                 // the fewest (or the device ratio, when that is lower)
        float step = 0.8f;                  // one step down multiplies the ratio by this
        double long_frame = 1.0 / 45.0;     // a window of frames whose median is slower...
        double short_frame = 1.0 / 55.0;    // ...or faster than this
        static constexpr int kWindow = 30;  // frames per judgement
        double raise_after = 2.0;           // seconds of short frames before a step up
    };
    RenderScale() = default;
    explicit RenderScale(Settings s) : s_(s) {}

    // The device's ratio; a new one (the page moved to another screen) starts over from it.
    void set_device_ratio(float device);
    float ratio() const { return ratio_; }
    // The highest ratio this device draws at.
    float top() const;
    // One frame's interval in seconds; true when the ratio changed. Intervals of half a second
    // or more (a hidden page, a debugger) are not judged.
    bool frame(double seconds);

  private:
    Settings s_{};
    float device_ = 0.0f;
    float ratio_ = 1.0f;
    std::array<double, Settings::kWindow> window_{};
    int count_ = 0;
    double short_for_ = 0.0;  // seconds of short windows since the last change
    double wait_ = 0.0;       // seconds of short frames needed before the next step up
    float failed_ = 0.0f;     // the last ratio that ran long after a step up to it
};

}  // namespace eng
