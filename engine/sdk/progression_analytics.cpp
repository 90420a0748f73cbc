/*
 * Turns each progression event into one JSON line, hands it to a capped local file and counts the
 * events.
 */
#include "engine/sdk/progression_analytics.h"

#include <nlohmann/json.hpp>

namespace eng {

const char* to_string(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    // Reached only by a value outside the three enumerators, such as one made by a cast.
    return "unknown";
}

ProgressionAnalytics::ProgressionAnalytics(const std::filesystem::path& dataDir)
    : file_(dataDir.empty() ? std::filesystem::path() : dataDir / kFileName) {}

void ProgressionAnalytics::record_progression(ProgressionStatus status, std::string_view label,
                                              int score) {
    // The ordered type keeps insertion order, so each line reads status, label, score.
    nlohmann::ordered_json j;
    j["status"] = to_string(status);
    j["label"] = std::string(label);
    j["score"] = score;
    // A label is ours, but escape it anyway: the dump replaces bad UTF-8 instead of throwing.
    file_.append(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // Counts events whether or not the line was written.
    ++recorded_;
}

}  // namespace eng
