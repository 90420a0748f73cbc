// The mixer's two sides: what a voice sounds like (level, clamping, loops, stops without clicks),
// who frees a clip (always the main thread, after the last voice has let go), the voice limit,
// both sides on their own threads, and steady mixing without allocation.
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"
#include "tests/support/allocation_counter.h"

namespace eng {
namespace {

// With every sample equal, the output level shows the gain directly, and a gap or jump cannot be
// mistaken for the shape of the sound.
ClipPtr Constant(float value, std::size_t n) {
    auto c = std::make_shared<AudioClip>();
    c->samples.assign(n, value);
    return c;
}

// Renders `frames` stereo frames and returns the left channel (both channels are always equal).
std::vector<float> Render(AudioMixer& m, int frames) {
    // Samples are interleaved, left then right, so frame i is at 2 * i and 2 * i + 1.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    m.render(out.data(), frames, 2);
    std::vector<float> left(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(out[2 * i], out[2 * i + 1]);
        left[static_cast<std::size_t>(i)] = out[2 * i];
    }
    return left;
}

TEST(SpscQueue, KeepsOrderRefusesWhenFullAndCrossesThreads) {
    SpscQueue<int, 4> q;
    // All four slots can be filled; no slot is kept empty to tell a full queue from an empty one.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(q.push(int(i)));
    int extra = 99;
    EXPECT_FALSE(q.push(std::move(extra)));
    EXPECT_EQ(q.free_slots(), 0u);
    int v = -1;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(q.pop(v));
        EXPECT_EQ(v, i);
    }
    EXPECT_FALSE(q.pop(v));

