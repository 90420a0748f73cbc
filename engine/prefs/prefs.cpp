#include "engine/prefs/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

namespace eng {

namespace fs = std::filesystem;

Prefs::Prefs(fs::path data_dir) : dir_(std::move(data_dir)) {
    if (!dir_.empty()) file_ = dir_ / "prefs.json";
}

fs::path Prefs::default_data_dir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "plowpark";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/plowpark";
    return {};
}

int Prefs::get_int(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Prefs::set_int(const std::string& key, int value) { values_[key] = value; }

namespace {

// One reference token of a JSON pointer (RFC 6901).
std::string pointer_token(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Parses {"key": int, ...}; any other shape is an error naming the offending field.
Result<std::map<std::string, int>> parse(const std::string& text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return Error{"", "", "not valid JSON"};
    if (!j.is_object()) return Error{"", "", "expected a JSON object"};
    std::map<std::string, int> out;
    for (auto& [k, v] : j.items()) {
        std::string pointer = "/" + pointer_token(k);
        if (!v.is_number_integer()) return Error{"", pointer, "expected an integer"};
        long long n = v.get<long long>();
        if (v.is_number_unsigned() && v.get<unsigned long long>() > LLONG_MAX)
            return Error{"", pointer, "integer out of range"};
        if (n < INT_MIN || n > INT_MAX) return Error{"", pointer, "integer out of range"};
        out[k] = static_cast<int>(n);
    }
    return out;
}

fs::path free_backup_name(const fs::path& file) {
    fs::path b = file;
    b += ".corrupt";
    std::error_code ec;
    for (int i = 1; fs::exists(b, ec); ++i) {
        b = file;
        b += ".corrupt." + std::to_string(i);
    }
    return b;
}

}  // namespace

void Prefs::load() {
    values_.clear();
    if (file_.empty()) return;
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;  // no file yet: defaults
    std::stringstream ss;
    ss << in.rdbuf();
    in.close();
    auto parsed = parse(ss.str());
    if (parsed) {
        values_ = std::move(parsed.value());
        return;
    }
    Error e = parsed.error();
    e.file = file_.string();
    fs::path backup = free_backup_name(file_);
    std::error_code ec;
    fs::rename(file_, backup, ec);
    log::error("preferences " + e.message() + "; kept it as " + backup.string() +
               " and started from defaults");
}

Result<void> Prefs::save() const {
    if (file_.empty()) return {};
    std::error_code ec;
    fs::create_directories(dir_, ec);
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) j[k] = v;
    std::string text = j.dump(2) + "\n";

    fs::path tmp = file_;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    auto fail = [&](const char* what) -> Result<void> {
        Error e{file_.string(), "", std::string(what) + ": " + std::strerror(errno)};
        log::error("cannot save preferences: " + e.message());
        return e;
    };
    if (fd < 0) return fail("cannot create the temporary file");
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return fail("write failed");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("flush failed");
    }
    ::close(fd);
    if (::rename(tmp.c_str(), file_.c_str()) != 0) return fail("rename failed");
    // Make the rename itself durable.
    int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

}  // namespace eng
