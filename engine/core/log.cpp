/*
 * Routes each message to one sink: the calling thread's if set, else the process's, else stderr.
 * The info, error and detail functions differ only in the level they pass on; what to drop or how
 * to format is left to the sink. Process-wide state sits in function-local statics, built on first
 * use, so logging works even during another file's static initialisation.
 */
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace eng::log {

namespace {
std::atomic<bool>& detail_flag() {
    static std::atomic<bool> on{false};
    return on;
}
std::string& error_prefix() {
    static std::string p = "error: ";
    return p;
}

class StderrSink final : public LogSink {
  public:
    void write(Level level, std::string_view m) override {
        if (level == Level::Detail && !detail_flag()) return;
        // The view need not end in a null character, so its length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", level == Level::Error ? error_prefix().c_str() : "",
                     static_cast<int>(m.size()), m.data());
    }
};

std::atomic<LogSink*>& process_sink() {
    static std::atomic<LogSink*> s{nullptr};
    return s;
}
thread_local LogSink* t_sink = nullptr;

void emit(Level level, std::string_view m) {
    // The thread's sink replaces the process's sink; a message never goes to both.
    LogSink* s = t_sink;
    if (!s) s = process_sink().load(std::memory_order_acquire);
    (s ? *s : stderr_sink()).write(level, m);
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
// The prefix is a plain string without a lock, so set it before other threads log errors.
void set_program_name(std::string name) {
    error_prefix() = name.empty() ? std::string("error: ") : name + ": ";
}

LogSink& stderr_sink() {
    static StderrSink s;
    return s;
}

LogSink* set_process_sink(LogSink* sink) {
    return process_sink().exchange(sink, std::memory_order_acq_rel);
}

void set_thread_sink(LogSink* sink) {
    t_sink = sink;
}
LogSink* thread_sink() {
    return t_sink;
}

// Captures can nest, each remembering the sink it replaced, so they must be destroyed in reverse
// order of creation.
Capture::Capture(Mode mode) : installed_(mode == Process) {
    if (installed_) previous_ = set_process_sink(this);
}
Capture::~Capture() {
    if (installed_) set_process_sink(previous_);
}

void Capture::write(Level l, std::string_view m) {
    std::lock_guard<std::mutex> lock(mutex_);
    (l == Level::Error ? errors_ : infos_).emplace_back(m);
}

bool Capture::contains(std::string_view text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Each message is searched separately, so text spanning two messages is not found; an empty
    // text matches as soon as there is one message.
    for (auto* v : {&errors_, &infos_})
        for (auto& m : *v)
            if (m.find(text) != std::string::npos) return true;
    return false;
}

void ErrorStream::write(Level level, std::string_view message) {
    if (level != Level::Error) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // The prefix is fixed here and does not follow set_program_name.
    out_ << "error: " << message << "\n";
}

}  // namespace eng::log
