/*
 * Reads a whole file through a single descriptor: open it, check its type and size with fstat,
 * then append chunks to a string. Checking the open descriptor, not the path, means the file
 * examined is the one read even if the path is replaced meanwhile. Failures come back as an Error
 * carrying the path.
 */
#include "engine/core/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {
// Closes the descriptor on every return path; a negative one marks a failed open.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

// Only exact multiples get a unit: 65536 gives "64 KiB", 1536 gives "1536 bytes".
std::string describe_size(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (std::size_t{1} << 10) && bytes % (std::size_t{1} << 10) == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

Result<std::string> read_regular_file(const std::filesystem::path& path, std::size_t cap,
                                      FinalLink link) {
    const std::string file = path.string();
    // Takes the cause from errno, so call it before anything else can overwrite that.
    auto failed = [&file](const char* what) {
        return Error{file, "", std::string(what) + " (" + std::strerror(errno) + ")"};
    };
    const Error tooLarge{file, "", "is larger than the " + describe_size(cap) + " limit"};
    // Non-blocking, so that opening a FIFO with no writer returns at once instead of waiting.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (link == FinalLink::Refuse) flags |= O_NOFOLLOW;
    Fd f{::open(path.c_str(), flags)};
    if (f.fd < 0) {
        if (errno == ELOOP && link == FinalLink::Refuse)
            return Error{file, "", "is a symbolic link (not followed)"};
        return failed("cannot be read");
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return failed("cannot be read");
    if (!S_ISREG(st.st_mode)) return Error{file, "", "is not a regular file"};
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > cap) return tooLarge;
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            // A signal came before any data was read, so trying again loses nothing.
            if (errno == EINTR) continue;
            return failed("cannot be read");
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (text.size() + static_cast<std::size_t>(n) > cap) return tooLarge;
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace eng
