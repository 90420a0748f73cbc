/*
 * Turns the JSON text of a level into a LevelData, or into an error that names the file, the place
 * in it and what was expected there. ReadLevel takes the sections in a fixed order because later
 * ones are checked against earlier ones: the robot and slots need the ground, and the cars need
 * the number of slots. One Reader is passed through the section functions and holds the first
 * error, after which the remaining sections are skipped. Optional fields that are absent keep the
 * defaults of their struct. SolutionToJson goes the other way, for a list of throws.
 */
#include "app/templates/level_data.h"

#include <cfloat>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/text_file.h"

namespace plow {
namespace {

using nlohmann::json;

// Walks a level's JSON, remembering the first error. Every read names its JSON pointer.
class Reader {
  public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    bool failed() const { return error_.has_value(); }
    // Valid only after failed() has returned true, as it dereferences the optional.
    const eng::Error& error() const { return *error_; }

    void fail(const std::string& pointer, const std::string& expected) {
        // The first error is kept because later ones may be mere consequences of it. An empty
        // pointer means the whole document and is shown as "/".
        if (!error_) error_ = eng::Error{file_, pointer.empty() ? "/" : pointer, expected};
    }

    // An object whose keys are all among `known`.
    bool object(const json& j, const std::string& p, std::initializer_list<const char*> known) {
        if (!j.is_object()) {
            fail(p, "expected an object");
            return false;
        }
        // Unknown keys are refused so that a misspelled optional field is reported instead of
        // silently leaving the default in place.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) {
                fail(p + "/" + it.key(), "unknown field (expected one of the documented fields)");
                return false;
            }
        }
        return true;
    }

    // Gives a pointer into j, or null when the key is absent, in which case the callers leave
    // their output as it was. Only a required key records an error. A key holding JSON null is
    // present, so it goes on to the caller's type check and fails there.
    const json* member(const json& j, const std::string& p, const char* key, bool required) {
        auto it = j.find(key);
        if (it == j.end()) {
            if (required) fail(p + "/" + key, "required field is missing");
            return nullptr;
        }
        return &*it;
    }

    // Reads a float within lo and hi, both included unless openLow or openHigh leaves that end
    // out. For blockSize, openLow with 0 and 10 means that 0 is refused and 10 accepted. The
    // output is written only when the value passes.
    void number(const json& j, const std::string& p, const char* key, float& out, float lo,
                float hi, bool required = false, bool openLow = false, bool openHigh = false) {
        const json* v = member(j, p, key, required);
        if (!v) return;
        const std::string at = p + "/" + key;
        if (!v->is_number()) return fail(at, "expected a number");
        const double raw = v->get<double>();
        // Compared as the float it will be stored as (converting a double beyond float's range
        // would be undefined, so those are turned away first).
        const bool representable = std::isfinite(raw) && std::fabs(raw) <= double(FLT_MAX);
        // As a double, 0.1 is slightly less than the float 0.1f, so a limit of 0.1f would refuse a
        // file's 0.1. Rounding the value to float first makes the two equal.
        const double d = representable ? static_cast<double>(static_cast<float>(raw)) : raw;
        const bool low = openLow ? d > double(lo) : d >= double(lo);
        const bool high = openHigh ? d < double(hi) : d <= double(hi);
        // The brackets follow the open ends, so the limits of blockSize read as (0, 10].
        if (!representable || !low || !high)
            return fail(at, "expected a number in " + std::string(openLow ? "(" : "[") + Fmt(lo) +
                                ", " + Fmt(hi) + (openHigh ? ")" : "]"));
        out = static_cast<float>(d);
    }

    void integer(const json& j, const std::string& p, const char* key, int& out, int lo, int hi,
                 bool required) {
        const json* v = member(j, p, key, required);
        if (!v) return;
        const std::string at = p + "/" + key;
        // A value written as 3.0 is parsed as a floating-point number and is refused here.
        if (!v->is_number_integer()) return fail(at, "expected an integer");
        // The range is checked in 64 bits before narrowing, so 5000000000 gives a range error
        // instead of wrapping into some other int.
        const long long n = v->get<long long>();
        if (n < lo || n > hi)
            return fail(at, "expected an integer in [" + std::to_string(lo) + ", " +
                                std::to_string(hi) + "]");
        out = static_cast<int>(n);
    }

