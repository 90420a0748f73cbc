/*
 * Sound here is pulled, not pushed: start() publishes the mixer in a file-level pointer and
 * installs a JavaScript callback, which then asks the exported render function for each block and
 * copies the samples out of the program's own memory. stop() takes the page's node down before it
 * clears the pointer, and a render without a mixer fills the block with silence. Vibration shares
 * none of that state: submit() forwards a request, turns it into a list of milliseconds and hands
 * that list to the browser.
 */
#include "platform/web/web_feedback.h"

#include <emscripten.h>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"

namespace {

eng::AudioMixer* g_mixer = nullptr;
std::vector<float> g_buffer;

}  // namespace

// Called by the page's audio node for each block: interleaved stereo into a buffer it reads.
extern "C" EMSCRIPTEN_KEEPALIVE float* plow_web_audio_render(int frames) {
    // Counted in floats, not frames: a 1024-frame block with two channels needs 2048.
    const std::size_t n = static_cast<std::size_t>(frames) * eng::AudioSystem::kChannels;
    // Growing may move the storage, so the pointer is taken afterwards and the page must ask for
    // it again with every block.
    if (g_buffer.size() < n) g_buffer.resize(n);
    if (g_mixer)
        g_mixer->render(g_buffer.data(), frames, eng::AudioSystem::kChannels);
    else
        std::fill(g_buffer.begin(), g_buffer.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
    return g_buffer.data();
}

namespace eng {

bool WebAudioDevice::start(AudioMixer& mixer) {
    // Set before the script runs, because the connected node may ask for a block at any time
    // afterwards; cleared below if no context could be made.
    g_mixer = &mixer;
    g_buffer.assign(4096 * AudioSystem::kChannels, 0.0f);
    const int ok = EM_ASM_INT(
        {
            var Ctx = window.AudioContext || window.webkitAudioContext;
            if (!Ctx) return 0;
            try {
                var ctx = new Ctx({sampleRate : $0});
                var node = ctx.createScriptProcessor(1024, 0, 2);
                node.onaudioprocess = function(e) {
                    var left = e.outputBuffer.getChannelData(0);
                    var right = e.outputBuffer.getChannelData(1);
                    var n = left.length;
                    // Shifting by two turns the byte address into an index of 4-byte floats:
                    // address 4096 becomes 1024, with left samples at even offsets from it and
                    // right ones at odd.
                    var p = Module._plow_web_audio_render(n) >> 2;
                    for (var i = 0; i < n; i++) {
                        left[i] = HEAPF32[p + 2 * i];
                        right[i] = HEAPF32[p + 2 * i + 1];
                    }
                };
                node.connect(ctx.destination);
                Module.audioContext = ctx;
                Module.audioNode = node;
                Module.resumeAudio = function() {
                    if (ctx.state != 'running') ctx.resume();
                };
                return 1;
            } catch (err) {
                console.warn('no sound: ' + err);
                return 0;
            }
        },
        AudioClip::kSampleRate);
    if (!ok) g_mixer = nullptr;
    return ok != 0;
}

void WebAudioDevice::stop() {
    EM_ASM({
        if (Module.audioNode) Module.audioNode.disconnect();
        if (Module.audioContext) Module.audioContext.close();
        Module.audioNode = null;
        Module.audioContext = null;
    });
    g_mixer = nullptr;
}

// Returns how many entries of out were filled: 1, 3 or 4, or 0 for a preset not listed. The other
// entries are left untouched.
int WebHaptics::pattern(HapticPreset preset, int out[4]) {
    switch (preset) {
        case HapticPreset::Selection:
            out[0] = 8;
            return 1;
        case HapticPreset::LightImpact:
            out[0] = 12;
            return 1;
        case HapticPreset::MediumImpact:
            out[0] = 20;
            return 1;
        case HapticPreset::HeavyImpact:
            out[0] = 35;
            return 1;
        case HapticPreset::RigidImpact:
            out[0] = 15;
            return 1;
        case HapticPreset::SoftImpact:
            out[0] = 25;
            return 1;
        case HapticPreset::Success:
            out[0] = 20;
            out[1] = 60;
            out[2] = 30;
            return 3;
        case HapticPreset::Warning:
            out[0] = 30;
            out[1] = 80;
            out[2] = 30;
            return 3;
        case HapticPreset::Failure:
            out[0] = 40;
            out[1] = 60;
            out[2] = 40;
            out[3] = 60;
            return 4;
        default:
            return 0;
    }
}

void WebHaptics::submit(const HapticRequest& r) {
    if (next) next->submit(r);
    int p[4] = {0, 0, 0, 0};
    int n = 0;
    if (r.kind == HapticRequest::Kind::Preset) {
        n = pattern(r.preset, p);
    } else if (r.kind == HapticRequest::Kind::Continuous) {
        p[0] = static_cast<int>(r.durationMs);
        n = p[0] > 0 ? 1 : 0;
    }
    // A stop must still reach the browser: with n at 0 the loop below pushes the single value 0,
    // and the pattern [0] cancels a running vibration.
    if (r.kind == HapticRequest::Kind::StopContinuous) n = 0, p[0] = 0;
    if (n == 0 && r.kind != HapticRequest::Kind::StopContinuous) return;
    // One value at a time: a comma outside parentheses would split the script.
    EM_ASM({ Module.vibration = []; });
    for (int i = 0; i < (n > 0 ? n : 1); ++i) EM_ASM({ Module.vibration.push($0); }, p[i]);
    EM_ASM({
        if (navigator.vibrate) navigator.vibrate(Module.vibration);
    });
}

}  // namespace eng
