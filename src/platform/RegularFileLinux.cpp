/*
 * Opens a file and checks its type on the open descriptor, not on the path, so the file checked is
 * the one read.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/RegularFile.h"

namespace platform {

int OpenRegularFile(const std::string& path, struct stat& st) {
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = err;
        return -1;
    }
    return fd;
}

std::optional<std::string> ReadRegularFile(const std::string& path, size_t limit) {
    struct stat st {};
    const int fd = OpenRegularFile(path, st);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buffer[8192];
    while (bytes.size() < limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // A longer file is cut without an error: with limit 10000, the second read adds at most
        // 1808 bytes.
        bytes.append(buffer, std::min(size_t(n), limit - bytes.size()));
    }
    ::close(fd);
    return bytes;
}

}  // namespace platform
