/*
 * Turns the argument list into a checked set of options, and writes the same options out as help
 * text and as a roff manual page. One static table serves all three: the parser looks arguments up
 * in it to learn whether a value follows, and the two writers walk it in order. Parsing has two
 * stages, first one argument at a time, then the rules on combinations, which can be judged only
 * once everything has been read. The first problem found ends the parse and comes back as an error
 * result.
 */
#include "app/cli/cli_options.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace plow {

namespace {

// One option as --help and the manual page describe it.
struct OptionDoc {
    const char* shortName;  // "-h", or nullptr
    const char* name;       // "--level"
    const char* arg;        // "N|all", or nullptr for a switch
    const char* text;
};

// A new option needs an entry here and a branch in ParseCli; with the entry alone it would be
// accepted and do nothing. A non-null arg makes the parser demand a value. Texts hold no line
// breaks or roff markup, because Wrap breaks at spaces and Roff escapes backslashes.
constexpr OptionDoc kOptions[] = {
    {nullptr, "--level", "N|all",
     "play the level with index N in the level set (0 is the first, shown as Level 1); all "
     "(with --autoplay) plays every level in turn"},
    {nullptr, "--data-dir", "DIR", "keep progress and settings in DIR/prefs.json"},
    {nullptr, "--fullscreen", nullptr, "fill the screen (F11 switches while playing)"},
    {nullptr, "--screenshot", "FILE",
     "write the window as a PNG after --frames frames, then quit; the frames are 1/60 s of "
     "game time each, as headless"},
    {nullptr, "--frames", "N", "frames before the screenshot (default 120)"},
    {nullptr, "--headless", nullptr,
     "run without a window at 60 frames per second of game time, as fast as the machine "
     "allows; needs --autoplay or --inputs"},
    {nullptr, "--autoplay", nullptr, "with --headless: play the levels' stored solutions"},
    {nullptr, "--repeat", "N", "with --autoplay: play the chosen levels N times over"},
    {nullptr, "--inputs", "FILE", "replay scripted touches from a JSON file"},
    {nullptr, "--trace", "FILE|-",
     "write one JSON object per game event to FILE (- for standard output)"},
    {nullptr, "--assets", "DIR",
     "the game's assets (levels in DIR/levels); by default ../share/plowpark beside the "
     "executable, then DIR/plowpark for each XDG data directory"},
    {nullptr, "--generate", "SEED",
     "lay out a car park from SEED (0 to 4294967295), prove it winnable with the solver and "
     "write it with its solution, to standard output or --out FILE"},
    {nullptr, "--difficulty", "D", "with --generate: the park's difficulty, 1 to 10"},
    {nullptr, "--out", "FILE", "with --generate: the level file to write"},
    {nullptr, "--dev", nullptr, "keep the developer aids in a release build"},
    {"-v", "--verbose", nullptr, "also log each haptic request and why attribution is off"},
    {"-h", "--help", nullptr, "print this help and exit"},
    {nullptr, "--version", nullptr, "print the version and exit"},
};

constexpr const char* kDescription =
    "A puzzle game: aim a snow-plough robot, launch it, and clear every parking bay of a "
    "snowed-in car park before its charges run out.";

// The notation carries meaning: Wrap keeps a bracketed group together, and RoffSynopsis reads a
// leading hyphen as an option and a run of capitals as its value.
constexpr const char* kSynopsis[] = {
    ("[--level N] [--data-dir DIR] [--fullscreen] [--screenshot FILE [--frames N]] "
     "[--inputs FILE] [--trace FILE|-]"),
    "--headless --autoplay [--level N|all] [--repeat N] [--trace FILE|-] [--data-dir DIR]",
    "--headless --inputs FILE [--level N] [--trace FILE|-] [--data-dir DIR]",
    "--generate SEED --difficulty D [--out FILE]",
    "--help | --version",
};

constexpr const char* kFiles =
    "Progress and settings are kept in $XDG_DATA_HOME/plowpark/prefs.json (by default "
    "~/.local/share/plowpark/prefs.json), or in DIR/prefs.json with --data-dir DIR. Headless "
    "runs and runs given --level or --inputs keep them in memory unless --data-dir is given.";

constexpr const char* kExitStatus =
    "0 when the game was closed, or when every level a headless run played was won; 1 when a "
    "level was lost or could not be loaded; 2 for a bad command line, missing assets or no "
    "display.";

// Words of `text` in lines of at most `width` columns, each after `indent` spaces; the first
// line's indent is left to the caller when `hangFirst`. A bracketed group ("[--frames N]") is
// kept on one line.
std::string Wrap(std::string_view text, std::size_t indent, std::size_t width, bool hangFirst) {
    std::string out, line;
    bool first = true;
    // The indent is left off at most once, for the first line when hangFirst is set, because the
    // caller has already printed something there.
    auto flush = [&] {
        if (!(first && hangFirst)) out += std::string(indent, ' ');
        out += line + "\n";
        line.clear();
        first = false;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        // Spaces inside brackets do not end the word. A depth count is needed because groups nest:
        // "[--screenshot FILE [--frames N]]" reaches depth 2 and comes out as one word.
        for (int depth = 0; end < text.size() && (depth > 0 || text[end] != ' '); ++end)
            depth += text[end] == '[' ? 1 : text[end] == ']' ? -1 : 0;
        const std::string_view word = text.substr(at, end - at);
        // The 1 is the joining space. With indent 24 and width 79 a line holds up to 55
        // characters; a longer word is not split but gets its own line and runs past the width.
        if (!line.empty() && indent + line.size() + 1 + word.size() > width) flush();
        if (!line.empty()) line += ' ';
        line += word;
        at = end + 1;
    }
    if (!line.empty()) flush();
    return out;
}

// Text for roff: backslashes and hyphens escaped, nothing read as a request.
std::string Roff(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // A dot or apostrophe at the start of a line would be taken as a roff request; \& prints
    // nothing and prevents that. Only the start of the text is checked, so it must be a single
    // line.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// A synopsis or argument in roff: option names bold, their values italic.
std::string RoffSynopsis(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // A hyphen opens an option name only at the start, after a space or after a bracket; the
        // one in "FILE|-" falls through to plain text. "[--level N]" becomes "[\fB\-\-level\fR
        // \fIN\fR]".
        if (text[i] == '-' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '[')) {
            std::size_t end = i;
            while (end < text.size() && text[end] != ' ' && text[end] != ']') ++end;
            out += "\\fB" + Roff(text.substr(i, end - i)) + "\\fR";
            i = end;
        } else if (std::isupper(static_cast<unsigned char>(text[i]))) {
            std::size_t end = i;
            while (end < text.size() && std::isupper(static_cast<unsigned char>(text[end]))) ++end;
            out += "\\fI" + Roff(text.substr(i, end - i)) + "\\fR";
            i = end;
        } else {
            out += Roff(text.substr(i, 1));
            ++i;
        }
    }
    return out;
}

