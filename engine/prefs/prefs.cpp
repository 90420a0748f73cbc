#include "engine/prefs/prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/text_file.h"

namespace eng {

namespace fs = std::filesystem;

// The body tests dir_ because data_dir has already been moved from. An empty file_ marks a store
// kept in memory, which load() and save() both check.
Prefs::Prefs(fs::path data_dir) : dir_(std::move(data_dir)) {
    if (!dir_.empty()) file_ = dir_ / "prefs.json";
}

fs::path Prefs::default_data_dir() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directory rules ask.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute())
        return fs::path(x) / "plowpark";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/plowpark";
    return {};
}

int Prefs::get_int(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Prefs::set_int(const std::string& key, int value) {
    values_[key] = value;
}

namespace {

// One reference token of a JSON pointer (RFC 6901).
std::string pointer_token(const std::string& key) {
    // The tilde is escaped as well as the slash, so the two stay distinct: the key a/b~c becomes
    // a~1b~0c.
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

fs::path free_backup_name(const fs::path& file) {
    fs::path b = file;
    b += ".corrupt";
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link counts as a taken name and the
    // later rename does not replace it.
    for (int i = 1; fs::exists(fs::symlink_status(b, ec)); ++i) {
        b = file;
        b += ".corrupt." + std::to_string(i);
    }
    return b;
}

std::string cause(const std::string& what) {
    return what + " (" + std::strerror(errno) + ")";
}

}  // namespace

Result<std::map<std::string, int>> Prefs::parse(const std::string& text) {
    try {
        // The non-throwing parse: malformed text, numbers beyond a double included, is discarded.
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded()) return Error{"", "", "not valid JSON"};
        if (!j.is_object()) return Error{"", "", "expected a JSON object"};
        std::map<std::string, int> out;
        for (auto& [k, v] : j.items()) {
            std::string pointer = "/" + pointer_token(k);
            // 1.0 and true are refused too. One bad field rejects the text as a whole, so load()
            // never takes over half a file.
            if (!v.is_number_integer()) return Error{"", pointer, "expected an integer"};
            // Unsigned values are compared as unsigned, because 18446744073709551615 read as long
            // long would be -1 and pass the range check. 2147483647 is accepted, 2147483648 is
            // not.
            if (v.is_number_unsigned()
                    ? v.get<unsigned long long>() > INT_MAX
                    : v.get<long long>() < INT_MIN || v.get<long long>() > INT_MAX)
                return Error{"", pointer, "integer out of range"};
            out[k] = static_cast<int>(v.get<long long>());
        }
        return out;
    } catch (const std::exception& e) {
        return Error{"", "", std::string("cannot be read (") + e.what() + ")"};
    }
}

void Prefs::set_merge_rule(const std::string& key, MergeRule rule) {
    merge_rules_[key] = std::move(rule);
}

namespace {

// An exclusive flock on <file>.lock, held while it lives. The lock file is the game's own: a
// link or another kind of file in its place is removed (never followed) and made anew.
class FileLock {
  public:
    explicit FileLock(const fs::path& path) {
        for (int attempt = 0; attempt < 2 && fd_ < 0; ++attempt) {
            fd_ =
                ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
            struct stat st {};
            const bool misplaced =
                fd_ < 0 ? errno == ELOOP : ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode);
            if (fd_ < 0 && !misplaced) break;
            if (misplaced) {
                if (fd_ >= 0) ::close(fd_);
                fd_ = -1;
                ::unlink(path.c_str());
                continue;
            }
            if (!wait_for_lock()) {
                ::close(fd_);
                fd_ = -1;
                break;
            }
        }
        if (fd_ < 0) error_ = cause("cannot lock " + path.string());
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

    // Another game holds the lock only for a save's few milliseconds; one stopped in mid-save
    // (a debugger, SIGSTOP) must not stall this game for ever.
    static constexpr auto kPatience = std::chrono::seconds(2);

  private:
    bool wait_for_lock() const {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
            if (errno != EWOULDBLOCK && errno != EINTR) return false;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    int fd_ = -1;
    std::string error_;
};

fs::path with_suffix(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

// A name no other save (of this game or another) uses at the same time.
fs::path unique_temp_name(const fs::path& file) {
    static std::atomic<unsigned> counter{0};
    return with_suffix(file, (std::string(Prefs::kTempSuffix) + "." + std::to_string(::getpid()) +
                              "." + std::to_string(counter++))
                                 .c_str());
}

std::optional<int> lookup(const std::map<std::string, int>& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? std::nullopt : std::optional<int>(it->second);
}

}  // namespace

void Prefs::remove_stale_temp_files() const {
    // Called under the lock: no save is under way, so every temporary file is left over from a
    // save that failed or was killed. A link there is removed too (never followed).
    const std::string prefix = file_.filename().string() + kTempSuffix;
    std::error_code ec;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name != prefix && name.rfind(prefix + ".", 0) != 0) continue;
        const fs::file_status st = it->symlink_status(ec);
        if (fs::is_regular_file(st) || fs::is_symlink(st)) ::unlink(it->path().c_str());
    }
}

void Prefs::load() {
    values_.clear();
    base_.clear();
    hold_saves_ = false;
    load_refused_ = false;
    if (file_.empty()) return;
    std::error_code ec;
    if (!fs::is_directory(dir_, ec)) return;  // no data directory yet: defaults
    // Without the lock (a read-only directory) the file is still read; only the clean-up waits.
    const FileLock lock(with_suffix(file_, kLockSuffix));
    if (lock.held()) remove_stale_temp_files();
    if (!fs::exists(fs::symlink_status(file_, ec))) return;  // no file yet: defaults

    auto text = read_regular_file(file_, kPrefsFileCap, FinalLink::Refuse);
    // A regular file over the cap is no preferences file: set aside like a corrupt one (unread),
    // so that saves go on. Anything else unreadable (a FIFO, a link) is not the game's to move.
    struct stat st {};
    const bool oversized = !text && ::lstat(file_.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                           static_cast<unsigned long long>(st.st_size) > kPrefsFileCap;
    if (!text && !oversized) {
        // It is there but cannot be read: leave it as it is rather than save over it.
        hold_saves_ = true;
        load_refused_ = true;
        log::error("preferences " + text.error().message() +
                   "; left it in place, started from defaults and will not save over it");
        return;
    }
    auto parsed = text ? parse(text.value()) : Result<std::map<std::string, int>>(text.error());
    if (parsed) {
        values_ = std::move(parsed.value());
        base_ = values_;
        return;
    }
    load_refused_ = true;
    Error e = parsed.error();
    e.file = file_.string();
    const fs::path backup = free_backup_name(file_);
    if (::rename(file_.c_str(), backup.c_str()) == 0) {
        log::error("preferences " + e.message() + "; kept it as " + backup.string() +
                   " and started from defaults");
        return;
    }
    hold_saves_ = true;
    log::error("preferences " + e.message() + "; " + cause("could not move it aside") +
               ", so left it in place, started from defaults and will not save over it");
}

Result<void> Prefs::save() {
    if (file_.empty()) return {};
    Result<void> r = hold_saves_
                         ? Result<void>(Error{file_.string(), "",
                                              "not saved: the unreadable file there is kept "
                                              "as it was"})
                         : write_file();
    if (r) {
        last_reported_.clear();
        if (saved_hook_) saved_hook_(file_);
    } else if (!hold_saves_ && r.error().message() != last_reported_) {
        // (Held saves were announced by the load, which said it would not save over the file.)
        // Once per distinct cause: a full disk does not fill the log with one line per save.
        last_reported_ = r.error().message();
        log::error("cannot save preferences: " + last_reported_);
    }
    return r;
}

std::map<std::string, int> Prefs::merged(const std::map<std::string, int>& disk) const {
    std::map<std::string, int> out;
    std::map<std::string, int> keys = disk;
    keys.insert(values_.begin(), values_.end());
    keys.insert(base_.begin(), base_.end());
    for (const auto& entry : keys) {
        const std::string& k = entry.first;
        const std::optional<int> mine = lookup(values_, k), base = lookup(base_, k),
                                 theirs = lookup(disk, k);
        if (mine == base) {
            // Not changed here: whatever the other game left (or removed).
            if (theirs) out[k] = *theirs;
        } else if (mine) {
            auto rule = merge_rules_.find(k);
            out[k] = !theirs || theirs == base || rule == merge_rules_.end()
                         ? *mine
                         : rule->second(*theirs, base, *mine);
        }
        // Removed here: stays removed.
    }
    return out;
}

Result<void> Prefs::write_file() {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    const FileLock lock(with_suffix(file_, kLockSuffix));
    if (!lock.held()) return Error{file_.string(), "", lock.error()};

    // What another game saved since this store last loaded or saved.
    std::map<std::string, int> disk;
    if (fs::exists(fs::symlink_status(file_, ec))) {
        auto text = read_regular_file(file_, kPrefsFileCap, FinalLink::Refuse);
        if (!text) return Error{file_.string(), "", "not saved: " + text.error().expected};
        if (auto parsed = parse(text.value())) {
            disk = std::move(parsed.value());
        } else {
            // Not another game's save (those are whole): kept aside, as a load would.
            Error e = parsed.error();
            e.file = file_.string();
            const fs::path backup = free_backup_name(file_);
            if (::rename(file_.c_str(), backup.c_str()) != 0)
                return Error{file_.string(), "", cause("not saved: could not move it aside")};
            log::error("preferences " + e.message() + "; kept it as " + backup.string());
        }
    }
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : merged(disk)) j[k] = v;
    const std::string text = j.dump(2) + "\n";

    const fs::path tmp = unique_temp_name(file_);
    auto fail = [&](const char* what, int fd) -> Result<void> {
        Error e{file_.string(), "", cause(what)};
        if (fd >= 0) ::close(fd);
        // Never leave an empty or partial temporary file behind (a full disk, say).
        ::unlink(tmp.c_str());
        return e;
    };
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return Error{file_.string(), "", cause("cannot create the temporary file")};
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("write failed", fd);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail("flush failed", fd);
    if (::close(fd) != 0) return fail("write failed", -1);
    if (::rename(tmp.c_str(), file_.c_str()) != 0) return fail("rename failed", -1);
    // Make the rename itself durable.
    const int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    base_ = values_;
    return {};
}

}  // namespace eng
