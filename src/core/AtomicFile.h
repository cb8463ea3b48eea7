#pragma once
// Replaces a file as a whole: the bytes go to a temporary file in the same folder, are flushed
// to disk and then renamed over the target. A crash or a full disk midway leaves the old file
// whole. Returns false (with errno kept) when anything fails; the target is then untouched.

#include <cstdint>
#include <span>
#include <string>

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);
bool WriteFileAtomically(const std::string& path, const std::string& text);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);
