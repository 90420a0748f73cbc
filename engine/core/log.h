#pragma once
// The engine's log: plain messages at three levels, written to a sink.
//
// Each world has a sink of its own (World::set_log_sink, or WorldOptions::log at its creation):
// while a world is current on a thread (see Registries), every message logged on that thread goes
// to that world's sink. Code outside any world, and a world given no sink, log to the process's
// sink: stderr unless a sink is installed in its place (set_process_sink, Capture). Information
// and errors reach stderr; the detail level (one line per haptic request and the like) only when
// detail is switched on.
//
// Two worlds on two threads (the solution search's plays) therefore log each to its own sink
// without sharing anything. A sink shared by several threads must be safe for them: Capture and
// ErrorStream are.
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace eng::log {

enum class Level { Info, Error, Detail };

void info(std::string_view message);
void error(std::string_view message);
void detail(std::string_view message);

// Receives messages. The logging thread calls write; the sink must outlive every world and
// scope it is installed in.
class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void write(Level level, std::string_view message) = 0;
};

// Detail lines reach stderr only when on (the executable's --verbose); off by default.
void set_detail(bool on);
bool detail_on();

// What errors on stderr start with: "error: " unless a program names itself ("name: ").
void set_program_name(std::string name);

// The sink for messages logged outside any world's sink: stderr by default. Installing one
// returns the one before; null goes back to stderr. Install it before threads log, and remove it
// after they are done: the swap itself is atomic, the sink's lifetime is the caller's.
LogSink* set_process_sink(LogSink* sink);
// The stderr sink (information, errors with the program's prefix, detail when switched on).
LogSink& stderr_sink();

// Installs `sink` as the process's sink until the end of the scope, then restores the one before.
class ProcessScope {
  public:
    explicit ProcessScope(LogSink& sink) : previous_(set_process_sink(&sink)) {}
    ~ProcessScope() { set_process_sink(previous_); }
    ProcessScope(const ProcessScope&) = delete;
    ProcessScope& operator=(const ProcessScope&) = delete;

  private:
    LogSink* previous_;
};

// The sink messages logged on this thread go to (null: the process's). The world's registries
// set it as a world becomes current; nothing else needs to.
void set_thread_sink(LogSink* sink);
LogSink* thread_sink();

// Collects messages (detail lines with the information), safely from any number of threads.
// By default it captures the process's messages while alive (tests); detached, it captures only
// what is logged to it, as a world's sink.
class Capture : public LogSink {
  public:
    enum Mode { Process, Detached };
    explicit Capture(Mode mode = Process);
    ~Capture() override;
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    void write(Level level, std::string_view message) override;
    // Read these once the threads logging here are done.
    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<std::string>& infos() const { return infos_; }
    bool contains(std::string_view text) const;

  private:
    bool installed_ = false;
    LogSink* previous_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<std::string> errors_, infos_;
};

// Errors, one line each ("error: " and the message), to a stream, safely from any number of
// threads; information and detail are dropped. For headless plays whose chatter nobody reads.
class ErrorStream : public LogSink {
  public:
    explicit ErrorStream(std::ostream& out) : out_(out) {}
    void write(Level level, std::string_view message) override;

  private:
    std::mutex mutex_;
    std::ostream& out_;
};

}  // namespace eng::log