    void string(const json& j, const std::string& p, const char* key, std::string& out,
                bool required) {
        const json* v = member(j, p, key, required);
        if (!v) return;
        if (!v->is_string()) return fail(p + "/" + key, "expected a string");
        out = v->get<std::string>();
    }

    // [x, y] with each coordinate in [lo, hi].
    void pair(const json& v, const std::string& at, eng::Vec2& out, float lo, float hi) {
        // The type and size are tested before the elements are touched, since indexing is only
        // valid on an array of that length.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return fail(at, "expected an array of two numbers");
        const double x = v[0].get<double>(), y = v[1].get<double>();
        // Compared as the floats they will be stored as, like number(): 0.1 is inside [0.1, 50].
        auto inside = [lo, hi](double d) {
            if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return false;
            const float f = static_cast<float>(d);
            return f >= lo && f <= hi;
        };
        if (!inside(x) || !inside(y))
            return fail(at, "expected coordinates in [" + Fmt(lo) + ", " + Fmt(hi) + "]");
        // Written only when both coordinates pass, so a refused pair never leaves a half-updated
        // point.
        out = {static_cast<float>(x), static_cast<float>(y)};
    }
    void pair(const json& j, const std::string& p, const char* key, eng::Vec2& out, float lo,
              float hi, bool required) {
        // For points stored under a key. Points that are array elements, such as batteries, have
        // no key and call the other overload directly.
        if (const json* v = member(j, p, key, required)) pair(*v, p + "/" + key, out, lo, hi);
    }

    // Used for the limits in error messages: the stream prints 0.1 where std::to_string would
    // print 0.100000.
    static std::string Fmt(float f) {
        std::ostringstream s;
        s << f;
        return s.str();
    }

  private:
    std::string file_;
    std::optional<eng::Error> error_;
};

constexpr float kCoord = kMaxGroundExtent;

