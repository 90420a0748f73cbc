#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Leaves quiet passages untouched and bends only the peaks of many loud voices at once, so a
// pile-up saturates softly instead of wrapping or clicking.
inline float soft_clip(float x) {
    constexpr float knee = 0.8f;
    const float a = std::fabs(x);
    if (a <= knee) return x;
    const float bent = knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
    return x < 0 ? -bent : bent;
}
}  // namespace

AudioMixer::AudioMixer() : ramp_step_(1.0f / (kRampSeconds * AudioClip::kSampleRate)) {
    live_.reserve(kQueueSize + kMaxVoices + 512);
    backlog_.reserve(kQueueSize);
}

AudioMixer::~AudioMixer() = default;

void AudioMixer::flush_backlog() {
    while (backlogHead_ < backlog_.size() && commands_.push(std::move(backlog_[backlogHead_])))
        ++backlogHead_;
    if (backlogHead_ == backlog_.size()) {
        backlog_.clear();
        backlogHead_ = 0;
    }
}

void AudioMixer::send(Command&& c) {
    // A stop that went missing would leave a loop sounding for good, and commands overtaking
    // each other could stop the wrong voice: once anything waits, everything after it waits too.
    flush_backlog();
    if (!backlog_.empty() || !commands_.push(std::move(c))) backlog_.push_back(std::move(c));
}

VoiceId AudioMixer::play(ClipPtr clip, float volume, bool loop) {
    if (!clip || clip->samples.empty()) return 0;
    VoiceId id = next_id_++;
    if (id == 0) id = next_id_++;  // after wrapping around
    send(Command{Op::Play, loop, id, clamp_volume(volume), std::move(clip)});
    live_.push_back(id);
    ++started_;
    return id;
}

void AudioMixer::set_volume(VoiceId id, float volume) {
    if (playing(id)) send(Command{Op::Volume, false, id, clamp_volume(volume), nullptr});
}

void AudioMixer::stop(VoiceId id) {
    if (playing(id)) send(Command{Op::Stop, false, id, 0.0f, nullptr});
}

void AudioMixer::stop_all() {
    if (!live_.empty()) send(Command{Op::StopAll, false, 0, 0.0f, nullptr});
}

bool AudioMixer::playing(VoiceId id) const {
    return id != 0 && std::find(live_.begin(), live_.end(), id) != live_.end();
}

void AudioMixer::collect() {
    flush_backlog();
    for (;;) {
        Finished f;
        if (!finished_.pop(f)) break;
        auto it = std::find(live_.begin(), live_.end(), f.id);
        if (it != live_.end()) {
            *it = live_.back();
            live_.pop_back();
        }
        // f.clip is released here, on the main thread.
    }
}

void AudioMixer::apply_commands() {
    while (Command* front = commands_.peek()) {
        // A play that finds no free voice is handed straight back; wait until there is room.
        if (front->op == Op::Play && finished_.free_slots() == 0) break;
        Command c;
        commands_.pop(c);
        switch (c.op) {
            case Op::Play: {
                auto free = std::find_if(voices_.begin(), voices_.end(),
                                         [](const Voice& v) { return v.id == 0; });
                if (free != voices_.end()) {
                    *free = Voice{c.id, std::move(c.clip), 0, c.volume, c.volume, c.loop};
                } else {
                    finished_.push(Finished{c.id, std::move(c.clip)});
                }
                break;
            }
            case Op::Stop:
            case Op::Volume:
                for (Voice& v : voices_) {
                    if (v.id != c.id || v.done) continue;
                    if (c.op == Op::Stop) v.stopping = true;
                    if (!v.stopping || c.op == Op::Stop) v.target = c.volume;
                }
                break;
            case Op::StopAll:
                for (Voice& v : voices_) {
                    v.stopping = true;
                    v.target = 0.0f;
                }
                break;
        }
    }
}

void AudioMixer::mix_voice(Voice& v, float* acc, int frames) {
    const float* s = v.clip->samples.data();
    const std::size_t n = v.clip->samples.size();
    int i = 0;
    while (i < frames && !v.done) {
        const int chunk = static_cast<int>(std::min<std::size_t>(frames - i, n - v.position));
        const float* src = s + v.position;
        if (v.gain == v.target) {
            if (acc) {
                float* dst = acc + i;
                const float g = v.gain;
                for (int k = 0; k < chunk; ++k) dst[k] += src[k] * g;
            }
        } else {
            float g = v.gain;
            const float t = v.target, step = ramp_step_;
            if (acc) {
                float* dst = acc + i;
                for (int k = 0; k < chunk; ++k) {
                    g = g < t ? std::min(t, g + step) : std::max(t, g - step);
                    dst[k] += src[k] * g;
                }
            } else {
                // Once at its target the gain stays there.
                for (int k = 0; k < chunk && g != t; ++k)
                    g = g < t ? std::min(t, g + step) : std::max(t, g - step);
            }
            v.gain = g;
        }
        v.position += static_cast<std::size_t>(chunk);
        i += chunk;
        if (v.stopping && v.gain == 0.0f) {
            v.done = true;
        } else if (v.position >= n) {
            if (v.loop)
                v.position = 0;
            else
                v.done = true;
        }
    }
}

void AudioMixer::retire(Voice& v) {
    // Only with room: building the hand-back moves the clip out of the voice, and a failed push
    // would then free it here.
    if (finished_.free_slots() == 0) return;
    finished_.push(Finished{v.id, std::move(v.clip)});
    v = Voice{};
}

void AudioMixer::render(float* out, int frames, int channels) {
    apply_commands();
    for (int start = 0; start < frames; start += kBlock) {
        const int count = std::min(kBlock, frames - start);
        float* acc = acc_.data();
        std::fill(acc, acc + count, 0.0f);
        for (Voice& v : voices_)
            if (v.id != 0 && !v.done) mix_voice(v, acc, count);
        float* o = out + static_cast<std::ptrdiff_t>(start) * channels;
        for (int f = 0; f < count; ++f) {
            const float x = soft_clip(acc[f]);
            for (int c = 0; c < channels; ++c) *o++ = x;
        }
    }
    for (Voice& v : voices_)
        if (v.id != 0 && v.done) retire(v);
}

void AudioMixer::advance(int frames) {
    // The same blocks as render(), so voices end and are handed back at the same moments.
    apply_commands();
    for (int start = 0; start < frames; start += kBlock) {
        const int count = std::min(kBlock, frames - start);
        for (Voice& v : voices_)
            if (v.id != 0 && !v.done) mix_voice(v, nullptr, count);
    }
    for (Voice& v : voices_)
        if (v.id != 0 && v.done) retire(v);
}

}  // namespace eng
