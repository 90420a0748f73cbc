#include "engine/prefs/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/text_file.h"

namespace eng {

namespace fs = std::filesystem;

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
    for (int i = 1; fs::exists(fs::symlink_status(b, ec)); ++i) {
        b = file;
        b += ".corrupt." + std::to_string(i);
    }
    return b;
}

std::string cause(const char* what) {
    return std::string(what) + " (" + std::strerror(errno) + ")";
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
            if (!v.is_number_integer()) return Error{"", pointer, "expected an integer"};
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

fs::path Prefs::temp_file() const {
    fs::path tmp = file_;
    tmp += ".tmp";
    return tmp;
}

void Prefs::load() {
    values_.clear();
    hold_saves_ = false;
    if (file_.empty()) return;
    std::error_code ec;
    // Left by a save that failed or was killed before its rename; the file itself is intact.
    if (fs::is_regular_file(fs::symlink_status(temp_file(), ec))) fs::remove(temp_file(), ec);
    if (!fs::exists(fs::symlink_status(file_, ec))) return;  // no file yet: defaults

    auto text = read_regular_file(file_);
    if (!text) {
        // It is there but cannot be read: leave it as it is rather than save over it.
        hold_saves_ = true;
        log::error("preferences " + text.error().message() +
                   "; left it in place, started from defaults and will not save over it");
        return;
    }
    auto parsed = parse(text.value());
    if (parsed) {
        values_ = std::move(parsed.value());
        return;
    }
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
    } else if (r.error().message() != last_reported_) {
        // Once per distinct cause: a full disk does not fill the log with one line per save.
        last_reported_ = r.error().message();
        log::error("cannot save preferences: " + last_reported_);
    }
    return r;
}

Result<void> Prefs::write_file() const {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) j[k] = v;
    const std::string text = j.dump(2) + "\n";

    const fs::path tmp = temp_file();
    auto fail = [&](const char* what, int fd) -> Result<void> {
        Error e{file_.string(), "", cause(what)};
        if (fd >= 0) ::close(fd);
        // Never leave an empty or partial temporary file behind (a full disk, say).
        ::unlink(tmp.c_str());
        return e;
    };
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        Error e{file_.string(), "", cause("cannot create the temporary file")};
        return e;
    }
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
    return {};
}

}  // namespace eng
