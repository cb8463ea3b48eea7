#pragma once
// Turns the bytes of an XML file into document text (UTF-16): byte order marks, the encoding of
// the XML declaration or of an HTML meta charset, UTF-8 detection and legacy code pages.
#include <string>
#include <string_view>

enum class XmlEncoding { Utf8, Utf16Le, Utf16Be, CodePage };

// What reading found out about a file.
struct XmlReadFlags {
    XmlEncoding encoding = XmlEncoding::Utf8;
    unsigned codePage = 65001;  // the code page the text was converted from
    bool byteOrderMark = false;
};

// The code page of an encoding name ("utf-8", "GB2312", "Shift_JIS", "windows-1252", "cp936",
// "936", ...), matched without regard to case; 0 for a name that is not known.
unsigned CodePageFromEncodingName(std::string_view name);

// The encoding named in the head of an 8-bit document: the XML declaration's encoding attribute,
// else the charset of an HTML meta element. Empty when the head names none.
std::string FindDeclaredEncoding(std::string_view head);

// Decodes UTF-8, replacing every invalid or cut-off sequence with U+FFFD. Returns false when
// such a replacement was needed.
bool DecodeUtf8(std::string_view bytes, std::u16string& out);

// Decodes the bytes of a whole file into document text. NUL bytes (or zero UTF-16 units) are
// dropped wherever they stand; no input is ever refused.
std::u16string DecodeXmlBytes(std::string_view bytes, XmlReadFlags& flags);

// How many bytes of the file are searched for a declaration.
constexpr size_t kXmlHeadBytes = 1024;
