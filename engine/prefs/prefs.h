#pragma once
// The preferences store: integer values by key, kept in one JSON object in <data dir>/prefs.json.
//
// save() writes a temporary file, flushes it to disk and renames it over the old one, so a crash or a
// kill never leaves a half-written file. A file that cannot be read as a JSON object of integers
// is moved aside (prefs.json.corrupt, then .corrupt.1, ...), reported with one log line, and the
// store starts from defaults.
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/result.h"

namespace eng {

class Prefs {
public:
    // An empty directory keeps everything in memory (tests, or no writable data directory).
    explicit Prefs(std::filesystem::path data_dir = {});

    const std::filesystem::path& file() const { return file_; }

    int get_int(const std::string& key, int fallback = 0) const;
    void set_int(const std::string& key, int value);
    bool has_key(const std::string& key) const { return values_.count(key) != 0; }
    void delete_key(const std::string& key) { values_.erase(key); }
    void delete_all() { values_.clear(); }

    // Reads the file; missing means empty. Never fails: a corrupt file is set aside.
    void load();
    // Writes atomically. Fails only on an I/O error (reported, values kept in memory).
    Result<void> save() const;

    // The user's data directory for the game: $XDG_DATA_HOME/plowpark, else
    // $HOME/.local/share/plowpark; empty if neither is set.
    static std::filesystem::path default_data_dir();

private:
    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::map<std::string, int> values_;
};

}  // namespace eng
