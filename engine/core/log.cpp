#include "engine/core/log.h"

#include <cstdio>

namespace eng::log {

namespace {
Sink& sink() {
    static Sink s;
    return s;
}
void emit(Level level, std::string_view m) {
    if (auto& s = sink()) {
        s(level, m);
        return;
    }
    std::fprintf(stderr, "%s%.*s\n", level == Level::Error ? "error: " : "",
                 static_cast<int>(m.size()), m.data());
}
}  // namespace

void info(std::string_view message) {
    emit(Level::Info, message);
}
void error(std::string_view message) {
    emit(Level::Error, message);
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
