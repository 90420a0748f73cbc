#include "app/cli/cli_options.h"

#include <charconv>
#include <set>
#include <string>

namespace plow {

const char* Usage() {
    return "usage: plowpark [--assets DIR] [--level N] [--data-dir DIR] [--fullscreen]\n"
           "                [--screenshot FILE [--frames N]] [--inputs FILE] [--trace FILE|-]\n"
           "       plowpark [--assets DIR] --headless --autoplay [--level N | --level all]\n"
           "                [--repeat N] [--trace FILE|-] [--data-dir DIR]\n"
           "       plowpark [--assets DIR] --headless --inputs FILE [--level N] [--trace FILE|-]\n"
           "                [--data-dir DIR]\n"
           "       plowpark --generate SEED --difficulty D [--out FILE]\n"
           "       plowpark --help | --version\n"
           "  --dev             a development run: the developer aids stay in a release build\n"
           "  --headless        run without a window, as fast as the machine allows\n"
           "  --autoplay        play the levels' stored solutions\n"
           "  --repeat N        play the chosen levels N times over in one process\n"
           "  --inputs FILE     replay scripted touches from a JSON file\n"
           "  --level N|all     the level's index in the level set (0 for the first), or every "
           "level\n"
           "  --trace FILE|-    write one JSON object per game event (- for standard output)\n"
           "  --data-dir DIR    where progress is kept (default: the user's data directory;\n"
           "                    headless runs and runs given --level, --autoplay or --inputs\n"
           "                    keep it in memory unless a directory is given)\n"
           "  --assets DIR      the game's assets (levels in DIR/levels); by default\n"
           "                    ../share/plowpark beside the executable, then the XDG data "
           "directories\n"
           "  --fullscreen      the window fills the screen\n"
           "  --screenshot FILE write the window as a PNG after --frames frames (default 120), "
           "then "
           "quit;\n"
           "                    the frames are 1/60 s of game time each, as headless\n"
           "  --generate SEED   lay out a car park from SEED (0 to 4294967295), prove it winnable\n"
           "                    and write it with its solution (to standard output, or --out "
           "FILE)\n"
           "  --difficulty D    the generated park's difficulty, 1 to 10\n"
           "  --version         print the game's version\n";
}

bool KeepsProgressInMemory(const CliOptions& o) {
    return !o.dataDir && (o.headless || o.autoplay || o.level || o.allLevels || !o.inputs.empty());
}

namespace {
eng::Error Bad(std::string what) {
    return eng::Error{"", "", std::move(what)};
}
}  // namespace

eng::Result<CliOptions> ParseCli(const std::vector<std::string>& args) {
    CliOptions o;
    std::set<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool twice = false;
        auto value = [&](std::string& out) -> bool {
            // An option that takes a value names one thing: given twice (--level all --level 3),
            // one of the two would be dropped silently.
            twice = !given.insert(a).second;
            if (i + 1 >= args.size() || args[i + 1].empty()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--inputs") {
            if (!value(o.inputs)) return Bad("--inputs needs a file");
        } else if (a == "--trace") {
            if (!value(o.trace)) return Bad("--trace needs a file or -");
        } else if (a == "--data-dir") {
            if (!value(v)) return Bad("--data-dir needs a directory");
            o.dataDir = v;
        } else if (a == "--assets") {
            if (!value(o.assets)) return Bad("--assets needs a directory");
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return Bad("--screenshot needs a file");
        } else if (a == "--frames") {
            if (!value(v)) return Bad("--frames needs a number of frames");
            int n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || end != v.data() + v.size() || n < 1)
                return Bad("--frames expects a number of frames (1 or more), not \"" + v + "\"");
            o.frames = n;
        } else if (a == "--repeat") {
            if (!value(v)) return Bad("--repeat needs a number of plays");
            int n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || end != v.data() + v.size() || n < 1 || n > kMaxRepeat)
                return Bad("--repeat expects a number of plays (1 to " +
                           std::to_string(kMaxRepeat) + "), not \"" + v + "\"");
            o.repeat = n;
        } else if (a == "--generate") {
            if (!value(v)) return Bad("--generate needs a seed");
            std::uint32_t n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || end != v.data() + v.size())
                return Bad("--generate expects a seed (0 to 4294967295), not \"" + v + "\"");
            o.generateSeed = n;
        } else if (a == "--difficulty") {
            if (!value(v)) return Bad("--difficulty needs a number from 1 to 10");
            int n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || end != v.data() + v.size() || n < 1 || n > 10)
                return Bad("--difficulty expects a number from 1 to 10, not \"" + v + "\"");
            o.difficulty = n;
        } else if (a == "--out") {
            if (!value(o.out)) return Bad("--out needs a file");
        } else if (a == "--level") {
            if (!value(v)) return Bad("--level needs a level index or all");
            if (v == "all") {
                o.allLevels = true;
            } else {
                int n = -1;
                auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                if (ec != std::errc() || end != v.data() + v.size() || n < 0)
                    return Bad("--level expects a level index (0 or more) or all, not \"" + v +
                               "\"");
                o.level = n;
            }
        } else {
            return Bad("unknown argument \"" + a + "\"");
        }
        if (twice) return Bad(a + " is given more than once");
    }
    if (o.autoplay && !o.inputs.empty()) return Bad("--autoplay and --inputs cannot be combined");
    if (o.autoplay && !o.headless) return Bad("--autoplay needs --headless");
    if (o.headless && !o.autoplay && o.inputs.empty() && !o.help)
        return Bad("--headless needs --autoplay or --inputs FILE");
    if (o.allLevels && !o.autoplay) return Bad("--level all goes with --autoplay");
    if (o.repeat != 1 && !o.autoplay) return Bad("--repeat goes with --autoplay");
    if (o.headless && (o.fullscreen || !o.screenshot.empty()))
        return Bad("--fullscreen and --screenshot need the window (no --headless)");
    if (o.frames && o.screenshot.empty()) return Bad("--frames goes with --screenshot");
    if (o.generateSeed.has_value() != (o.difficulty != 0))
        return Bad("--generate SEED and --difficulty D go together");
    if (!o.out.empty() && !o.generateSeed) return Bad("--out goes with --generate");
    return o;
}

}  // namespace plow
