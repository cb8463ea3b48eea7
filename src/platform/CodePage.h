#pragma once
// Legacy 8-bit and multi-byte text in Windows code pages (932, 936, 1252, 28591, ...), converted
// to UTF-16 by the system converter.
#include <string>
#include <string_view>

namespace platform {

// Code pages the XML reader decodes itself rather than through the converter.
constexpr unsigned kCodePageUtf16Le = 1200;
constexpr unsigned kCodePageUtf16Be = 1201;
constexpr unsigned kCodePageUtf8 = 65001;
constexpr unsigned kCodePageWindows1252 = 1252;

// True when CodePageToUtf16 can convert text in this code page.
bool IsCodePageSupported(unsigned codePage);

// Converts text in the given code page to UTF-16. Bytes the code page cannot map (and a sequence
// cut off by the end of the text) become U+FFFD; conversion never stops early. Returns false,
// with out empty, for a code page that is not supported.
bool CodePageToUtf16(std::string_view bytes, unsigned codePage, std::u16string& out);

// The code page legacy text without a declared encoding is read in (Windows calls it the ANSI
// code page): windows-1252, unless the environment variable VORLYN_ANSI_CODEPAGE holds the number
// of another supported code page (for example "936").
unsigned AnsiCodePage();

}  // namespace platform