bool Inside(eng::Vec2 p, eng::Vec2 lo, eng::Vec2 hi) {
    // Points on the edge count as inside.
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

void ReadSnow(Reader& r, const json& j, LevelData& l) {
    const std::string p = "/snow";
    if (!r.object(j, p, {"min", "columns", "rows", "blockSize", "depth"})) return;
    r.pair(j, p, "min", l.snow.min, -kCoord, kCoord, true);
    r.integer(j, p, "columns", l.snow.columns, 1, kMaxSnowBlocks, true);
    r.integer(j, p, "rows", l.snow.rows, 1, kMaxSnowBlocks, true);
    // blockSize and depth may be left out, but when given they must be above zero, unlike min,
    // columns and rows, which have to be there.
    r.number(j, p, "blockSize", l.snow.blockSize, 0.0f, 10.0f, false, true);
    r.number(j, p, "depth", l.snow.depth, 0.0f, 5.0f, false, true);
}

void ReadSlots(Reader& r, const json& j, LevelData& l) {
    // At least one slot is demanded here, whereas obstacles, batteries and the solution may be
    // empty arrays.
    if (!j.is_array() || j.empty() || j.size() > static_cast<std::size_t>(kMaxSlots))
        return r.fail("/slots",
                      "expected an array of 1 to " + std::to_string(kMaxSlots) + " slots");
    for (std::size_t i = 0; i < j.size() && !r.failed(); ++i) {
        const std::string p = "/slots/" + std::to_string(i);
        SlotData s;
        if (!r.object(j[i], p, {"position", "yaw", "size"})) return;
        r.pair(j[i], p, "position", s.position, -kCoord, kCoord, true);
        r.number(j[i], p, "yaw", s.yaw, -360.0f, 360.0f);
        r.pair(j[i], p, "size", s.size, 1.0f, 8.0f, false);
        // Needs the ground to have been read already. Only the position is tested; the size plays
        // no part.
        if (!r.failed() && !Inside(s.position, l.groundMin, l.groundMax))
            r.fail(p + "/position", "expected a point on the ground rectangle");
        // A slot with an error is still appended, but the loop then stops and ReadLevel returns
        // the error in place of the level.
        l.slots.push_back(s);
    }
}

void ReadCars(Reader& r, const json& j, LevelData& l) {
    const std::string p = "/cars";
    CarData& c = l.cars;
    if (!r.object(j, p,
                  {"start", "step", "yaw", "speed", "acceleration", "radius", "stoppingDistance"}))
        return;
    r.pair(j, p, "start", c.start, -kCoord, kCoord, true);
    r.pair(j, p, "step", c.step, -20.0f, 20.0f, false);
    r.number(j, p, "yaw", c.yaw, -360.0f, 360.0f);
    // Bounded away from zero, so that once the level is complete every car parks in bounded time.
    r.number(j, p, "speed", c.speed, kMinCarSpeed, 50.0f);
    r.number(j, p, "acceleration", c.acceleration, kMinCarAcceleration, 200.0f);
    r.number(j, p, "radius", c.radius, 0.0f, 3.0f, false, true);
    // A car counts as arrived within its stopping distance or the arrival distance, whichever
    // is larger, so every value here parks; the cap keeps a car inside its bay.
    r.number(j, p, "stoppingDistance", c.stoppingDistance, 0.0f, kMaxCarStoppingDistance);
    // The queue check below does arithmetic on start and step, so it must not run on values that
    // failed to read.
    if (r.failed()) return;
    // Car i waits at start + i * step. With start (0, -10), step (3, 0) and three slots, the cars
    // stand at x = 0, 3 and 6, and each of these points must lie on the ground.
    for (std::size_t i = 0; i < l.slots.size(); ++i) {
        const eng::Vec2 at = c.start + c.step * static_cast<float>(i);
        if (!Inside(at, l.groundMin, l.groundMax))
            return r.fail(p + "/step",
                          "expected every queued car (one per slot) on the ground rectangle");
    }
}

void ReadObstacles(Reader& r, const json& j, LevelData& l) {
    if (!j.is_array() || j.size() > static_cast<std::size_t>(kMaxObstacles))
        return r.fail("/obstacles", "expected an array of at most " +
                                        std::to_string(kMaxObstacles) + " obstacles");
    for (std::size_t i = 0; i < j.size() && !r.failed(); ++i) {
        const std::string p = "/obstacles/" + std::to_string(i);
        ObstacleData o;
        if (!r.object(j[i], p, {"shape", "position", "size", "radius", "yaw", "height"})) return;
        // An absent shape is treated as "box", for which o.shape keeps its default.
        std::string shape = "box";
        r.string(j[i], p, "shape", shape, false);
        if (shape == "circle")
            o.shape = ObstacleShape::Circle;
        else if (shape != "box")
            return r.fail(p + "/shape", "expected \"box\" or \"circle\"");
        r.pair(j[i], p, "position", o.position, -kCoord, kCoord, true);
        // Size and radius are both checked whatever the shape is, so a circle with an out-of-range
        // size is refused too.
        r.pair(j[i], p, "size", o.size, 0.1f, 50.0f, false);
        r.number(j[i], p, "radius", o.radius, 0.05f, 25.0f);
        r.number(j[i], p, "yaw", o.yaw, -360.0f, 360.0f);
        r.number(j[i], p, "height", o.height, 0.1f, 10.0f);
        l.obstacles.push_back(o);
    }
}

void ReadBatteries(Reader& r, const json& j, LevelData& l) {
    if (!j.is_array() || j.size() > static_cast<std::size_t>(kMaxBatteries))
        return r.fail("/batteries",
                      "expected an array of at most " + std::to_string(kMaxBatteries) + " points");
    for (std::size_t i = 0; i < j.size() && !r.failed(); ++i) {
        eng::Vec2 b{0.0f};
        r.pair(j[i], "/batteries/" + std::to_string(i), b, -kCoord, kCoord);
        l.batteries.push_back(b);
    }
}

void ReadTollBooth(Reader& r, const json& j, LevelData& l) {
    const std::string p = "/tollBooth";
    TollBoothData t;
    if (!r.object(j, p, {"position", "laneFrom", "laneTo", "laneWidth"})) return;
    r.pair(j, p, "position", t.position, -kCoord, kCoord, true);
    r.pair(j, p, "laneFrom", t.laneFrom, -kCoord, kCoord, true);
    r.pair(j, p, "laneTo", t.laneTo, -kCoord, kCoord, true);
    r.number(j, p, "laneWidth", t.laneWidth, 0.0f, 20.0f, false, true);
    // Setting the optional is what marks the level as having a booth; LayoutKey tests it that way.
    l.tollBooth = t;
}

void ReadSolution(Reader& r, const json& j, LevelData& l) {
    if (!j.is_array() || j.size() > static_cast<std::size_t>(kMaxThrows))
        return r.fail("/solution",
                      "expected an array of at most " + std::to_string(kMaxThrows) + " throws");
    // Below any allowed time, so that a first throw at 0 passes the strict comparison further
    // down.
    float last = -1.0f;
    for (std::size_t i = 0; i < j.size() && !r.failed(); ++i) {
        const std::string p = "/solution/" + std::to_string(i);
        ThrowData t;
        if (!r.object(j[i], p, {"at", "from", "to", "duration"})) return;
        r.number(j[i], p, "at", t.at, 0.0f, 3600.0f, true);
        r.pair(j[i], p, "from", t.from, 0.0f, kScreenHeight, true);
        r.pair(j[i], p, "to", t.to, 0.0f, kScreenHeight, true);
        r.number(j[i], p, "duration", t.duration, 0.02f, 5.0f);
        // Leaves before the checks below, which would otherwise judge a throw that was only partly
        // read.
        if (r.failed()) return;
        // pair() applies one range to both coordinates, here the screen height, so x needs this
        // narrower test of its own.
        if (t.from.x > kScreenWidth || t.to.x > kScreenWidth)
            return r.fail(p, "expected x within the 540 pixel wide screen");
        // A throw must start strictly after the one before has ended. One at 1.5 lasting 0.25 ends
        // at 1.75, so a next throw at 1.75 is refused and one at 1.8 is accepted.
        if (t.at <= last) return r.fail(p + "/at", "expected throws in increasing time order");
        last = t.at + t.duration;
        l.solution.push_back(t);
    }
}

eng::Result<LevelData> ReadLevel(const json& j, const std::string& file) {
    Reader r(file);
    LevelData l;
    l.file = file;
    if (!r.object(
            j, "",
            {"name", "chapter", "charges", "ground", "snow", "robot", "slots", "cars", "obstacles",
             "batteries", "tollBooth", "tutorialArrow", "cleanThreshold", "solution"}))
        return r.error();
    r.string(j, "", "name", l.name, false);
    r.string(j, "", "chapter", l.chapter, false);
    r.integer(j, "", "charges", l.charges, 1, kMaxCharges, true);
    if (const json* g = r.member(j, "", "ground", true);
        g && r.object(*g, "/ground", {"min", "max"})) {
        r.pair(*g, "/ground", "min", l.groundMin, -kCoord, kCoord, true);
        r.pair(*g, "/ground", "max", l.groundMax, -kCoord, kCoord, true);
        // Both comparisons are strict, so the ground has a real area. Swapped corners are
        // reported, not reordered.
        if (!r.failed() && !(l.groundMin.x < l.groundMax.x && l.groundMin.y < l.groundMax.y))
            r.fail("/ground/max", "expected a corner above and to the right of /ground/min");
    }
    // Shared pattern of the sections below: member() reports a missing required one, and failed()
    // keeps a section from being read after an error.
    if (const json* s = r.member(j, "", "snow", true); s && !r.failed()) ReadSnow(r, *s, l);
    if (const json* b = r.member(j, "", "robot", true);
        b && !r.failed() && r.object(*b, "/robot", {"position", "maxForce"})) {
        r.pair(*b, "/robot", "position", l.robotStart, -kCoord, kCoord, true);
        // Kept under the robot's velocity cap, itself under the solver's per-step limit; and high
        // enough that the weakest launch the joystick can make is well above the speed at which
        // the robot counts as stopped, or a throw would never end and the level never be decided.
        r.number(*b, "/robot", "maxForce", l.robotMaxForce, kMinRobotMaxForce, kRobotMaxVelocity);
        if (!r.failed() && !Inside(l.robotStart, l.groundMin, l.groundMax))
            r.fail("/robot/position", "expected a point on the ground rectangle");
    }
    // Slots come before cars because ReadCars places one queued car per slot.
    if (const json* s = r.member(j, "", "slots", true); s && !r.failed()) ReadSlots(r, *s, l);
    if (const json* c = r.member(j, "", "cars", true); c && !r.failed()) ReadCars(r, *c, l);
    if (const json* o = r.member(j, "", "obstacles", false); o && !r.failed())
        ReadObstacles(r, *o, l);
    if (const json* b = r.member(j, "", "batteries", false); b && !r.failed())
        ReadBatteries(r, *b, l);
    if (const json* t = r.member(j, "", "tollBooth", false); t && !r.failed())
        ReadTollBooth(r, *t, l);
    if (const json* a = r.member(j, "", "tutorialArrow", false);
        a && !r.failed() && r.object(*a, "/tutorialArrow", {"position", "angle"})) {
        TutorialArrowData arrow;
        r.pair(*a, "/tutorialArrow", "position", arrow.position, -kCoord, kCoord, true);
        r.number(*a, "/tutorialArrow", "angle", arrow.angle, -360.0f, 360.0f, false, false);
        if (!r.failed() && !Inside(arrow.position, l.groundMin, l.groundMax))
            r.fail("/tutorialArrow/position", "expected a point on the ground rectangle");
        l.tutorialArrow = arrow;
    }
    // The upper end is included and zero is not: 100 is accepted and 0 is refused.
    r.number(j, "", "cleanThreshold", l.cleanThreshold, 0.0f, 100.0f, false, true);
    // Only the form and timing of the throws are checked here; whether they win is found out by
    // playing them.
    if (const json* s = r.member(j, "", "solution", false); s && !r.failed())
        ReadSolution(r, *s, l);
    // Some readers store partly read values after an error, so this test is what keeps such a
    // level from being returned.
    if (r.failed()) return r.error();
    return l;
}

}  // namespace

