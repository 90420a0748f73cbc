/*
 * Plays the mixer's output through Web Audio and turns haptic requests into browser vibration
 * calls. The script that start() runs calls back into plow_web_audio_render, which mixes into one
 * shared buffer that the script reads straight out of the module's memory. The worklet's requests
 * and the script processor's callback both reach that function on the page's main thread. Before
 * start(), and again after stop(), it returns silence.
 */
#include "platform/web/web_feedback.h"

#include <emscripten.h>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"

namespace {

// Borrowed from the caller of start(): the mixer must live until stop(), since a block can be
// asked for at any time between them.
eng::AudioMixer* g_mixer = nullptr;
// Reused by each render, so a block's samples hold only until the next call, and a resize may move
// them.
std::vector<float> g_buffer;

}  // namespace

// Called by the page's audio node for each block: interleaved stereo into a buffer it reads.
extern "C" EMSCRIPTEN_KEEPALIVE float* plow_web_audio_render(int frames) {
    const std::size_t n = static_cast<std::size_t>(frames) * eng::AudioSystem::kChannels;
    if (g_buffer.size() < n) g_buffer.resize(n);
    if (g_mixer)
        g_mixer->render(g_buffer.data(), frames, eng::AudioSystem::kChannels);
    else
        std::fill(g_buffer.begin(), g_buffer.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
    return g_buffer.data();
}

namespace eng {

bool WebAudioDevice::start(AudioMixer& mixer) {
    g_mixer = &mixer;
    g_buffer.assign(4096 * AudioSystem::kChannels, 0.0f);
    // Where the browser has an AudioWorklet, the mixer's blocks go to it over its message port:
    // the worklet plays from a short queue on the audio thread and asks for more as it drains,
    // and the page renders what it asks for. Elsewhere (an older browser, a page that is not
    // a secure context) a ScriptProcessorNode pulls the blocks itself.
    const int ok = EM_ASM_INT(
        {
            var Ctx = window.AudioContext || window.webkitAudioContext;
            if (!Ctx) return 0;
            var render = function(frames) {
                // The call returns a byte address; shifting by 2 makes it an index into HEAPF32,
                // whose elements are 4 bytes, so address 4096 is element 1024.
                var p = Module._plow_web_audio_render(frames) >> 2;
                return HEAPF32.subarray(p, p + 2 * frames);
            };
            var scriptNode = function(ctx) {
                var node = ctx.createScriptProcessor(1024, 0, 2);
                node.onaudioprocess = function(e) {
                    var left = e.outputBuffer.getChannelData(0);
                    var right = e.outputBuffer.getChannelData(1);
                    var block = render(left.length);
                    for (var i = 0; i < left.length; i++) {
                        left[i] = block[2 * i];
                        right[i] = block[2 * i + 1];
                    }
                };
                node.connect(ctx.destination);
                Module.audioNode = node;
                Module.audioPath = 'script processor';
            };
            // In parentheses: a comma outside them would split the script.
            var worklet =
                ([
                    "class PlowparkMixer extends AudioWorkletProcessor {",
                    "  constructor() { super(); this.queue = []; this.at = 0; this.held = 0;",
                    "    this.asked = 0; this.port.onmessage = (e) => { this.queue.push(e.data);",
                    "      this.held += e.data.length / 2; this.asked -= e.data.length / 2; }; }",
                    "  process(inputs, outputs) {",
                    "    var left = outputs[0][0], right = outputs[0][1], n = left.length, i = 0;",
                    "    while (i < n && this.queue.length) {",
                    "      var b = this.queue[0], take = Math.min(n - i, b.length / 2 - this.at);",
                    "      for (var k = 0; k < take; k++) { left[i + k] = b[2 * (this.at + k)];",
                    "        right[i + k] = b[2 * (this.at + k) + 1]; }",
                    "      i += take; this.at += take; this.held -= take;",
                    "      if (2 * this.at >= b.length) { this.queue.shift(); this.at = 0; } }",
                    "    for (; i < n; i++) { left[i] = 0; right[i] = 0; }",
                    "    var want = 4096 - this.held - this.asked;",
                    "    if (want >= 512) { this.asked += want; this.port.postMessage(want); }",
                    "    return true; } }", "registerProcessor('plowpark-mixer', PlowparkMixer);"
                ])
                    .join('\n');
            try {
                var ctx = new Ctx({sampleRate : $0});
                Module.audioContext = ctx;
                Module.resumeAudio = function() {
                    if (ctx.state != 'running') ctx.resume();
                };
                if (!ctx.audioWorklet || typeof AudioWorkletNode == 'undefined') {
                    scriptNode(ctx);
                    return 1;
                }
                var url = URL.createObjectURL(new Blob([worklet], {
                    type:
                        'text/javascript'
                }));
                ctx.audioWorklet.addModule(url)
                    .then(function() {
                        // stop() clears Module.audioContext, and a later start() puts another
                        // there, so a module that loads late for an old context makes no node.
                        if (Module.audioContext != ctx) return;  // stopped meanwhile
                        var node = new AudioWorkletNode(
                            ctx, 'plowpark-mixer',
                            {numberOfInputs : 0, numberOfOutputs : 1, outputChannelCount : [2]});
                        node.port.onmessage = function(e) {
                            // Splits a request into blocks of at most 1024 frames. The worklet's
                            // first request, with nothing held or asked, is for 4096 frames and
                            // gives four blocks; as each arrives, 1024 frames move from asked to
                            // held, so they are not requested twice. Once 512 have drained it asks
                            // for 512, one block.
                            for (var n = e.data; n > 0; n -= 1024) {
                                // slice() is needed: render() returns a view of the module's whole
                                // memory, whose buffer can't be given away, and the next render
                                // overwrites those samples. The copy has its own buffer, which the
                                // transfer list hands over without copying again.
                                var block = render(Math.min(n, 1024)).slice();
                                node.port.postMessage(block, [block.buffer]);
                            }
                        };
                        node.connect(ctx.destination);
                        Module.audioNode = node;
                        Module.audioPath = 'audio worklet';
                    })
                    .catch(function(err) {
                        console.warn('sound through a script processor: ' + err);
                        if (Module.audioContext == ctx) scriptNode(ctx);
                    });
                // Returned before the module has loaded, so start() reports true while the node is
                // still to come; a later load failure goes to the catch above.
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

// Writes the durations from out[0] on and returns how many it wrote; entries past that count are
// left untouched. Success gives 20 on, 60 off, 30 on and returns 3. A preset not listed returns 0,
// which makes submit() skip the vibration.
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
        // The cast drops the fraction, so a duration under 1 ms gives 0 and no vibration.
        p[0] = static_cast<int>(r.durationMs);
        n = p[0] > 0 ? 1 : 0;
    }
    if (r.kind == HapticRequest::Kind::StopContinuous) n = 0, p[0] = 0;
    // A stop has n at 0 too but must go on, since it has to reach the browser to end a running
    // vibration.
    if (n == 0 && r.kind != HapticRequest::Kind::StopContinuous) return;
    // One value at a time: a comma outside parentheses would split the script.
    EM_ASM({ Module.vibration = []; });
    // A stop still pushes one entry, p[0] = 0, giving the pattern [0], which replaces the one
    // playing; Success pushes 20, 60 and 30.
    for (int i = 0; i < (n > 0 ? n : 1); ++i) EM_ASM({ Module.vibration.push($0); }, p[i]);
    EM_ASM({
        if (navigator.vibrate) navigator.vibrate(Module.vibration);
    });
}

}  // namespace eng
