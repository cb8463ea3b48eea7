#pragma once
// Text in memory is UTF-8; fixed-size records hold UTF-16 (2 bytes a character) as the
// devices and stored files expect. Fixed buffers of N characters keep at most N-1 of them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/Log.h"

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Cuts text to what a buffer of bufferChars UTF-16 units (terminator included) holds, never
// splitting a surrogate pair or a UTF-8 sequence.
std::string CutToBuffer(std::string_view utf8, size_t bufferChars);

// Zero-terminated UTF-16LE text field of a record (field.size() bytes, 2 a character).
std::string ReadUtf16Field(std::span<const uint8_t> field);
void WriteUtf16Field(std::span<uint8_t> field, std::string_view utf8);

// printf into a std::string.
std::string Format(const char* format, ...) VORLYN_PRINTF(1, 2);

bool EqualsNoCase(std::string_view a, std::string_view b);
std::string_view TrimBlanks(std::string_view text);