eng::Result<LevelData> ParseLevel(const std::string& text, const std::string& file) {
    // Nothing may escape: a level file is outside input, and a throw here would end the game.
    try {
        json j;
        try {
            // A syntax error is reported with its byte position, while a number such as 1e999
            // raises out_of_range instead and gets its own message. Other exceptions reach the
            // outer handler.
            j = json::parse(text);
        } catch (const json::parse_error& e) {
            return eng::Error{file, "", "not valid JSON (at byte " + std::to_string(e.byte) + ")"};
        } catch (const json::out_of_range&) {
            return eng::Error{file, "", "not valid JSON (a number beyond the range of a double)"};
        }
        return ReadLevel(j, file);
    } catch (const std::exception& e) {
        return eng::Error{file, "", std::string("cannot be read as a level (") + e.what() + ")"};
    }
}

eng::Result<LevelData> LoadLevelFile(const std::string& path) {
    // The read is given a size cap, and a failure there is returned as it is, before any parsing.
    auto text = eng::read_regular_file(path, eng::kLevelFileCap);
    if (!text) return text.error();
    return ParseLevel(text.value(), path);
}

std::string SolutionToJson(const std::vector<ThrowData>& throws) {
    // Rounded to what a hand-written file would hold; the values are read back as floats.
    auto r = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
    // Made an array explicitly, so that an empty list is written as [] and not as null, which
    // ReadSolution would refuse.
    json a = json::array();
    // Three decimals are kept, so 1.23456 is written as 1.235. Rounding in double also avoids the
    // long tail of a widened float, such as 0.10000000149011612 for 0.1.
    for (const ThrowData& t : throws)
        a.push_back({{"at", r(t.at)},
                     {"from", {r(t.from.x), r(t.from.y)}},
                     {"to", {r(t.to.x), r(t.to.y)}},
                     {"duration", r(t.duration)}});
    return a.dump();
}

}  // namespace plow
