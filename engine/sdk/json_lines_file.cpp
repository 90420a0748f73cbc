/*
 * Appends lines to a size-capped file, moving the full one aside first, and logs only the first
 * failure.
 */
#include "engine/sdk/json_lines_file.h"

#include <cstdio>
#include <system_error>

#include "engine/core/log.h"

namespace eng {

namespace fs = std::filesystem;

JsonLinesFile::JsonLinesFile(fs::path path, std::uintmax_t cap)
    : path_(std::move(path)), cap_(cap) {}

bool JsonLinesFile::append(std::string_view line) {
    if (path_.empty()) return true;
    std::error_code ec;
    const std::uintmax_t size = fs::exists(path_, ec) ? fs::file_size(path_, ec) : 0;
    // The extra 1 is the newline: with a cap of 100 and 95 bytes on disk, a 4-byte line still
    // fits, while a 5-byte line moves the file first.
    if (!ec && size > 0 && size + line.size() + 1 > cap_) {
        fs::path old = path_;
        old += ".1";
        fs::rename(path_, old, ec);
    }
    bool ok = !ec && line.size() + 1 <= cap_;
    if (ok) {
        if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
        std::FILE* f = std::fopen(path_.c_str(), "ab");
        ok = f != nullptr;
        if (f) {
            ok = std::fwrite(line.data(), 1, line.size(), f) == line.size() &&
                 std::fputc('\n', f) != EOF;
            // Closing flushes buffered bytes and can itself fail; it stands first so that it also
            // runs after a failed write.
            ok = (std::fclose(f) == 0) && ok;
        }
    }
    if (!ok && !failed_) {
        failed_ = true;
        log::error(path_.string() + ": cannot be written; further records are dropped");
    }
    return ok;
}

}  // namespace eng
