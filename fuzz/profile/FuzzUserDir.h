#pragma once
// A per-user folder for the profile fuzzers: made once per process, emptied before every input.
// Identifiers come from a counter instead of the 20 ms clock, and messages go nowhere.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/AtomicFile.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "profile/ProfileId.h"

namespace fuzz {

inline void Check(bool ok) {
    if (!ok) std::abort();
}

inline uint32_t CountingId() {
    static uint32_t next = 0;
    return ++next ? next : ++next;
}

// Empties the folder and returns it.
inline const std::string& FreshUserDir() {
    static const std::string dir = [] {
        // Memory-backed when possible: every save is flushed to disk.
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "vorlyn-fuzz-XXXXXX").string();
        Check(mkdtemp(pattern.data()) != nullptr);
        SetProfileIdSource(CountingId);
        SetMessageReporter([](std::string_view, std::string_view) {});
        return pattern + "/";
    }();
    // Removed again when the process ends.
    static const struct Cleanup {
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(e.path(), ec);
    gUserDir = dir;
    return dir;
}

inline std::string WriteInput(const std::string& path, std::span<const uint8_t> bytes) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    Check(WriteFileAtomically(path, bytes));
    return path;
}

// Everything below a folder stays below it: no file was written outside the user folder.
inline void CheckNothingOutside(const std::string& userDir) {
    std::error_code ec;
    const auto parent = std::filesystem::path(userDir).parent_path().parent_path();
    for (const auto& e : std::filesystem::directory_iterator(parent, ec)) {
        const std::string name = e.path().filename().string();
        Check(name.find(".mcf") == std::string::npos && name.find(".mcb") == std::string::npos);
    }
}

}  // namespace fuzz
