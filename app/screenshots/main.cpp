// plow_screenshots ASSETS_DIR OUT_DIR: the README's pictures of level 1 at its start, mid-throw
// and at the win, drawn offscreen at fixed steps with the level's stored throw, so they come out
// the same on every machine. scripts/screenshots runs it.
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
    auto shots = plow::CaptureFrames(scene.world(), scene.renderer(),
                                     {540, 960, {60, aimFrame, aimFrame + 40, win + 120}});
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
    return 0;
}
