#pragma once
// The preferences store: integer values by key, kept in one JSON object in <data dir>/prefs.json.
//
// save() writes a temporary file of its own (a unique name beside the file), flushes it to disk
// and renames it over the old one, so a crash or a kill never leaves a half-written file; a
// temporary file left by a failed save or a kill (or a link in its place) is removed at the next
// load. A file that cannot be read as a JSON object of integers is moved aside
// (prefs.json.corrupt, then .corrupt.1, ...), reported with one log line, and the store starts
// from defaults; so is a file over 64 KiB, unread. When it can be neither read nor moved aside (a
// read-only data directory, a file that is not a regular file or is a link), the report says so,
// the store starts from defaults and saves are held back so the file stays exactly as it was.
//
// Several games may share one data directory. Loads and saves hold an exclusive flock on
// prefs.json.lock (waiting at most 2 s for another game's; a save that cannot get it fails, and a
// load goes on without it), and a save merges with what is on disk: a key this store did not change
// since it last loaded or saved keeps the value on disk (another game may have changed it); a key
// both changed goes through the key's merge rule, or, without one, takes this store's value (the
// last writer wins). The values in memory are this store's own; only the file is merged.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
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
    // Writes atomically, merged with what another game saved meanwhile. Fails on an I/O error,
    // or when saves are held back; the error names the file and the cause and is logged once
    // per distinct cause (values stay in memory, and the next save carries them). Held saves
    // log nothing: the load's one line has said so.
    Result<void> save();
    // True when load() left an unreadable file in place: save() then writes nothing.
    bool saves_held() const { return hold_saves_; }
    // True when load() found a file it could not use (set aside, or left in place).
    bool load_refused() const { return load_refused_; }

    // How a save combines a key that both this store and another game changed: `disk` is what
    // the other game saved, `base` this store's value when it last loaded or saved (none: it had
    // none), `mine` its value now. The result is written and nothing changes in memory.
    using MergeRule = std::function<int(int disk, std::optional<int> base, int mine)>;
    void set_merge_rule(const std::string& key, MergeRule rule);
    void clear_merge_rule(const std::string& key) { merge_rules_.erase(key); }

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

    static constexpr const char* kLockSuffix = ".lock";
    static constexpr const char* kTempSuffix = ".tmp";

  private:
    Result<void> write_file();
    std::map<std::string, int> merged(const std::map<std::string, int>& disk) const;
    void remove_stale_temp_files() const;

    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::map<std::string, int> values_;
    std::map<std::string, int> base_;  // the values as last loaded or saved
    std::map<std::string, MergeRule> merge_rules_;
    bool hold_saves_ = false;
    bool load_refused_ = false;
    std::string last_reported_;  // the last save failure logged; empty after a success
    SavedHook saved_hook_;
};

}  // namespace eng