    SpscQueue<int, 64> big;
    constexpr int kCount = 200000;
    // A plain int is enough: only the consumer writes it, and it is read here after the join,
    // which orders the two.
    int outOfOrder = 0;
    std::thread consumer([&] {
        int expected = 0, got = 0;
        while (expected < kCount) {
            if (!big.pop(got)) continue;
            outOfOrder += got != expected;
            // The count moves on after a mismatch as well, so a wrong order is reported at the end
            // instead of hanging the loop.
            ++expected;
        }
    });
    for (int i = 0; i < kCount;) {
        // The value is made anew for each try and i advances only on success, so a refused push
        // neither loses nor skips a number.
        int x = i;
        if (big.push(std::move(x))) ++i;
    }
    consumer.join();
    EXPECT_EQ(outOfOrder, 0);
}

TEST(AudioMixer, SumsVoicesAtTheirClampedVolumes) {
    struct Case {
        float volume, gain;
    };
    // NaN is false in every comparison, so an ordinary clamp would let it through and spoil the
    // whole sum. It has to come out as silence, and infinity as full volume.
    const Case cases[] = {{1.0f, 1.0f},
                          {0.5f, 0.5f},
                          {0.0f, 0.0f},
                          {-1.0f, 0.0f},
                          {2.0f, 1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const Case& c : cases) {
        AudioMixer m;
        m.play(Constant(0.25f, 1000), c.volume, false);
        m.play(Constant(0.125f, 1000), 1.0f, false);
        auto out = Render(m, 100);
        // The very first sample is already at full level, so a new voice starts without a ramp. At
        // volume 0.5 the sum is 0.125 + 0.125 = 0.25.
        EXPECT_FLOAT_EQ(out[0], 0.25f * c.gain + 0.125f) << "volume " << c.volume;
        EXPECT_FLOAT_EQ(out[99], out[0]);
    }
}

TEST(AudioMixer, AOneShotEndsALoopWrapsAndLevelChangesRampWithoutJumps) {
    AudioMixer m;
    VoiceId once = m.play(Constant(0.5f, 100), 1.0f, false);
    VoiceId loop = m.play(Constant(0.25f, 70), 1.0f, true);
    // The one-shot covers frames 0 to 99, so frame 99 holds 0.5 + 0.25 and frame 100 the loop
    // alone. The loop of 70 wraps at 70, 140, 210 and 280.
    auto out = Render(m, 300);
    EXPECT_FLOAT_EQ(out[99], 0.75f);
    EXPECT_FLOAT_EQ(out[100], 0.25f);
    EXPECT_FLOAT_EQ(out[299], 0.25f);  // wrapped four times without a gap
    EXPECT_TRUE(m.playing(once));      // not collected yet
    // What the main thread knows about finished voices changes only here, not when the render
    // reaches their end.
    m.collect();
    EXPECT_FALSE(m.playing(once));
    EXPECT_TRUE(m.playing(loop));

    m.set_volume(loop, 0.0f);
    out = Render(m, 400);
    // The largest change allowed between neighbouring samples: the clip's level of 0.25 spread
    // over the samples of one full ramp. The check adds 1% for rounding.
    const float step = 0.25f / (AudioMixer::kRampSeconds * AudioClip::kSampleRate);
    EXPECT_GT(out[0], 0.0f);
    for (std::size_t i = 1; i < out.size(); ++i)
        EXPECT_LE(std::fabs(out[i] - out[i - 1]), step * 1.01f) << i;
    EXPECT_EQ(out.back(), 0.0f);
    m.collect();
    EXPECT_TRUE(m.playing(loop));  // silent, not stopped

    m.stop(loop);
    // Ten frames are enough because the loop is already silent and has nothing left to fade.
    Render(m, 10);
    m.collect();
    EXPECT_FALSE(m.playing(loop));
    EXPECT_EQ(m.live_voices(), 0);
}

TEST(AudioMixer, AStoppedVoiceFadesOutWithinTheRamp) {
    AudioMixer m;
    VoiceId v = m.play(Constant(0.5f, 48000), 1.0f, true);
    // The voice has to be sounding before the stop, or there would be no level to fade from.
    Render(m, 64);
    m.stop(v);
    auto out = Render(m, 1000);
    const int ramp = static_cast<int>(AudioMixer::kRampSeconds * AudioClip::kSampleRate);
    // The fade begins at the current level and the first sample is already slightly down, hence
    // just under 0.5.
    EXPECT_GT(out[0], 0.49f);
    EXPECT_LT(out[0], 0.5f);
    // One sample beyond the ramp leaves room for the ramp length being rounded down to a whole
    // number.
    EXPECT_EQ(out[static_cast<std::size_t>(ramp + 1)], 0.0f);
    m.collect();
    EXPECT_FALSE(m.playing(v));
}

// A mixer nobody hears only moves its voices on; they must end when a heard one's would.
TEST(AudioMixer, MovingOnWithoutMixingEndsVoicesWhereMixingWould) {
    AudioMixer heard, silent;
    // Large enough for the longest step, 3000 stereo frames.
    std::vector<float> out(2 * 3000);
    std::vector<VoiceId> ids;
    // Step by step: a one-shot, a loop that is faded, stopped mid-ramp, and plays beyond blocks.
    struct Step {
        int frames;
        int op;  // 0 nothing, 1 play one-shot, 2 play loop, 3 fade the last, 4 stop the last
    };
    const Step steps[] = {{10, 1}, {300, 2},  {700, 0},  {2500, 3}, {5, 1}, {90, 4},
                          {64, 0}, {1500, 1}, {1025, 2}, {3000, 4}, {1, 0}, {2047, 0}};
    for (const Step& st : steps) {
        for (AudioMixer* m : {&heard, &silent}) {
            if (st.op == 1) m->play(Constant(0.3f, 1200), 0.8f, false);
            if (st.op == 2) m->play(Constant(0.2f, 333), 1.0f, true);
            // Ids count up from 1, so the number of voices started is also the id of the latest
            // one. The comparison loop below relies on this too.
            if (st.op == 3) m->set_volume(m->started(), 0.1f);
            if (st.op == 4) m->stop(m->started());
        }
        heard.render(out.data(), st.frames, 2);
        silent.advance(st.frames);
        heard.collect();
        silent.collect();
        ASSERT_EQ(heard.live_voices(), silent.live_voices()) << st.frames;
        for (VoiceId id = 1; id <= heard.started(); ++id)
            ASSERT_EQ(heard.playing(id), silent.playing(id)) << "voice " << id;
    }
}

TEST(AudioMixer, CommandsWaitInOrderWhileTheCallbackFallsBehind) {
    AudioMixer m;
    const VoiceId loop = m.play(Constant(0.5f, 100), 1.0f, true);
    // The callback stalls: far more commands than the queue holds.
    for (std::size_t i = 0; i < 2 * AudioMixer::kQueueSize; ++i) m.set_volume(loop, 0.25f);
    // The queue is long full by now, so this stop and the play after it wait behind the volume
    // changes. If either overtook the other, the stop could hit the wrong voice.
    m.stop(loop);
    const VoiceId after = m.play(Constant(0.125f, 48000), 1.0f, true);
    ASSERT_NE(after, 0u);
    // There are 2 * kQueueSize + 3 commands in all: one queue full at the start, a second handed
    // over by the first collect and the last three by the next. The remaining rounds let them take
    // effect.
    for (int i = 0; i < 4; ++i) {  // each collect hands over what fits
        Render(m, 256);
        m.collect();
    }
    EXPECT_FALSE(m.playing(loop));  // the stop arrived
    EXPECT_TRUE(m.playing(after));  // and was not applied to the voice started after it
    EXPECT_FLOAT_EQ(Render(m, 8)[7], 0.125f);
}

TEST(AudioMixer, APlayingVoiceKeepsItsClipAliveAndTheMainThreadFreesIt) {
    AudioMixer m;
    ClipPtr clip = Constant(0.5f, 500);
    // The weak pointer does not keep the clip alive, and the test's own reference is moved into
    // the mixer. Expiry therefore marks the moment the mixer lets go.
    std::weak_ptr<const AudioClip> watch = clip;
    m.play(std::move(clip), 1.0f, false);
    EXPECT_FALSE(watch.expired());
    Render(m, 200);
    m.collect();
    EXPECT_FALSE(watch.expired());  // still sounding
    // 200 + 400 frames go past the clip's 500.
    Render(m, 400);                 // ends inside this render...
    EXPECT_FALSE(watch.expired());  // ...but the audio side never frees it
    m.collect();
    EXPECT_TRUE(watch.expired());
}

TEST(AudioMixer, PlaysBeyondTheVoiceLimitAreDroppedAndHandedBack) {
    AudioMixer m;
    std::vector<std::weak_ptr<const AudioClip>> clips;
    for (int i = 0; i < AudioMixer::kMaxVoices + 8; ++i) {
        ClipPtr c = Constant(0.01f, 48000);
        clips.push_back(c);
        // Even a play that will be dropped gets a valid id, because the limit is applied later,
        // when the audio side takes up the command.
        EXPECT_NE(m.play(std::move(c), 1.0f, true), 0u);
    }
    // The first kMaxVoices plays keep their places and the eight later ones are refused; a new
    // voice does not push out an old one.
    auto out = Render(m, 16);
    m.collect();
    EXPECT_EQ(m.live_voices(), AudioMixer::kMaxVoices);
    for (std::size_t i = 0; i < clips.size(); ++i)
        EXPECT_EQ(clips[i].expired(), i >= AudioMixer::kMaxVoices) << i;
    // Many loud voices bend softly instead of passing full scale.
    AudioMixer loud;
    for (int i = 0; i < 8; ++i) loud.play(Constant(1.0f, 100), 1.0f, false);
    // Eight voices at 1.0 add up to 8, far above full scale.
    for (float x : Render(loud, 50)) EXPECT_LE(x, 1.0f);
}

TEST(AudioMixer, TheCallbackThreadAndTheMainThreadRunTogether) {
    AudioMixer m;
    std::atomic<bool> run{true};
    // This thread does nothing but render. Playing, stopping and collecting all stay on the main
    // thread, so each side of the mixer has one user.
    std::thread callback([&] {
        std::vector<float> out(256 * 2);
        while (run.load()) m.render(out.data(), 256, 2);
    });
    std::vector<VoiceId> loops;
    for (int i = 0; i < 3000; ++i) {
        VoiceId id = m.play(Constant(0.1f, 64 + i % 300), 0.5f, i % 7 == 0);
        if (i % 7 == 0) loops.push_back(id);
        // By now the voice may have ended or been dropped at the limit, so the command can name an
        // id that no longer sounds.
        if (i % 5 == 0) m.set_volume(id, 0.2f);
        if (i % 11 == 0 && !loops.empty()) {
            m.stop(loops.back());
            loops.pop_back();
        }
        m.collect();
        if (i % 50 == 0) std::this_thread::yield();
    }
    m.stop_all();
    // Collecting is what brings the live count down, so it has to happen inside the wait. The
    // number of tries is bounded, so a voice that never ends fails the test instead of hanging it.
    for (int tries = 0; tries < 2000 && m.live_voices() > 0; ++tries) {
        m.collect();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run = false;
    // The thread uses the mixer and the flag by reference and must be finished before they go out
    // of scope.
    callback.join();
    m.collect();
    EXPECT_EQ(m.live_voices(), 0);
}

TEST(AudioMixer, SteadyMixingAllocatesNothing) {
    AudioMixer m;
    // The clips are made before counting starts because building them allocates. Playing one later
    // only copies a shared pointer.
    std::vector<ClipPtr> clips;
    for (int i = 0; i < 16; ++i) clips.push_back(Constant(0.02f, 1000 + 37 * i));
    std::vector<float> out(512 * 2);
    for (int i = 0; i < 16; ++i) m.play(clips[static_cast<std::size_t>(i)], 0.8f, i % 2 == 0);
    m.render(out.data(), 512, 2);

    plowtest::allocations = 0;
    plowtest::counting = true;
    for (int frame = 0; frame < 200; ++frame) {
        // A frame's worth of traffic: new one-shots, a level change, collection, two renders.
        VoiceId v = m.play(clips[static_cast<std::size_t>(frame % 16)], 0.5f, false);
        m.set_volume(v, 0.4f);
        m.render(out.data(), 512, 2);
        m.render(out.data(), 300, 2);
        m.collect();
    }
    // Counting stops before the checks, so that nothing they allocate is included.
    plowtest::counting = false;
    EXPECT_EQ(plowtest::allocations, 0);
    // The eight even-numbered clips loop for ever. A count above 8 shows that one-shots were
    // really playing too: the last has over 1000 samples and only 812 have been rendered since it
    // began.
    EXPECT_GT(m.live_voices(), 8);
}

TEST(AudioMixer, SteadyFramesOfTheSilentSystemAllocateNothing) {
    World world;
    AudioSystem audio;
    audio.attach_to(world);
    auto& loop = world.scene().create("loop").add_component<AudioSource>();
    loop.clip = Constant(0.1f, 4800);
    loop.loop = true;
    loop.Play();
    ClipPtr blip = Constant(0.2f, 300);
    world.run_frames(3, 1.0f / 60);

    plowtest::allocations = 0;
    plowtest::counting = true;
    for (int i = 0; i < 120; ++i) {
        // The level changes every frame, from 0.3 up to 0.545 and round again, so each frame has a
        // volume change to deal with.
        loop.set_volume(0.3f + 0.005f * static_cast<float>(i % 50));
        if (i % 10 == 0) loop.PlayOneShot(blip, 0.5f);
        world.frame(1.0f / 60);
    }
    plowtest::counting = false;
    EXPECT_EQ(plowtest::allocations, 0);
    EXPECT_TRUE(loop.isPlaying());
    // The audio system is declared after the world and so is destroyed before it. Emptying the
    // scene here lets the sources go while the system still exists.
    world.scene().destroy_all();
}

}  // namespace
}  // namespace eng
