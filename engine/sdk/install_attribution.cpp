/*
 * Numbers each connection and appends it to a local file as a JSON line, provided both a key and
 * consent are present.
 */
#include "engine/sdk/install_attribution.h"

#include <string>

namespace eng {

InstallAttribution::InstallAttribution(const std::filesystem::path& dataDir,
                                       AttributionSettings settings)
    : settings_(std::move(settings)),
      file_(dataDir.empty() ? std::filesystem::path() : dataDir / kFileName) {}

bool InstallAttribution::connect() {
    if (!settings_.key || !settings_.consent) return false;
    // Raised before the line is built, so the first record carries 1.
    ++connections_;
    file_.append("{\"event\":\"connect\",\"connection\":" + std::to_string(connections_) + "}");
    return true;
}

}  // namespace eng
