/*
 * Builds the ordered list of folders that may hold the assets, then picks the first one that
 * really holds the level set. The executable's folder, which heads that list, is read from the
 * system, while the environment's values come in as arguments. Places that cannot be used or read
 * are passed over without an error; only when none is left does the search fail.
 */
#include "app/cli/asset_paths.h"

#include <algorithm>
#include <string_view>
#include <system_error>

namespace plow {

namespace fs = std::filesystem;

std::vector<fs::path> AssetSearchPath(const fs::path& exeDir, const char* xdgDataHome,
                                      const char* home, const char* xdgDataDirs) {
    std::vector<fs::path> places;
    // Normalising before the comparison makes /opt/game/bin/../share/plowpark and
    // /opt/game/share/plowpark one entry. The first occurrence keeps its position.
    auto add = [&places](const fs::path& p) {
        if (p.empty() || !p.is_absolute()) return;
        const fs::path clean = p.lexically_normal();
        if (std::find(places.begin(), places.end(), clean) == places.end()) places.push_back(clean);
    };
    if (!exeDir.empty()) add(exeDir / ".." / "share" / "plowpark");

    // A relative XDG_DATA_HOME counts as unset, so the default under HOME takes its place.
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute())
        add(fs::path(xdgDataHome) / "plowpark");
    else if (home && *home)
        add(fs::path(home) / ".local" / "share" / "plowpark");

    std::string_view dirs =
        xdgDataDirs && *xdgDataDirs ? xdgDataDirs : "/usr/local/share:/usr/share";
    // "/a::/b" gives /a, an empty entry that is passed over, and /b, which has no colon after it
    // and so ends the loop.
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string_view entry = dirs.substr(0, colon);
        if (!entry.empty()) add(fs::path(entry) / "plowpark");
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return places;
}

eng::Result<fs::path> FindAssets(const std::vector<fs::path>& places) {
    std::string searched;
    for (const fs::path& p : places) {
        std::error_code ec;
        // With an error code, a place that cannot be examined counts as not holding the assets
        // instead of throwing.
        if (fs::is_regular_file(p / "levels" / "set.json", ec)) return p;
        searched += (searched.empty() ? "" : ", ") + p.string();
    }
    return eng::Error{"", "",
                      "the game's assets (levels/set.json) are in none of the places searched (" +
                          (searched.empty() ? std::string("none") : searched) +
                          "); pass --assets DIR"};
}

fs::path ExecutableDir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        if (!argv0 || !*argv0) return {};
        exe = fs::absolute(argv0, ec);
        if (ec) return {};
    }
    return exe.parent_path();
}

}  // namespace plow
