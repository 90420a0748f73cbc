#pragma once
// The engine's log: plain messages at two levels, information and error. Messages go to stderr
// and to any capture installed (tests read what was logged).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::log {

enum class Level { Info, Error };

void info(std::string_view message);
void error(std::string_view message);

// Installs a sink that receives every message (replacing stderr output while installed).
// Returns the previous sink. Pass nullptr to restore stderr.
using Sink = std::function<void(Level, std::string_view)>;
Sink set_sink(Sink sink);

// RAII capture for tests: collects messages while alive.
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
