#pragma once
// The command line of the plowpark executable; Usage() spells it out.
//
//   plowpark [--assets DIR] [--level N] [--data-dir DIR] [--fullscreen]
//            [--screenshot FILE [--frames N]] [--inputs FILE] [--trace FILE|-]
//   plowpark [--assets DIR] --headless (--autoplay [--level N|all] [--repeat N] |
//                                       --inputs FILE [--level N])
//            [--trace FILE|-] [--data-dir DIR]
//   plowpark --generate SEED --difficulty D [--out FILE]
//   plowpark --help | --version
// An option that takes a value may be given once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace plow {

struct CliOptions {
    std::string assets;  // --assets DIR; empty: looked up (see asset_paths.h)
    bool headless = false;
    bool autoplay = false;
    std::string inputs;        // --inputs FILE
    std::optional<int> level;  // --level N: index in the level set
    bool allLevels = false;    // --level all
    int repeat = 1;            // --repeat N: plays of the chosen levels, one after another
    std::string trace;         // --trace FILE, or "-" for standard output
    std::optional<std::string> dataDir;
    bool help = false;
    bool version = false;
    bool fullscreen = false;
    bool dev = false;           // keep the developer aids in a release build
    std::string screenshot;     // --screenshot FILE: the window as a PNG, then quit
    std::optional<int> frames;  // --frames N: frames before the screenshot
    // --generate SEED --difficulty D [--out FILE]: write a generated park, proven winnable.
    std::optional<std::uint32_t> generateSeed;
    int difficulty = 0;
    std::string out;
};

// Plays one --repeat may ask for: enough for days of game time, little enough to finish.
inline constexpr int kMaxRepeat = 100000;

// The player's stored progress is the player's: a run that chooses what to play (headless, or
// given --level, --autoplay or --inputs) only reads and writes a data directory it was given.
bool KeepsProgressInMemory(const CliOptions& o);

// A bad command line gives an error whose `expected` says what is wrong.
eng::Result<CliOptions> ParseCli(const std::vector<std::string>& args);
const char* Usage();

}  // namespace plow
