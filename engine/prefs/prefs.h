#pragma once
// The preferences store: integer values by key, kept in one JSON object in <data dir>/prefs.json.
//
// save() writes a temporary file, flushes it to disk and renames it over the old one, so a crash or
// a kill never leaves a half-written file; a temporary file left by a failed save or a kill is
// removed at the next load. A file that cannot be read as a JSON object of integers is moved aside
// (prefs.json.corrupt, then .corrupt.1, ...), reported with one log line, and the store starts from
// defaults. When it can be neither read nor moved aside (a read-only data directory, a file that is
// not a regular file), the report says so, the store starts from defaults and saves are held back
// so the file stays exactly as it was.
#include <filesystem>
#include <functional>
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

    // Reads the file; missing means empty. Never fails: a corrupt file is set aside (or, when it
    // cannot be, left alone and no longer saved over).
    void load();
    // Writes atomically. Fails on an I/O error, or when saves are held back; the error names the
    // file and the cause and is logged once per distinct cause (values stay in memory).
    Result<void> save();
    // True when load() left an unreadable file in place: save() then writes nothing.
    bool saves_held() const { return hold_saves_; }

    // Runs after each save that wrote the file, with the file's path (the browser build copies
    // it into the page's storage); none by default. A failed save, or a store kept in memory,
    // does not run it.
    using SavedHook = std::function<void(const std::filesystem::path& file)>;
    void set_saved_hook(SavedHook hook) { saved_hook_ = std::move(hook); }

    // The text of a preferences file as key/value pairs, or the first offending field. Never
    // throws, whatever the text.
    static Result<std::map<std::string, int>> parse(const std::string& text);

    // The user's data directory for the game: $XDG_DATA_HOME/plowpark when that is an absolute
    // path, else $HOME/.local/share/plowpark; empty if neither is set.
    static std::filesystem::path default_data_dir();

  private:
    Result<void> write_file() const;
    std::filesystem::path temp_file() const;

    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::map<std::string, int> values_;
    bool hold_saves_ = false;
    std::string last_reported_;  // the last save failure logged; empty after a success
    SavedHook saved_hook_;
};

}  // namespace eng
