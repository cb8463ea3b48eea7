#pragma once
// The per-user folder of the profile fuzzers: the scratch root's user folder (common/Scratch.h),
// emptied before every input. Identifiers come from a counter instead of the 20 ms clock, and
// messages go nowhere.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "common/Scratch.h"
#include "core/AtomicFile.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "profile/MacroCipher.h"
#include "profile/MacroRecord.h"
#include "profile/ProfileId.h"

namespace fuzz {

inline uint32_t CountingId() {
    static uint32_t next = 0;
    return ++next ? next : ++next;
}

// Empties the user folder and the harness's in/ and out/ folders; returns the user folder.
inline const std::string& FreshUserDir() {
    static const bool once = [] {
        SetProfileIdSource(CountingId);
        SetMessageReporter([](std::string_view, std::string_view) {});
        return true;
    }();
    (void)once;
    const Scratch& scratch = Scratch::Get();
    scratch.EmptyUserDir();
    scratch.EmptyFolder("in");
    scratch.EmptyFolder("out");
    gUserDir = scratch.UserDir();
    gExeDir = scratch.Path("data/");
    return scratch.UserDir();
}

// Writes the bytes to `path` (creating its folder); returns the path. A plain write: the file
// is the harness's own, made before the code under test runs.
inline std::string WriteInput(const std::string& path, std::span<const uint8_t> bytes) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    Check(fd >= 0);
    Check(write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()));
    close(fd);
    return path;
}

// The stored bytes of macro slot `j` of a shaped file: the record as it is when bit j of the
// input (from its second byte on) is set, as the imports take plain records too, and
// enciphered with the default key otherwise.
inline MacroRecord::Bytes SlotBytes(const MacroRecord& r, std::span<const uint8_t> input,
                                    size_t j) {
    const bool plain = !input.empty() && (input[(1 + j / 8) % input.size()] >> (j % 8) & 1);
    if (!plain) return EncipherMacro(r, DefaultMacroKey());
    MacroRecord::Bytes bytes;
    std::copy(r.bytes().begin(), r.bytes().end(), bytes.begin());
    return bytes;
}

}  // namespace fuzz
