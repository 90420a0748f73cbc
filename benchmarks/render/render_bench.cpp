// Drawing, measured side by side in one run on one device:
//   frame_vs_fill_baseline  the median frame of level 1 at 540 x 960 (the GPU finished each frame)
//                           over the median frame that only clears and draws one full-screen
//                           textured quad;
//   frame_vs_fill_cpu       the same ratio in CPU time of the whole process (a software renderer's
//                           threads included), which the machine's other load moves far less;
//   level1_gl_draws, level1_mesh_uploads_per_frame, level1_texture_uploads_per_frame
//                           what the device did in those frames (an idle frame should upload
//                           nothing);
//   draw_calls_per_frame    the most draw calls of any frame on the fullest shipped level, with the
//                           aim and the slide preview showing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "app/main_scene/main_scene.h"
#include "app/templates/level_set_file.h"
#include "benchmarks/support/figure.h"
#include "engine/input/scripted_input.h"
#include "engine/render/scene_renderer.h"
#include "game/content/game_content.h"
#include "platform/sdl_gl/gl_device.h"
#include "platform/sdl_gl/sdl_window.h"

namespace {

std::vector<plow::LevelData> Levels() {
    auto set = plow::LoadLevelSetFile(std::string(PLOW_SOURCE_DIR) + "/assets/levels/set.json");
    std::vector<plow::LevelData> out;
    if (!set) return out;
    for (plow::LoadedLevel& l : plow::LoadLevels(set.value()))
        if (l.data) out.push_back(std::move(*l.data));
    return out;
}

double ProcessCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

std::size_t Parts(const plow::LevelData& l) {
    return l.slots.size() * 4 + l.obstacles.size() + l.batteries.size() + (l.tollBooth ? 2 : 0);
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::vector<plow::LevelData> levels = Levels();
    if (levels.empty()) return 1;

    {
        // The window as the game opens it: its multisampling chosen for this renderer.
        auto window = eng::SdlWindow::create({"bench", 540, 960, false, false, false});
        if (!window) return 1;
        std::fprintf(stderr, "window: %d samples a pixel\n", (*window)->samples());
        auto device = eng::GlDevice::create(game::SharedGameContent().shadings);
        if (!device) return 1;
        eng::GlDevice& gl = **device;

        // Baseline: clear and one full-screen textured quad.
        eng::DrawList fill;
        fill.viewport = (*window)->drawable_size();
        auto tex = std::make_shared<eng::Texture>(256, 256, eng::TextureFormat::Rgba8,
                                                  eng::Color(0.8f, 0.9f, 1.0f));
        auto quadMaterial = std::make_shared<eng::Material>();
        quadMaterial->shading = eng::Shading::Unlit;
        quadMaterial->set_texture(eng::material_property::kMainTex, tex);
        const float w = fill.viewport.x, h = fill.viewport.y;
        fill.vertices = {{{0, 0, 0}, {0, 1, 0}, eng::Color::white(), {0, 0}},
                         {{w, 0, 0}, {0, 1, 0}, eng::Color::white(), {1, 0}},
                         {{w, h, 0}, {0, 1, 0}, eng::Color::white(), {1, 1}},
                         {{0, 0, 0}, {0, 1, 0}, eng::Color::white(), {0, 0}},
                         {{w, h, 0}, {0, 1, 0}, eng::Color::white(), {1, 1}},
                         {{0, h, 0}, {0, 1, 0}, eng::Color::white(), {0, 1}}};
        eng::DrawItem& quad = fill.items.emplace_back();
        quad.queue = eng::DrawQueue::Overlay;
        quad.material = quadMaterial;
        quad.count = 6;

        plow::MainSceneOptions o;
        o.forceLevel = 0;
        o.faceTextureSize = 1024;
        plow::MainScene scene(levels, o);
        scene.renderer().set_screen((*window)->drawable_size(), (*window)->size());
        scene.set_render_device(&gl);
        for (int i = 0; i < 120; ++i) scene.frame();
        // Interleaved, so a change in the machine's load reaches both alike.
        std::vector<double> frames, fills, frameCpu, fillCpu;
        using clock = std::chrono::steady_clock;
        const eng::RenderStats before = gl.stats();
        std::uint64_t levelDraws = 0;
        for (int i = 0; i < 61; ++i) {
            const double c0 = ProcessCpuNs();
            auto t0 = clock::now();
            scene.frame();
            gl.finish();
            auto t1 = clock::now();
            const double c1 = ProcessCpuNs();
            levelDraws = std::max(levelDraws, gl.stats().draw_calls);
            gl.draw(fill);
            gl.finish();
            auto t2 = clock::now();
            frameCpu.push_back(c1 - c0);
            fillCpu.push_back(ProcessCpuNs() - c1);
            frames.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
            fills.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
        }
        auto median = [](std::vector<double>& v) {
            std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2),
                             v.end());
            return v[v.size() / 2];
        };
        // The fill's own texture uploads once, on the first of its draws.
        const eng::RenderStats after = gl.stats();
        const double n = static_cast<double>(frames.size());
        const double meshUploads = static_cast<double>(after.mesh_uploads - before.mesh_uploads);
        const double textureUploads =
            static_cast<double>(after.texture_uploads - before.texture_uploads) - 1.0;
        const double frame = median(frames);
        const double baseline = median(fills);
        scene.set_render_device(nullptr);
        bench::figure("frame_vs_fill_baseline", frame / baseline, "x");
        bench::figure("frame_vs_fill_cpu", median(frameCpu) / median(fillCpu), "x");
        bench::figure("level1_frame_ms", frame / 1e6, "ms");
        bench::figure("level1_gl_draws", static_cast<double>(levelDraws), "calls");
        bench::figure("level1_mesh_uploads_per_frame", meshUploads / n, "uploads");
        bench::figure("level1_texture_uploads_per_frame", textureUploads / n, "uploads");
    }

    // The fullest level, with a finger held down so the aim and the slide preview show.
    std::size_t fullest = 0;
    for (std::size_t i = 1; i < levels.size(); ++i)
        if (Parts(levels[i]) > Parts(levels[fullest])) fullest = i;
    plow::MainSceneOptions o;
    o.forceLevel = static_cast<int>(fullest);
    plow::MainScene scene(levels, o);
    eng::NullDevice null;
    scene.set_render_device(&null);
    eng::ScriptedInput script;
    script.down(1.5f, {270, 300}).move(1.7f, {270, 420});
    scene.set_input_feed(&script);
    std::uint64_t most = 0;
    for (int i = 0; i < 150; ++i) {
        scene.frame();
        most = std::max(most, null.stats().draw_calls);
    }
    scene.set_input_feed(nullptr);
    bench::figure("draw_calls_per_frame", static_cast<double>(most), "calls");
    return 0;
}
