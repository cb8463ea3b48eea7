/*
 * Ties each lock to the descriptor a FileLock owns: Take opens and locks it, moves hand it on, and
 * the destructor closes it. IsHeldExclusively probes with a short-lived descriptor of its own.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/FileLock.h"

namespace platform {

std::optional<FileLock> FileLock::Take(const std::string& path, LockMode mode,
                                       std::chrono::milliseconds wait) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    // Owns the descriptor from here, so every return below closes it or hands it on.
    FileLock lock(fd);
    const int operation = (mode == LockMode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (flock(fd, operation) == 0) return lock;
        if (errno != EWOULDBLOCK && errno != EINTR) return std::nullopt;
        // Checked after an attempt, so a wait of 0 still tries once; sleeping in steps of 10 ms
        // can overrun the deadline by about one step.
        if (std::chrono::steady_clock::now() >= deadline) {
            errno = EWOULDBLOCK;
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool FileLock::IsHeldExclusively(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    // A shared lock is refused only while someone holds the exclusive one; it is let go at once.
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

FileLock::FileLock(FileLock&& other) noexcept : m_fd(other.m_fd) {
    other.m_fd = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // Without this the lock held so far would stay taken with no owner.
        if (m_fd >= 0) close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    if (m_fd >= 0) close(m_fd);  // releases the lock
}

}  // namespace platform
