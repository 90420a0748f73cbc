#pragma once
// The install-attribution settings: the API key and the player's consent.
//
// The key is a secret. It comes from the environment variable PLOWPARK_ATTRIBUTION_KEY or, when
// that is unset, from <data dir>/attribution.json ({"key": "...", "consent": true|false}), never
// from the repository or the binary. It must be 32 upper-case letters and digits. It is never
// written anywhere in the clear: AttributionKey has no way to print or serialise itself, and no
// message here echoes a value. Loading logs exactly one line when attribution is off: a detail
// line (shown with --verbose) when no key is set, an error when the setting is malformed. The
// file is read as the game's own: a link, a FIFO or a file over 4 KiB there is refused with that
// error.
//
// Consent defaults to granted: the attribution kept here records connections on this machine
// only. A settings file can withhold it ("consent": false).
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

namespace eng {

class AttributionKey {
  public:
    static constexpr std::size_t kLength = 32;
    static bool well_formed(std::string_view value);
    static std::optional<AttributionKey> parse(std::string_view value);

    // For the attribution connection only: never log, trace or store what this returns.
    std::string_view reveal() const { return {chars_.data(), chars_.size()}; }

  private:
    AttributionKey() = default;
    std::array<char, kLength> chars_{};
};

struct AttributionSettings {
    static constexpr const char* kEnvironmentVariable = "PLOWPARK_ATTRIBUTION_KEY";
    static constexpr const char* kFileName = "attribution.json";

    std::optional<AttributionKey> key;  // absent: attribution is off
    bool consent = true;
    // The settings file was there but refused (not a regular file, a link, over its size cap) or
    // malformed: attribution is off and the error has been logged.
    bool refused = false;
};

// environmentValue is the variable's value (null or empty when unset); dataDir may be empty.
AttributionSettings LoadAttributionSettings(const std::filesystem::path& dataDir,
                                            const char* environmentValue);

}  // namespace eng
