// plow_screenshots ASSETS_DIR OUT_DIR: the README's pictures of level 1 at its start, mid-throw
// and at the win, drawn offscreen at fixed steps with the level's stored throw, so they come out
// the same on every machine, and a contact sheet of every level's first frame (levels.png: six
// across, in set order, each shot a third of its size). scripts/screenshots runs it.
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/desktop/frame_capture.h"
#include "app/main_scene/main_scene.h"
#include "app/templates/level_set_file.h"
#include "engine/input/scripted_input.h"

namespace {

void Throw(eng::ScriptedInput& s, const plow::LevelData& l) {
    for (const plow::ThrowData& t : l.solution)
        s.down(t.at, t.from)
            .move(t.at + t.duration * 0.5f, (t.from + t.to) * 0.5f)
            .move(t.at + t.duration, t.to)
            .up(t.at + t.duration + 0.1f, t.to);
}

plow::MainSceneOptions Options() {
    plow::MainSceneOptions o;
    o.forceLevel = 0;
    o.headless = false;  // the outcome stays on screen for a moment, as in the window
    o.faceTextureSize = 1024;
    o.navBuildsOnDemand = false;  // the spray is drawn
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: plow_screenshots ASSETS_DIR OUT_DIR\n";
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto set = plow::LoadLevelSetFile(std::filesystem::path(argv[1]) / "levels" / "set.json");
    if (!set) {
        std::cerr << "error: " << set.error().message() << "\n";
        return 2;
    }
    std::vector<plow::LevelData> levels;
    for (plow::LoadedLevel& l : plow::LoadLevels(set.value()))
        if (l.data) levels.push_back(std::move(*l.data));
    if (levels.empty() || levels[0].solution.empty()) {
        std::cerr << "error: level 1 has no stored throw\n";
        return 1;
    }
    // A first run without drawing finds the frame of the win; the drawn run is the same run.
    int win = 0;
    {
        plow::MainScene scene(levels, Options());
        eng::ScriptedInput script;
        Throw(script, levels[0]);
        scene.set_input_feed(&script);
        bool won = false;
        scene.OnLevelWin().add_listener(&won, "won", [&won] { won = true; });
        for (int f = 1; f <= 60 * 60 && !won; ++f) {
            scene.frame();
            win = f;
        }
        scene.OnLevelWin().remove_listener(&won, "won");
        scene.set_input_feed(nullptr);
        if (!won) {
            std::cerr << "error: level 1's stored throw did not win\n";
            return 1;
        }
    }
    const plow::ThrowData& t = levels[0].solution.front();
    const int aimFrame = static_cast<int>((t.at + t.duration) * 60.0f);
    plow::MainScene scene(levels, Options());
    eng::ScriptedInput script;
    Throw(script, levels[0]);
    scene.set_input_feed(&script);
    auto shots = plow::CaptureFrames(
        scene.world(), scene.renderer(),
        {540, 960, {60, aimFrame, aimFrame + 40, win + 120}, &scene.content().shadings});
    scene.set_input_feed(nullptr);
    if (!shots) {
        std::cerr << "error: " << shots.error().message() << "\n";
        return 1;
    }
    const std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    const char* names[] = {"level1_start.png", "level1_aim.png", "level1_throw.png",
                           "level1_win.png"};
    for (std::size_t i = 0; i < shots.value().size(); ++i) {
        if (auto saved = eng::write_png((out / names[i]).string(), shots.value()[i]); !saved) {
            std::cerr << "error: " << saved.error().message() << "\n";
            return 1;
        }
        std::cout << (out / names[i]).string() << "\n";
    }
    // Every level's first frame (after the robot's start-up, before the first level's close-up),
    // a third of its size, six across.
    constexpr int kAcross = 6, kShrink = 3, kW = 540 / kShrink, kH = 960 / kShrink;
    const int n = static_cast<int>(levels.size());
    eng::RgbaImage sheet;
    sheet.width = kAcross * kW;
    sheet.height = ((n + kAcross - 1) / kAcross) * kH;
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 255);
    for (int i = 0; i < n; ++i) {
        plow::MainSceneOptions o = Options();
        o.forceLevel = i;
        plow::MainScene level(levels, o);
        auto first = plow::CaptureFrames(level.world(), level.renderer(),
                                         {540, 960, {20}, &level.content().shadings});
        if (!first || first.value().empty()) {
            std::cerr << "error: level " << i + 1 << " could not be drawn\n";
            return 1;
        }
        const eng::RgbaImage& img = first.value().front();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // The mean of each kShrink x kShrink block.
                int sum[4] = {0, 0, 0, 0};
                for (int dy = 0; dy < kShrink; ++dy)
                    for (int dx = 0; dx < kShrink; ++dx) {
                        const auto p = img.at(x * kShrink + dx, y * kShrink + dy);
                        for (int c = 0; c < 4; ++c) sum[c] += p[static_cast<std::size_t>(c)];
                    }
                const std::size_t at = (static_cast<std::size_t>((i / kAcross) * kH + y) *
                                            static_cast<std::size_t>(sheet.width) +
                                        static_cast<std::size_t>((i % kAcross) * kW + x)) *
                                       4;
                for (int c = 0; c < 4; ++c)
                    sheet.pixels[at + static_cast<std::size_t>(c)] =
                        static_cast<std::uint8_t>(sum[c] / (kShrink * kShrink));
            }
    }
    const std::filesystem::path sheetPath = out / "levels.png";
    if (auto saved = eng::write_png(sheetPath.string(), sheet); !saved) {
        std::cerr << "error: " << saved.error().message() << "\n";
        return 1;
    }
    std::cout << sheetPath.string() << "\n";
    return 0;
}
