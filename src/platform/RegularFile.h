#pragma once
// Regular files only: opened without blocking and checked before anything is read, so that a
// FIFO, a device or a folder of the name fails at once instead of stopping the program.
#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// A descriptor of the regular file (its status in `st`), or -1 with errno set (EISDIR for a
// folder, EINVAL for other kinds, the open's error otherwise).
int OpenRegularFile(const std::string& path, struct stat& st);

// The file's bytes (at most `limit`), or nothing when it is missing, not a regular file or
// cannot be read. For the desktop's own small files (configuration, folder settings).
std::optional<std::string> ReadRegularFile(const std::string& path, size_t limit = 16u << 20);

}  // namespace platform
