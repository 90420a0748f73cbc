#include "app/autoplay/touch_script.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "app/templates/level_data.h"
#include "engine/core/text_file.h"

namespace plow {

namespace {

using Json = nlohmann::json;

constexpr const char* kPhases = "expected began, moved, stationary, ended or cancelled";

enum class Phase : unsigned char { Unknown, Began, Moved, Ended, Cancelled };

Phase PhaseNamed(const std::string& s) {
    if (s == "began") return Phase::Began;
    if (s == "moved" || s == "stationary") return Phase::Moved;
    if (s == "ended") return Phase::Ended;
    if (s == "cancelled") return Phase::Cancelled;
    return Phase::Unknown;
}

// What one field of the file held: nothing yet, a number, a string (only a phase is read as
// one), or something else.
struct Field {
    enum class Kind : unsigned char { Missing, Number, String, Other } kind = Kind::Missing;
    Phase phase = Phase::Unknown;
    double number = 0.0;
};

struct RawTouch {
    bool object = true;
    Field t, x, y, phase;
};

// Collects the fields the loader reads, in one pass over the text. Values of other fields, and
// any value nested deeper than a touch's own fields, are skipped.
class TouchSax : public nlohmann::json_sax<Json> {
  public:
    bool valid = true;
    bool topObject = true;
    Field seconds;
    bool touchesArray = false;
    std::vector<RawTouch> touches;

    bool null() override { return scalar(Field::Kind::Other); }
    bool boolean(bool) override { return scalar(Field::Kind::Other); }
    bool number_integer(number_integer_t v) override { return number(static_cast<double>(v)); }
    bool number_unsigned(number_unsigned_t v) override { return number(static_cast<double>(v)); }
    bool number_float(number_float_t v, const string_t&) override { return number(v); }
    bool string(string_t& s) override {
        Field* f = target();
        if (!f) return scalar(Field::Kind::Other);
        f->kind = Field::Kind::String;
        f->phase = PhaseNamed(s);
        return true;
    }
    bool binary(binary_t&) override { return scalar(Field::Kind::Other); }
    bool start_object(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        key_ = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        valid = false;
        return false;
    }

  private:
    // Depth 0: the document; 1: the top object; 2: the touches array; 3: one touch.
    int depth_ = 0;
    int skip_ = 0;  // depth of containers being skipped
    std::string key_;

    // The field the next value fills, or null if it is not read.
    Field* target() {
        if (skip_ > 0) return nullptr;
        if (depth_ == 1 && key_ == "seconds") return &seconds;
        if (depth_ == 3) {
            RawTouch& t = touches.back();
            if (key_ == "t") return &t.t;
            if (key_ == "x") return &t.x;
            if (key_ == "y") return &t.y;
            if (key_ == "phase") return &t.phase;
        }
        return nullptr;
    }
    // A value that is not read as such: it still tells where the file goes wrong.
    bool scalar(Field::Kind kind) {
        if (skip_ > 0) return true;
        if (depth_ == 0) topObject = false;
        if (depth_ == 1 && key_ == "touches") touchesArray = false;
        if (depth_ == 2) touches.push_back(RawTouch{false, {}, {}, {}, {}});
        if (Field* f = target()) f->kind = kind;
        return true;
    }
    bool number(double v) {
        Field* f = target();
        if (!f) return scalar(Field::Kind::Other);
        f->kind = Field::Kind::Number;
        f->number = v;
        return true;
    }
    bool open(bool object) {
        if (skip_ > 0) {
            ++skip_;
            return true;
        }
        if (depth_ == 0 && object) return ++depth_, true;
        if (depth_ == 1 && !object && key_ == "touches") {
            touchesArray = true;
            touches.clear();  // a repeated key: the last one counts
            return ++depth_, true;
        }
        if (depth_ == 2 && object) {
            touches.emplace_back();
            return ++depth_, true;
        }
        // A container where it is not read (or of the wrong kind): noted, then skipped.
        scalar(Field::Kind::Other);
        skip_ = 1;
        return true;
    }
    bool close() {
        if (skip_ > 0) {
            --skip_;
            return true;
        }
        --depth_;
        return true;
    }
};

std::optional<eng::Error> CheckTouch(const RawTouch& t, const std::string& path,
                                     const std::string& p) {
    if (!t.object) return eng::Error{path, p, "expected an object"};
    for (auto [k, f] : {std::pair{"t", &t.t}, std::pair{"x", &t.x}, std::pair{"y", &t.y}})
        if (f->kind != Field::Kind::Number || !std::isfinite(f->number))
            return eng::Error{path, p + "/" + k, "expected a number"};
    // Checked as doubles: a value beyond float's range must not be converted.
    if (t.t.number < 0 || t.t.number > 86400)
        return eng::Error{path, p + "/t", "expected a time in [0, 86400]"};
    if (t.x.number < 0 || t.x.number > kScreenWidth || t.y.number < 0 || t.y.number > kScreenHeight)
        return eng::Error{path, p, "expected x in [0, 540] and y in [0, 960]"};
    if (t.phase.kind != Field::Kind::String || t.phase.phase == Phase::Unknown)
        return eng::Error{path, p + "/phase", kPhases};
    return std::nullopt;
}

eng::Result<TouchScript> Build(const TouchSax& sax, const std::string& path) {
    if (!sax.valid) return eng::Error{path, "", "not valid JSON"};
    if (!sax.topObject) return eng::Error{path, "", "expected an object"};
    const Field& s = sax.seconds;
    if (s.kind != Field::Kind::Number || !std::isfinite(s.number) || s.number <= 0 ||
        s.number > 86400)
        return eng::Error{path, "/seconds", "expected a number of seconds in (0, 86400]"};
    if (!sax.touchesArray) return eng::Error{path, "/touches", "expected an array of touches"};
    TouchScript out;
    out.seconds = static_cast<float>(s.number);
    for (std::size_t i = 0; i < sax.touches.size(); ++i) {
        const RawTouch& t = sax.touches[i];
        if (auto e = CheckTouch(t, path, "/touches/" + std::to_string(i))) return *e;
        const double at = t.t.number;
        const eng::Vec2 point{static_cast<float>(t.x.number), static_cast<float>(t.y.number)};
        switch (t.phase.phase) {
            case Phase::Began:
                out.script.down(at, point);
                break;
            case Phase::Ended:
                out.script.up(at, point);
                break;
            case Phase::Cancelled:
                out.script.cancel(at, point);
                break;
            default:
                out.script.move(at, point);
                break;
        }
    }
    return out;
}

}  // namespace

eng::Result<TouchScript> ParseTouchScript(const std::string& text, const std::string& path) {
    // The SAX parse reports malformed text (numbers beyond a double included) to the handler
    // rather than throwing; the net keeps anything else, such as running out of memory, from
    // ending the game.
    try {
        TouchSax sax;
        Json::sax_parse(text, &sax);
        return Build(sax, path);
    } catch (const std::exception& e) {
        return eng::Error{path, "", std::string("cannot be read as touches (") + e.what() + ")"};
    }
}

eng::Result<TouchScript> LoadTouchScript(const std::string& path) {
    auto text = eng::read_regular_file(path, eng::kTouchScriptFileCap);
    if (!text) return text.error();
    return ParseTouchScript(text.value(), path);
}

}  // namespace plow
