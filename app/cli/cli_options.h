#pragma once
// The command line of the plowpark executable. Options are GNU-style long options: a value
// follows as the next argument (--level 3) or after an equals sign (--level=3). HelpText() and
// ManPage() are written from one table of the options, so --help and plowpark(6) say the same.
//
//   plowpark [--level N] [--data-dir DIR] [--fullscreen] [--screenshot FILE [--frames N]]
//            [--inputs FILE] [--trace FILE|-]
//   plowpark --headless --autoplay [--level N|all] [--repeat N] [--trace FILE|-] [--data-dir DIR]
//   plowpark --headless --inputs FILE [--level N] [--trace FILE|-] [--data-dir DIR]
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
    bool verbose = false;       // also log the chatty lines (haptic requests, attribution off)
    std::string screenshot;     // --screenshot FILE: the window as a PNG, then quit
    std::optional<int> frames;  // --frames N: frames before the screenshot
    // --generate SEED --difficulty D [--out FILE]: write a generated park, proven winnable.
    std::optional<std::uint32_t> generateSeed;
    int difficulty = 0;
    std::string out;
};

// Plays one --repeat may ask for: enough for days of game time, little enough to finish.
inline constexpr int kMaxRepeat = 100000;

// The prefix of every error the executable prints, and the line that follows a command-line
// error.
inline constexpr const char* kErrorPrefix = "plowpark: ";
inline constexpr const char* kTryHelp = "Try 'plowpark --help' for more information.";

// The player's stored progress is the player's: a run that chooses what to play (headless, or
// given --level or --inputs) only reads and writes a data directory it was given.
bool KeepsProgressInMemory(const CliOptions& o);

// A bad command line gives an error whose `expected` says what is wrong, in one line.
eng::Result<CliOptions> ParseCli(const std::vector<std::string>& args);

// What --help prints: the synopsis, a one-line description, every option, where progress is kept.
std::string HelpText();
// The same text as a manual page in roff (man(7)), section 6.
std::string ManPage(const std::string& version, const std::string& date);

}  // namespace plow
