#pragma once
// An append-only file of JSON lines with a size cap: the local record the stand-in SDKs keep.
// When a line would take the file past the cap, the file is moved to "<name>.1" (replacing an
// older one) and a new file begins, so the newest records are always kept and at most twice the
// cap lies on disk. The first failed write is logged; later failures are silent, so a read-only
// data directory costs one log line, not one a frame.
//
// Each record goes to disk in one write on a file opened with O_APPEND, so the lines of two games
// sharing the file never interleave. The file is never written through a link (O_NOFOLLOW), and
// a FIFO or other non-regular file there is not written at all. A last line cut off by a full
// disk is cut away at the next append, so the file holds whole lines only.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

class JsonLinesFile {
  public:
    static constexpr std::uintmax_t kDefaultCap = 1u << 20;  // 1 MiB

    // An empty path keeps nothing (no data directory).
    explicit JsonLinesFile(std::filesystem::path path, std::uintmax_t cap = kDefaultCap);

    // Appends one line (a newline is added). False when it could not be written.
    bool append(std::string_view jsonLine);

    const std::filesystem::path& path() const { return path_; }
    bool failed() const { return failed_; }

  private:
    bool write_record(const std::string& record);

    std::filesystem::path path_;
    std::uintmax_t cap_;
    bool failed_ = false;  // the failure has been logged
};

}  // namespace eng
