/*
 * Opens the path, checks what was opened, then reads in blocks until end of file. Failures come
 * back as an Error, and Fd closes the descriptor on every return.
 */
#include "engine/core/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

Result<std::string> read_regular_file(const std::filesystem::path& path) {
    const std::string file = path.string();
    // Reads errno, so it must be called straight after the call that failed.
    auto failed = [&file](const char* what) {
        return Error{file, "", std::string(what) + " (" + std::strerror(errno) + ")"};
    };
    // Non-blocking, so that opening a FIFO with no writer returns at once instead of waiting.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0) return failed("cannot be read");
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return failed("cannot be read");
    // The type comes from the open descriptor, so it describes the file read below even if the
    // path is replaced meanwhile.
    if (!S_ISREG(st.st_mode)) return Error{file, "", "is not a regular file"};
    std::string text;
    // The size only saves reallocations; the loop decides where the text ends.
    if (st.st_size > 0) text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed("cannot be read");
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace eng
