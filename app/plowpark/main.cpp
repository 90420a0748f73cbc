// plowpark: the game's executable: the desktop window, or headless play (stored solutions or
// scripted touches) for tests and replays.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/autoplay.h"
#include "app/cli/asset_paths.h"
#include "app/cli/cli_options.h"
#include "app/cli/headless_runner.h"
#include "app/cli/stop_signal.h"
#include "app/desktop/desktop_app.h"
#include "app/endless/page_prover.h"
#include "app/endless/park_service.h"
#include "app/main_scene/feedback_services.h"
#include "app/main_scene/main_scene.h"
#include "app/park_proof/generate_command.h"
#include "app/solver/candidates.h"
#include "app/templates/level_set_file.h"
#include "app/templates/level_template.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#ifndef __EMSCRIPTEN__
#include "platform/sdl_gl/sdl_audio_device.h"
#endif

namespace {

// The files a run uses besides the levels: the --trace stream (standard output, a file, or none)
// and the --inputs script.
struct RunFiles {
    std::unique_ptr<std::ofstream> traceFile;
    std::ostream* trace = nullptr;
    std::optional<plow::TouchScript> script;
};

eng::Result<void> OpenRunFiles(const plow::CliOptions& o, RunFiles& f) {
    if (o.trace == "-") {
        f.trace = &std::cout;
    } else if (!o.trace.empty()) {
        f.traceFile = std::make_unique<std::ofstream>(o.trace);
        if (!*f.traceFile) return eng::Error{o.trace, "", "cannot be written"};
        f.trace = f.traceFile.get();
    }
    if (!o.inputs.empty()) {
        auto s = plow::LoadTouchScript(o.inputs);
        if (!s) return s.error();
        f.script = std::move(s.value());
    }
    return {};
}

struct WindowRun {
    RunFiles files;
    std::optional<plow::MainScene> scene;
    std::optional<plow::HeadlessRunner> tracer;
    std::optional<plow::ParkService> parks;
};

std::filesystem::path DataDir(const plow::CliOptions& o) {
    if (o.dataDir) return *o.dataDir;
    return plow::KeepsProgressInMemory(o) ? std::filesystem::path()
                                          : eng::Prefs::default_data_dir();
}

// The window: the level the stored progress gives (or --level N), until the player quits. A
// screenshot run plays like a headless one (fixed 1/60 s frames, navigation builds in place by
// the next frame, touches from --inputs), so its picture is the same on every machine.
int RunWindow(const plow::CliOptions& o, std::vector<plow::LevelData> levels,
              std::vector<int> setIndex, int forceLevel) {
    if (std::string line = plow::NoDisplayMessage(); !line.empty()) {
        eng::log::error(line);
        return plow::kDesktopNoDisplay;
    }
    // A page's frame loop outlives this call (the browser never comes back to it): there the
    // run lives as long as the page. On the desktop it ends with the window.
#ifdef __EMSCRIPTEN__
    WindowRun& run = *new WindowRun();
#else
    WindowRun owned;
    WindowRun& run = owned;
#endif
    RunFiles& files = run.files;
    if (auto opened = OpenRunFiles(o, files); !opened) {
        std::cerr << plow::kErrorPrefix << opened.error().message() << "\n";
        return 2;
    }
    const bool screenshot = !o.screenshot.empty();
    plow::MainSceneOptions so;
    so.development = o.dev;
    so.dataDir = DataDir(o);
    so.headless = false;
    so.forceLevel = forceLevel;
    so.faceTextureSize = 1024;
    so.navBuildsByNextFrame = screenshot;
    so.navBuildsOnDemand = false;
    run.scene.emplace(std::move(levels), so);
    plow::MainScene& scene = *run.scene;
    // The start menu's generated parks, proven beside the game: on threads (one core left to
    // the game), in the page in a worker.
#ifdef __EMSCRIPTEN__
    std::unique_ptr<plow::ParkProver> prover = plow::MakeWorkerProver();
#else
    std::unique_ptr<plow::ParkProver> prover =
        std::make_unique<plow::ThreadProver>(std::max(1, plow::DefaultThreads() - 1));
#endif
    run.parks.emplace(
        scene,
        [] {
            using namespace std::chrono;
            return static_cast<std::int64_t>(
                duration_cast<hours>(system_clock::now().time_since_epoch()).count() / 24);
        },
        std::move(prover));
    if (files.trace) run.tracer.emplace(scene, std::move(setIndex), std::cout, files.trace);
    std::optional<plow::HeadlessRunner>& tracer = run.tracer;

    plow::DesktopOptions d;
    d.shadings = &scene.content().shadings;
    d.fullscreen = o.fullscreen;
    d.screenshotPath = o.screenshot;
    if (o.frames) d.screenshotAfterFrames = *o.frames;
    if (screenshot) {
        d.fixedFrameTime = plow::MainScene::kFrameTime;
        d.vsync = false;
    }
    d.attachInput = [&scene](eng::InputFeed* feed) { scene.set_input_feed(feed); };
    if (files.script) d.scriptedInput = &files.script->script;
    if (tracer) d.afterFrame = [&tracer](int) { tracer->Observe(); };
#ifndef __EMSCRIPTEN__
    // No sound card: the game plays on in silence (the device logs why). The page brings its own
    // device (Web Audio) in app/web.
    eng::SdlAudioDevice sound;
    scene.feedback().audio.use_device(&sound);
#endif
    const int code = plow::RunDesktop(scene.world(), scene.renderer(), d);
    scene.feedback().audio.use_device(nullptr);
    return code;
}

int Run(const plow::CliOptions& o, const std::filesystem::path& assets) {
    const std::filesystem::path setPath = assets / "levels" / "set.json";
    auto set = plow::LoadLevelSetFile(setPath);
    if (!set) {
        std::cerr << plow::kErrorPrefix << set.error().message() << "\n";
        return 2;
    }
    // Bad levels are reported and left out; the rest of the set plays.
    std::vector<plow::LevelData> levels;
    std::vector<int> setIndex;    // scene level -> position in the set file
    std::vector<int> sceneIndex;  // position in the set file -> scene level, or -1
    int bad = 0;
    for (plow::LoadedLevel& l : plow::LoadLevels(set.value())) {
        eng::Result<void> checked =
            l.data ? plow::CheckLevelSettings(*l.data) : eng::Result<void>();
        if (!l.data || !checked) {
            std::cerr << plow::kErrorPrefix
                      << (l.error ? l.error->message() : checked.error().message())
                      << " (level skipped)\n";
            sceneIndex.push_back(-1);
            ++bad;
            continue;
        }
        sceneIndex.push_back(static_cast<int>(levels.size()));
        setIndex.push_back(static_cast<int>(sceneIndex.size()) - 1);
        levels.push_back(std::move(*l.data));
    }
    if (levels.empty()) {
        std::cerr << plow::kErrorPrefix << setPath.string() << ": no playable level\n";
        return 1;
    }

    std::vector<int> order;
    if (o.allLevels) {
        for (int i = 0; i < static_cast<int>(levels.size()); ++i) order.push_back(i);
    } else if (o.level) {
        if (*o.level >= static_cast<int>(sceneIndex.size()) ||
            sceneIndex[static_cast<std::size_t>(*o.level)] < 0) {
            std::cerr << plow::kErrorPrefix << "--level " << *o.level
                      << ": no playable level at that index (the set has " << sceneIndex.size()
                      << ")\n";
            return 2;
        }
        order.push_back(sceneIndex[static_cast<std::size_t>(*o.level)]);
    }

    if (!o.headless)
        return RunWindow(o, std::move(levels), std::move(setIndex),
                         order.empty() ? -1 : order.front());

    RunFiles files;
    if (auto opened = OpenRunFiles(o, files); !opened) {
        std::cerr << plow::kErrorPrefix << opened.error().message() << "\n";
        return 2;
    }

    plow::MainSceneOptions so;
    so.development = o.dev;
    so.dataDir = DataDir(o);
    so.headless = true;
    so.forceLevel = order.empty() ? -1 : order.front();
    plow::MainScene scene(std::move(levels), so);
    plow::HeadlessRunner runner(scene, setIndex, std::cout, files.trace);
    const plow::StopSignal stop;
    runner.stopRequested = [] { return plow::StopSignal::received() != 0; };
    if (files.script) {
        runner.Replay(*files.script);
    } else {
        if (order.empty()) {
            // No --level: the level the stored progress gives.
            scene.frame();
            order.push_back(scene.CurrentLevel().get());
        }
        std::vector<int> plays;
        plays.reserve(order.size() * static_cast<std::size_t>(o.repeat));
        for (int r = 0; r < o.repeat; ++r) plays.insert(plays.end(), order.begin(), order.end());
        runner.Autoplay(plays);
    }
    std::cout << runner.passed() << " passed, " << runner.failed() << " failed" << std::endl;
    if (runner.stopped()) {
        // Stopped between frames: what the levels played have earned is saved already; the
        // settings are saved as the window saves them when it closes.
        (void)scene.prefs().save();
        std::cerr << "stopped by signal " << plow::StopSignal::received() << "\n";
        return plow::StopSignal::ExitCode();
    }
    if (runner.passed() + runner.failed() == 0) {
        // A run that decided nothing proves nothing (a script that ends before its level loads).
        std::cerr << plow::kErrorPrefix << "no level was played"
                  << (files.script ? " (the script's seconds ended before the level loaded)" : "")
                  << "\n";
        return 1;
    }
    // A data directory file the game had to refuse (it played from defaults) fails the run too.
    const bool refused =
        scene.prefs().load_refused() ||
        (scene.feedback().attribution && scene.feedback().attribution->settings_refused());
    return runner.failed() == 0 && bad == 0 && !refused ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = plow::ParseCli(args);
    if (!parsed) {
        std::cerr << plow::kErrorPrefix << parsed.error().expected << "\n"
                  << plow::kTryHelp << "\n";
        return 2;
    }
    const plow::CliOptions& o = parsed.value();
    eng::log::set_program_name("plowpark");
    eng::log::set_detail(o.verbose);
#ifndef __EMSCRIPTEN__
    // The window's class (X11) and application id (Wayland) are the launcher entry's
    // StartupWMClass, whatever the executable is called; a value the user set wins.
    setenv("SDL_VIDEO_X11_WMCLASS", "plowpark", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "plowpark", 0);
#endif
    if (o.help) {
        std::cout << plow::HelpText();
        return 0;
    }
    if (o.version) {
        std::cout << "plowpark " << PLOWPARK_VERSION << "\n";
        return 0;
    }
    if (o.generateSeed)
        return plow::gen::RunGenerate({*o.generateSeed, o.difficulty}, o.out, std::cout, std::cerr);
    std::filesystem::path assets = o.assets;
#if defined(__EMSCRIPTEN__)
    // The web build packs the assets into its own file system at a fixed place.
    if (assets.empty()) assets = "/assets";
#endif
    if (assets.empty()) {
        auto found = plow::FindAssets(
            plow::AssetSearchPath(plow::ExecutableDir(argv[0]), std::getenv("XDG_DATA_HOME"),
                                  std::getenv("HOME"), std::getenv("XDG_DATA_DIRS")));
        if (!found) {
            std::cerr << plow::kErrorPrefix << found.error().message() << "\n";
            return 2;
        }
        assets = found.value();
    }
    return Run(o, assets);
}
