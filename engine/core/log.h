#pragma once
// The engine's log: plain messages at three levels. Information and errors go to stderr; the
// detail level (one line per haptic request and the like) only when detail is switched on. Every
// message also goes to any capture installed (tests read what was logged, detail included).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::log {

enum class Level { Info, Error, Detail };

void info(std::string_view message);
void error(std::string_view message);
void detail(std::string_view message);

// Detail lines reach stderr only when on (the executable's --verbose); off by default.
void set_detail(bool on);
bool detail_on();

// What errors on stderr start with: "error: " unless a program names itself ("name: ").
void set_program_name(std::string name);

// Installs a sink that receives every message (replacing stderr output while installed).
// Returns the previous sink. Pass nullptr to restore stderr.
using Sink = std::function<void(Level, std::string_view)>;
Sink set_sink(Sink sink);

// RAII capture for tests: collects messages while alive (detail lines with the information).
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<std::string>& infos() const { return infos_; }
    bool contains(std::string_view text) const;

  private:
    Sink previous_;
    std::vector<std::string> errors_, infos_;
};

}  // namespace eng::log
