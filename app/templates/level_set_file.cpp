/*
 * Reads a level set, a JSON object listing level file names, and turns each name into a loaded
 * level or an error. Text goes through ParseLevelSet, where one bad entry rejects the whole set.
 * LoadLevels then takes the names one by one through ResolveLevelName and LoadLevelFile, and there
 * a failure stays with its own entry. Errors carry the set file and a JSON pointer such as
 * "/levels/3", so a message leads to the exact entry.
 */
#include "app/templates/level_set_file.h"

#include <nlohmann/json.hpp>

#include "engine/core/text_file.h"

namespace plow {

namespace fs = std::filesystem;

eng::Result<LevelSetFile> ParseLevelSet(const std::string& text, const fs::path& setFile) {
    const std::string file = setFile.string();
    // Never throws: the non-throwing parse turns every malformed text (numbers beyond a double
    // included) into a discarded value.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return eng::Error{file, "", "not valid JSON"};
    if (!j.is_object() || !j.contains("levels"))
        return eng::Error{file, "/levels", "required field is missing"};
    const nlohmann::json& list = j["levels"];
    // An empty array passes and gives a set with no names; 1000 names pass and 1001 do not.
    if (!list.is_array() || list.size() > static_cast<std::size_t>(kMaxSetLevels))
        return eng::Error{
            file, "/levels",
            "expected an array of at most " + std::to_string(kMaxSetLevels) + " level file names"};
    LevelSetFile set;
    set.file = file;
    set.directory = setFile.parent_path();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string() || list[i].get<std::string>().empty())
            return eng::Error{file, "/levels/" + std::to_string(i), "expected a level file name"};
        set.names.push_back(list[i].get<std::string>());
    }
    return set;
}

eng::Result<LevelSetFile> LoadLevelSetFile(const fs::path& setFile) {
    auto text = eng::read_regular_file(setFile, eng::kLevelSetFileCap);
    if (!text) return text.error();
    return ParseLevelSet(text.value(), setFile);
}

eng::Result<fs::path> ResolveLevelName(const fs::path& directory, const std::string& name,
                                       const std::string& setFile, const std::string& pointer) {
    const fs::path rel(name);
    // On Windows "C:x.json" has a root name and "\x.json" a root directory, yet neither counts as
    // absolute, so all three are asked.
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
        return eng::Error{setFile, pointer,
                          "expected a name inside the levels directory, not an absolute path"};
    // Whole parts are compared: "a..b.json" passes, while "a/../b.json" is refused even though it
    // would end up inside.
    for (const fs::path& part : rel)
        if (part == "..")
            return eng::Error{setFile, pointer,
                              "expected a name inside the levels directory (no \"..\")"};
    std::error_code ec;
    // The weak form accepts a path whose last parts do not exist, so a missing file is not refused
    // here but left to the loading.
    const fs::path root = fs::weakly_canonical(directory, ec);
    const fs::path full = fs::weakly_canonical(directory / rel, ec);
    if (ec) return eng::Error{setFile, pointer, "cannot be resolved"};
    // A link inside the directory may still point out of it.
    auto r = root.begin();
    auto f = full.begin();
    // Going part by part keeps "/g/levels2/a.json" out of "/g/levels", which a plain text prefix
    // test would let in.
    for (; r != root.end(); ++r, ++f)
        if (f == full.end() || *r != *f)
            return eng::Error{
                setFile, pointer,
                "expected a file inside the levels directory (a link leads out of it)"};
    return full;
}

// The result has one entry per listed name in the same order, repeats included, and each holds
// either data or an error.
std::vector<LoadedLevel> LoadLevels(const LevelSetFile& set) {
    std::vector<LoadedLevel> out;
    const std::string& setFile = set.file;
    for (std::size_t i = 0; i < set.names.size(); ++i) {
        LoadedLevel l;
        l.name = set.names[i];
        auto path =
            ResolveLevelName(set.directory, set.names[i], setFile, "/levels/" + std::to_string(i));
        if (!path) {
            l.error = path.error();
        } else {
            auto data = LoadLevelFile(path.value().string());
            if (data)
                l.data = std::move(data.value());
            else
                l.error = data.error();
        }
        out.push_back(std::move(l));
    }
    return out;
}

}  // namespace plow
