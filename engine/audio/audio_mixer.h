#pragma once
// The mixer: voices that play clips, summed into the device's buffer on the audio callback.
//
// Two sides, one thread each:
//  - the main thread starts, stops and re-levels voices (play, stop, set_volume, stop_all) and
//    calls collect() once a frame;
//  - the consumer (the device's audio callback, or the main thread when there is no device)
//    calls render().
// They meet only through two lock-free single-producer/single-consumer queues: commands going
// in, finished voices coming back. A command carries its clip by shared ownership, so a playing
// voice keeps its clip alive whatever the caller does with its own reference; the voice hands the
// reference back when it ends, and collect() drops it on the main thread. The audio thread never
// frees memory, never allocates and never waits.
//
// Volumes are linear gains in 0..1 (values outside are clamped, NaN counts as 0). Level changes
// and stops ramp over a few milliseconds so they never click.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/spsc_queue.h"

namespace eng {

using VoiceId = std::uint32_t;  // 0 is no voice

class AudioMixer {
  public:
    static constexpr int kMaxVoices = 32;           // a play beyond this many sounding is dropped
    static constexpr std::size_t kQueueSize = 256;  // commands in flight between two renders
    static constexpr float kRampSeconds = 0.005f;   // level changes and stops

    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Main thread. Starts a voice; 0 when the clip is empty. Commands are never lost: when the
    // callback falls behind (the queue is full) they wait, in order, on the main thread and go
    // out at the next command or collect().
    VoiceId play(ClipPtr clip, float volume, bool loop);
    void set_volume(VoiceId id, float volume);
    void stop(VoiceId id);
    void stop_all();
    // Started and not yet reported finished (by the last collect()).
    bool playing(VoiceId id) const;
    // Takes back finished voices: their clips are released here, on the main thread.
    void collect();
    int live_voices() const { return static_cast<int>(live_.size()); }
    // Voices started so far (a play dropped for want of a free voice counts too).
    std::uint64_t started() const { return started_; }

    // Consumer thread. Fills frames * channels interleaved samples.
    void render(float* out, int frames, int channels);
    // Consumer thread. Plays frames without producing samples, for a mixer nobody hears: voices
    // start, ramp, end and come back exactly as render() would have them.
    void advance(int frames);

    static float clamp_volume(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

  private:
    enum class Op : std::uint8_t { Play, Stop, Volume, StopAll };
    struct Command {
        Op op = Op::Play;
        bool loop = false;
        VoiceId id = 0;
        float volume = 0;
        ClipPtr clip;
    };
    struct Finished {
        VoiceId id = 0;
        ClipPtr clip;
    };
    struct Voice {
        VoiceId id = 0;
        ClipPtr clip;
        std::size_t position = 0;
        float gain = 0;    // now
        float target = 0;  // where the ramp goes
        bool loop = false;
        bool stopping = false;  // ends when the gain reaches 0
        bool done = false;      // waiting for room to be handed back
    };
    static constexpr int kBlock = 1024;  // frames mixed at a time

    void send(Command&& c);
    void flush_backlog();
    void apply_commands();
    // Adds the voice into acc, or only moves it on when acc is null.
    void mix_voice(Voice& v, float* acc, int frames);
    void retire(Voice& v);

    // Main thread.
    VoiceId next_id_ = 1;
    std::vector<VoiceId> live_;  // capacity reserved up front
    std::uint64_t started_ = 0;
    std::vector<Command> backlog_;  // waiting for room in the queue, oldest first from backlogHead_
    std::size_t backlogHead_ = 0;
    // Consumer thread.
    std::array<Voice, kMaxVoices> voices_{};
    std::array<float, kBlock> acc_{};
    float ramp_step_;

    SpscQueue<Command, kQueueSize> commands_;
    // Room for every voice and every play in flight, so a finished voice always finds a slot
    // once the main thread has collected.
    SpscQueue<Finished, 512> finished_;
};

}  // namespace eng