// Whole names only, so an abbreviation such as --head finds nothing and gives null. The result
// points into the static table and stays valid.
const OptionDoc* FindOption(std::string_view name) {
    for (const OptionDoc& d : kOptions)
        if (name == d.name || (d.shortName && name == d.shortName)) return &d;
    return nullptr;
}

eng::Error Bad(std::string what) {
    return eng::Error{"", "", std::move(what)};
}

eng::Result<int> Count(const std::string& name, const std::string& v, int low, int high,
                       const char* what) {
    int n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // is compared too: "3x" reads as 3 but is refused. An empty string or a number too large for
    // int sets the error code.
    if (ec != std::errc() || end != v.data() + v.size() || n < low || n > high)
        return Bad(name + " expects " + what + ", not '" + v + "'");
    return n;
}

}  // namespace

std::string HelpText() {
    std::string out;
    // Both leads are 16 characters long, so the forms line up, and continuation lines start two
    // columns further in.
    for (std::size_t i = 0; i < std::size(kSynopsis); ++i) {
        const std::string lead = i == 0 ? "Usage: plowpark " : "       plowpark ";
        out += lead + Wrap(kSynopsis[i], lead.size() + 2, 79, true);
    }
    out += "\n" + Wrap(kDescription, 0, 79, false) + "\nOptions:\n";
    for (const OptionDoc& d : kOptions) {
        std::string head = std::string("  ") +
                           (d.shortName ? d.shortName + std::string(", ") : "    ") + d.name +
                           (d.arg ? std::string("=") + d.arg : "");
        // Descriptions start at column 24 and need a space before them. The head for
        // --screenshot=FILE is exactly 23 characters and still shares its line; one more would
        // push the description to the next.
        if (head.size() > 23) {
            out += head + "\n" + Wrap(d.text, 24, 79, false);
        } else {
            head.resize(24, ' ');
            out += head + Wrap(d.text, 24, 79, true);
        }
    }
    out += "\n" + Wrap(kFiles, 0, 79, false);
    out += "\n" + Wrap(std::string("Exit status: ") + kExitStatus, 0, 79, false);
    return out;
}

