#include "engine/sdk/json_lines_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "engine/core/log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// The data directory's files are the game's own: a link there is never written through, and a
// FIFO never blocks the game. Read too, to find a cut-off last line.
int OpenForAppend(const fs::path& path) {
    return ::open(path.c_str(),
                  O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                  0644);
}

// Cuts a last line that lacks its newline (a write cut short by a full disk) back to the end of
// the last whole line. Returns the file's size afterwards, or -1 on an error.
off_t MendLastLine(int fd, off_t size) {
    char last = '\n';
    if (size == 0) return size;
    if (::pread(fd, &last, 1, size - 1) != 1) return -1;
    if (last == '\n') return size;
    off_t end = size;
    char buf[4096];
    while (end > 0) {
        const off_t from = end > off_t(sizeof buf) ? end - off_t(sizeof buf) : 0;
        const ssize_t n = ::pread(fd, buf, static_cast<std::size_t>(end - from), from);
        if (n <= 0) return -1;
        for (ssize_t i = n; i-- > 0;)
            if (buf[i] == '\n') {
                const off_t keep = from + i + 1;
                return ::ftruncate(fd, keep) == 0 ? keep : -1;
            }
        end = from;
    }
    return ::ftruncate(fd, 0) == 0 ? 0 : -1;
}

}  // namespace

JsonLinesFile::JsonLinesFile(fs::path path, std::uintmax_t cap)
    : path_(std::move(path)), cap_(cap) {}

bool JsonLinesFile::append(std::string_view line) {
    if (path_.empty()) return true;
    std::string record(line);
    record += '\n';
    bool ok = record.size() <= cap_;
    if (ok) {
        std::error_code ec;
        if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
        ok = write_record(record);
    }
    if (!ok && !failed_) {
        failed_ = true;
        log::error(path_.string() + ": cannot be written; further records are dropped");
    }
    return ok;
}

bool JsonLinesFile::write_record(const std::string& record) {
    Fd f{OpenForAppend(path_)};
    if (f.fd < 0) return false;
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    off_t size = MendLastLine(f.fd, st.st_size);
    if (size < 0) return false;
    if (size > 0 && static_cast<std::uintmax_t>(size) + record.size() > cap_) {
        // Renames move a link itself, never what it points at.
        fs::path old = path_;
        old += ".1";
        if (::rename(path_.c_str(), old.c_str()) != 0) return false;
        ::close(f.fd);
        f.fd = OpenForAppend(path_);
        if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    }
    // One write a record: lines from two games on one file never interleave, and a write cut
    // short leaves a fragment the next open cuts away.
    const ssize_t n = ::write(f.fd, record.data(), record.size());
    return n == static_cast<ssize_t>(record.size());
}

}  // namespace eng
