#pragma once
// Install attribution, kept on this machine: each connection appends one JSON line
// {"event":"connect","connection":N} to <data dir>/attribution.jsonl (capped, see JsonLinesFile).
// The key is checked and used for the connection, and never recorded. Without a valid key every
// connection is a no-op (loading the settings has already said why, once).
#include <filesystem>

#include "engine/sdk/attribution_settings.h"
#include "engine/sdk/json_lines_file.h"

namespace eng {

class InstallAttribution {
  public:
    static constexpr const char* kFileName = "attribution.jsonl";

    // An empty directory records nothing.
    InstallAttribution(const std::filesystem::path& dataDir, AttributionSettings settings);

    bool available() const { return settings_.key.has_value(); }
    bool consent() const { return settings_.consent; }
    // The settings file was refused or malformed (see AttributionSettings::refused).
    bool settings_refused() const { return settings_.refused; }
    // One connection; false when attribution is off.
    bool connect();
    int connections() const { return connections_; }

  private:
    AttributionSettings settings_;
    JsonLinesFile file_;
    int connections_ = 0;
};

}  // namespace eng
