#include "engine/core/log.h"

#include <cstdio>
#include <string>

namespace eng::log {

namespace {
Sink& sink() {
    static Sink s;
    return s;
}
bool& detail_flag() {
    static bool on = false;
    return on;
}
std::string& error_prefix() {
    static std::string p = "error: ";
    return p;
}
void emit(Level level, std::string_view m) {
    if (auto& s = sink()) {
        s(level, m);
        return;
    }
    if (level == Level::Detail && !detail_flag()) return;
    std::fprintf(stderr, "%s%.*s\n", level == Level::Error ? error_prefix().c_str() : "",
                 static_cast<int>(m.size()), m.data());
}
}  // namespace

void info(std::string_view message) {
    emit(Level::Info, message);
}
void error(std::string_view message) {
    emit(Level::Error, message);
}

void detail(std::string_view message) {
    emit(Level::Detail, message);
}
void set_detail(bool on) {
    detail_flag() = on;
}
bool detail_on() {
    return detail_flag();
}
void set_program_name(std::string name) {
    error_prefix() = name.empty() ? std::string("error: ") : name + ": ";
}

Sink set_sink(Sink s) {
    Sink prev = std::move(sink());
    sink() = std::move(s);
    return prev;
}

Capture::Capture() {
    previous_ = set_sink([this](Level l, std::string_view m) {
        (l == Level::Error ? errors_ : infos_).emplace_back(m);
    });
}
Capture::~Capture() {
    set_sink(std::move(previous_));
}

bool Capture::contains(std::string_view text) const {
    for (auto* v : {&errors_, &infos_})
        for (auto& m : *v)
            if (m.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace eng::log
