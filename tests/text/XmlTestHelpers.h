#pragma once
// Small helpers shared by the XML reader tests.
#include <string>
#include <string_view>

#include "core/TextUtil.h"
#include "text/XmlDocument.h"

namespace xmltest {

// UTF-16 bytes of UTF-8 text, with or without a byte order mark.
inline std::string Utf16Bytes(std::string_view utf8, bool bigEndian, bool mark) {
    std::string bytes;
    if (mark) bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : Utf8ToUtf16(utf8)) {
        const char high = char(unit >> 8), low = char(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// The text of the root element as UTF-8.
inline std::string RootText(XmlDocument& document) {
    document.ResetPos();
    if (!document.FindNextElement()) return "<no root>";
    return Utf16ToUtf8(document.ElementText(document.MainElement()));
}

inline std::string RootTextOf(std::string_view bytes) {
    XmlDocument document;
    document.LoadBytes(bytes);
    return RootText(document);
}

}  // namespace xmltest
