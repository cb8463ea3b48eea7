#pragma once
// Advisory locks (flock) on a lock file. The per-user folder has one: every program that
// changes its files holds it exclusively for the whole read-modify-write, readers hold it
// shared while they load, and the window holds it shared for as long as it runs.
#include <chrono>
#include <optional>
#include <string>

namespace platform {

enum class LockMode { Shared, Exclusive };

class FileLock {
public:
    // Opens (creating, mode 0600) the file without following a link and takes the lock,
    // waiting up to `wait` while another holder keeps a conflicting one. Nothing when the file
    // cannot be opened or the lock was not given in time (errno: EWOULDBLOCK then).
    static std::optional<FileLock> Take(const std::string& path, LockMode mode,
                                        std::chrono::milliseconds wait);
    // True when some process holds the lock of the file exclusively. A missing file is not
    // created (false then).
    static bool IsHeldExclusively(const std::string& path);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

}  // namespace platform
