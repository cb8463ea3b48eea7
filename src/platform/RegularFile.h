#pragma once
// Reads the desktop's own small files (configuration, autostart entries, folder settings): a
// regular file only, opened without blocking, so that a FIFO or a device of that name gives
// nothing at once instead of stopping the program.
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// The file's bytes (at most `limit`), or nothing when it is missing, not a regular file or
// cannot be read.
std::optional<std::string> ReadRegularFile(const std::string& path, size_t limit = 16u << 20);

}  // namespace platform