std::string ManPage(const std::string& version, const std::string& date) {
    std::string out = ".TH PLOWPARK 6 \"" + date + "\" \"plowpark " + version + "\" \"Games\"\n";
    out += ".SH NAME\nplowpark \\- clear snowed\\-in car parks with a snow\\-plough robot\n";
    out += ".SH SYNOPSIS\n";
    for (const char* s : kSynopsis) out += ".B plowpark\n" + RoffSynopsis(s) + "\n.br\n";
    out += ".SH DESCRIPTION\n" + Roff(kDescription) + "\n";
    out += ".SH OPTIONS\n";
    for (const OptionDoc& d : kOptions) {
        // .TP takes the next input line as the tag and what follows as its indented body, so the
        // names and the value must stay on one line.
        out += ".TP\n";
        if (d.shortName) out += "\\fB" + Roff(d.shortName) + "\\fR, ";
        out += "\\fB" + Roff(d.name) + "\\fR";
        if (d.arg) out += "=" + RoffSynopsis(d.arg);
        out += "\n" + Roff(d.text) + "\n";
    }
    out += ".SH FILES\n" + Roff(kFiles) + "\n";
    out += ".SH \"EXIT STATUS\"\n" + Roff(kExitStatus) + "\n";
    return out;
}

// A given data directory settles it: --level 3 alone keeps progress in memory, --level 3
// --data-dir d does not.
bool KeepsProgressInMemory(const CliOptions& o) {
    return !o.dataDir && (o.headless || o.autoplay || o.level || o.allLevels || !o.inputs.empty());
}

