/*
 * Works out the attribution key and the player's consent from an optional JSON file and an
 * environment value. The file is read first even when the environment supplies the key, since
 * consent comes only from it and a refused file ends loading before the environment is looked at.
 * A non-empty environment value then decides the key alone, and the file's key is used only
 * without one.
 */
#include "engine/sdk/attribution_settings.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/log.h"
#include "engine/core/text_file.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
constexpr const char* kExpected = "expected 32 upper-case letters and digits";
constexpr const char* kOff = "attribution is off";

void Malformed(const std::string& where) {
    log::error(where + ": the key setting is malformed (" + kExpected + "); " + kOff);
}
}  // namespace

bool AttributionKey::well_formed(std::string_view v) {
    if (v.size() != kLength) return false;
    for (char c : v)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::optional<AttributionKey> AttributionKey::parse(std::string_view v) {
    if (!well_formed(v)) return std::nullopt;
    AttributionKey k;
    // The length check in well_formed() keeps this loop inside both v and chars_; no terminator is
    // stored.
    for (std::size_t i = 0; i < kLength; ++i) k.chars_[i] = v[i];
    return k;
}

AttributionSettings LoadAttributionSettings(const fs::path& dataDir, const char* environmentValue) {
    AttributionSettings s;
    const fs::path file = dataDir.empty() ? fs::path() : dataDir / AttributionSettings::kFileName;
    std::error_code ec;
    nlohmann::json j;
    bool haveFile = false;
    // symlink_status looks at the link itself, so even a dangling link counts as present and
    // reaches the refusal below instead of passing for a missing file.
    if (!file.empty() && fs::exists(fs::symlink_status(file, ec))) {
        // The game's own file: a link, a FIFO or a huge file is refused, never read through.
        auto text = read_regular_file(file, kSettingsFileCap, FinalLink::Refuse);
        if (!text) {
            log::error(text.error().message() + "; " + kOff);
            s.consent = false;
            s.refused = true;
            return s;
        }
        // With exceptions turned off, a syntax error comes back as a discarded value.
        j = nlohmann::json::parse(text.value(), nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            log::error(file.string() + ": expected a JSON object; " + kOff);
            s.consent = false;
            s.refused = true;
            return s;
        }
        haveFile = true;
        if (j.contains("consent")) {
            if (!j["consent"].is_boolean()) {
                log::error(file.string() + ": /consent: expected true or false; " + kOff);
                s.consent = false;
                s.refused = true;
                return s;
            }
            s.consent = j["consent"].get<bool>();
        }
    }

    if (environmentValue && *environmentValue) {
        s.key = AttributionKey::parse(environmentValue);
        if (!s.key) Malformed(AttributionSettings::kEnvironmentVariable);
        // A malformed value ends here too, without falling back to the file's key; refused stays
        // false because the file was not at fault.
        return s;
    }
    if (haveFile && j.contains("key")) {
        const nlohmann::json& k = j["key"];
        // A key of another type, such as 42 or null, leaves s.key empty and is reported like a
        // malformed string.
        if (k.is_string()) s.key = AttributionKey::parse(k.get_ref<const std::string&>());
        if (!s.key) {
            Malformed(file.string() + ": /key");
            s.refused = true;
        }
        return s;
    }
    log::detail(std::string("attribution: no key set (") +
                AttributionSettings::kEnvironmentVariable + " or " +
                AttributionSettings::kFileName + " in the data directory); " + kOff);
    return s;
}

}  // namespace eng
