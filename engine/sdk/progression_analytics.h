#pragma once
// The publisher's analytics, kept on this machine: each progression event becomes one JSON line
// {"status":"start"|"complete"|"fail","label":...,"score":...} in <data dir>/analytics.jsonl
// (capped, see JsonLinesFile). Nothing leaves the machine.
#include <filesystem>
#include <string_view>

#include "engine/sdk/json_lines_file.h"

namespace eng {

enum class ProgressionStatus { Start = 1, Complete = 2, Fail = 3 };
const char* to_string(ProgressionStatus s);

class ProgressionAnalytics {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // An empty directory records nothing.
    explicit ProgressionAnalytics(const std::filesystem::path& dataDir);

    void record_progression(ProgressionStatus status, std::string_view label, int score);
    int recorded() const { return recorded_; }
    const JsonLinesFile& file() const { return file_; }

  private:
    JsonLinesFile file_;
    int recorded_ = 0;
};

}  // namespace eng