// `args` must not include the program's own name, which would be refused as an unexpected
// argument. An unknown option is an error even after --help, since the loop reads on to the end.
eng::Result<CliOptions> ParseCli(const std::vector<std::string>& args) {
    CliOptions o;
    std::set<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string name = a;
        std::optional<std::string> inlineValue;
        // Only long options split, and at the first equals sign: --out=a=b gives the value "a=b",
        // while "-v=x" stays whole and matches nothing.
        if (const std::size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            inlineValue = a.substr(eq + 1);
        }
        const OptionDoc* doc = FindOption(name);
        if (!doc)
            return Bad((a.rfind("-", 0) == 0 ? "unknown option '" : "unexpected argument '") +
                       name + "'");
        std::string v;
        if (doc->arg) {
            // An option that takes a value names one thing: given twice (--level all --level 3),
            // one of the two would be dropped silently.
            if (!given.insert(doc->name).second) return Bad(name + " is given more than once");
            if (inlineValue) {
                v = *inlineValue;
            } else if (i + 1 < args.size()) {
                // The next argument is the value whatever it looks like, which lets "--trace -"
                // work. Advancing i keeps it from being parsed again as an option.
                v = args[++i];
            }
            // An absent value and an empty one end here alike, so the branches below can rely on a
            // non-empty v for options that take one.
            if (v.empty()) return Bad(name + " needs a value (" + doc->arg + ")");
        } else if (inlineValue) {
            return Bad("option '" + name + "' takes no value");
        }
        // The table's name, not the typed one, so that -h and --help reach the same branch.
        const std::string_view n = doc->name;
        if (n == "--help") {
            o.help = true;
        } else if (n == "--version") {
            o.version = true;
        } else if (n == "--verbose") {
            o.verbose = true;
        } else if (n == "--headless") {
            o.headless = true;
        } else if (n == "--autoplay") {
            o.autoplay = true;
        } else if (n == "--fullscreen") {
            o.fullscreen = true;
        } else if (n == "--dev") {
            o.dev = true;
        } else if (n == "--inputs") {
            o.inputs = v;
        } else if (n == "--trace") {
            o.trace = v;
        } else if (n == "--data-dir") {
            o.dataDir = v;
        } else if (n == "--assets") {
            o.assets = v;
        } else if (n == "--screenshot") {
            o.screenshot = v;
        } else if (n == "--frames") {
            auto f = Count(name, v, 1, 1 << 30, "a number of frames (1 or more)");
            if (!f) return f.error();
            o.frames = f.value();
        } else if (n == "--repeat") {
            // The temporary string behind c_str() lives until this whole statement ends, and Count
            // copies the text into its message before then.
            auto r = Count(name, v, 1, kMaxRepeat,
                           ("a number of plays (1 to " + std::to_string(kMaxRepeat) + ")").c_str());
            if (!r) return r.error();
            o.repeat = r.value();
        } else if (n == "--generate") {
            // Count works in int, which cannot hold seeds up to 4294967295. Reading into an
            // unsigned type also refuses "-1" instead of wrapping it.
            std::uint32_t seed = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
            if (ec != std::errc() || end != v.data() + v.size())
                return Bad(name + " expects a seed (0 to 4294967295), not '" + v + "'");
            o.generateSeed = seed;
        } else if (n == "--difficulty") {
            // Starting the range at 1 leaves 0 free to mean that no difficulty was given, which
            // the pairing check at the end relies on.
            auto d = Count(name, v, 1, 10, "a difficulty from 1 to 10");
            if (!d) return d.error();
            o.difficulty = d.value();
        } else if (n == "--out") {
            o.out = v;
        } else if (n == "--level") {
            // --level can be given once, so allLevels and level are never both set. An index is
            // checked for form here, not against the level set.
            if (v == "all") {
                o.allLevels = true;
            } else {
                auto l = Count(name, v, 0, 1 << 30, "a level index (0 or more) or all");
                if (!l) return l.error();
                o.level = l.value();
            }
        }
    }
    // Help and version skip the combination rules, so --help --autoplay is accepted.
    if (o.help || o.version) return o;
    if (o.autoplay && !o.inputs.empty()) return Bad("--autoplay and --inputs cannot be combined");
    if (o.autoplay && !o.headless) return Bad("--autoplay needs --headless");
    if (o.headless && !o.autoplay && o.inputs.empty())
        return Bad("--headless needs --autoplay or --inputs FILE");
    if (o.allLevels && !o.autoplay) return Bad("--level all goes with --autoplay");
    if (o.repeat != 1 && !o.autoplay) return Bad("--repeat goes with --autoplay");
    if (o.headless && (o.fullscreen || !o.screenshot.empty()))
        return Bad("--fullscreen and --screenshot need the window (no --headless)");
    if (o.frames && o.screenshot.empty()) return Bad("--frames goes with --screenshot");
    // True when exactly one of the two was given.
    if (o.generateSeed.has_value() != (o.difficulty != 0))
        return Bad("--generate SEED and --difficulty D go together");
    if (!o.out.empty() && !o.generateSeed) return Bad("--out goes with --generate");
    return o;
}

}  // namespace plow
