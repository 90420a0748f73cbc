#pragma once
// A sound held in memory: mono float PCM at the mixer's sample rate. Clips are shared: the
// component that plays one and every voice still sounding it hold a reference, so a clip lives
// until the last voice playing it has finished.
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct AudioClip {
    static constexpr int kSampleRate = 48000;  // samples per second of every clip and the mixer

    std::string name;
    std::vector<float> samples;  // mono, nominally within -1..1

    double seconds() const { return static_cast<double>(samples.size()) / kSampleRate; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace eng
