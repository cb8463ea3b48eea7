/*
 * Turns the raw bytes of a document into UTF-16 text and records in the flags how they were read.
 * DecodeXmlBytes tries the evidence in order: a byte order mark, the zero-byte pattern of unmarked
 * UTF-16, then the encoding declared in the head of the text. The declared name goes through
 * CodePageFromEncodingName to a code page number, where 0 means unknown. Whatever is not UTF-16
 * ends in DecodeEightBit, which decodes UTF-8 here and leaves other code pages to the platform.
 * Undecodable input never stops the load; it shows up as U+FFFD.
 */
#include "text/XmlEncoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/CodePage.h"

namespace {

struct EncodingName {
    std::string_view name;  // lower case
    unsigned codePage;
};

// The usual IANA charset names and aliases with the Windows code page each is read in. As on
// Windows, gb2312, shift_jis, euc-kr and big5 are read with the code page that extends them.
constexpr std::array kEncodingNames{
    EncodingName{"utf-8", 65001},
    EncodingName{"utf8", 65001},
    EncodingName{"unicode-1-1-utf-8", 65001},
    EncodingName{"utf-16", 1200},
    EncodingName{"utf-16le", 1200},
    EncodingName{"unicode", 1200},
    EncodingName{"ucs-2", 1200},
    EncodingName{"iso-10646-ucs-2", 1200},
    EncodingName{"utf-16be", 1201},
    EncodingName{"unicodefffe", 1201},
    EncodingName{"utf-32", 12000},
    EncodingName{"utf-32le", 12000},
    EncodingName{"utf-32be", 12001},
    EncodingName{"utf-7", 65000},
    EncodingName{"gb2312", 936},
    EncodingName{"gbk", 936},
    EncodingName{"x-gbk", 936},
    EncodingName{"csgb2312", 936},
    EncodingName{"gb_2312-80", 936},
    EncodingName{"iso-ir-58", 936},
    EncodingName{"chinese", 936},
    EncodingName{"euc-cn", 936},
    EncodingName{"x-euc-cn", 936},
    EncodingName{"ms936", 936},
    EncodingName{"gb18030", 54936},
    EncodingName{"hz-gb-2312", 52936},
    EncodingName{"big5", 950},
    EncodingName{"big-5", 950},
    EncodingName{"cn-big5", 950},
    EncodingName{"csbig5", 950},
    EncodingName{"x-x-big5", 950},
    EncodingName{"big5-hkscs", 950},
    EncodingName{"shift_jis", 932},
    EncodingName{"shift-jis", 932},
    EncodingName{"sjis", 932},
    EncodingName{"x-sjis", 932},
    EncodingName{"ms_kanji", 932},
    EncodingName{"csshiftjis", 932},
    EncodingName{"windows-31j", 932},
    EncodingName{"cswindows31j", 932},
    EncodingName{"euc-jp", 51932},
    EncodingName{"x-euc-jp", 51932},
    EncodingName{"cseucpkdfmtjapanese", 51932},
    EncodingName{"iso-2022-jp", 50220},
    EncodingName{"csiso2022jp", 50220},
    EncodingName{"euc-kr", 949},
    EncodingName{"cseuckr", 949},
    EncodingName{"ks_c_5601-1987", 949},
    EncodingName{"ks_c_5601-1989", 949},
    EncodingName{"ksc_5601", 949},
    EncodingName{"ksc5601", 949},
    EncodingName{"korean", 949},
    EncodingName{"iso-ir-149", 949},
    EncodingName{"csksc56011987", 949},
    EncodingName{"uhc", 949},
    EncodingName{"iso-2022-kr", 50225},
    EncodingName{"johab", 1361},
    EncodingName{"tis-620", 874},
    EncodingName{"iso-8859-11", 874},
    EncodingName{"us-ascii", 20127},
    EncodingName{"ascii", 20127},
    EncodingName{"ansi_x3.4-1968", 20127},
    EncodingName{"iso646-us", 20127},
    EncodingName{"csascii", 20127},
    EncodingName{"iso-8859-1", 28591},
    EncodingName{"iso8859-1", 28591},
    EncodingName{"iso_8859-1", 28591},
    EncodingName{"iso_8859-1:1987", 28591},
    EncodingName{"latin1", 28591},
    EncodingName{"l1", 28591},
    EncodingName{"iso-ir-100", 28591},
    EncodingName{"csisolatin1", 28591},
    EncodingName{"ibm819", 28591},
    EncodingName{"cp819", 28591},
    EncodingName{"iso-8859-2", 28592},
    EncodingName{"latin2", 28592},
    EncodingName{"l2", 28592},
    EncodingName{"csisolatin2", 28592},
    EncodingName{"iso-8859-3", 28593},
    EncodingName{"latin3", 28593},
    EncodingName{"iso-8859-4", 28594},
    EncodingName{"latin4", 28594},
    EncodingName{"iso-8859-5", 28595},
    EncodingName{"cyrillic", 28595},
    EncodingName{"csisolatincyrillic", 28595},
    EncodingName{"iso-8859-6", 28596},
    EncodingName{"arabic", 28596},
    EncodingName{"iso-8859-7", 28597},
    EncodingName{"greek", 28597},
    EncodingName{"iso-8859-8", 28598},
    EncodingName{"hebrew", 28598},
    EncodingName{"iso-8859-8-i", 38598},
    EncodingName{"iso-8859-9", 28599},
    EncodingName{"latin5", 28599},
    EncodingName{"iso-8859-10", 28600},
    EncodingName{"latin6", 28600},
    EncodingName{"iso-8859-13", 28603},
    EncodingName{"iso-8859-14", 28604},
    EncodingName{"iso-8859-15", 28605},
    EncodingName{"latin-9", 28605},
    EncodingName{"latin9", 28605},
    EncodingName{"iso-8859-16", 28606},
    EncodingName{"koi8-r", 20866},
    EncodingName{"cskoi8r", 20866},
    EncodingName{"koi8", 20866},
    EncodingName{"koi8-u", 21866},
    EncodingName{"macintosh", 10000},
    EncodingName{"mac", 10000},
    EncodingName{"x-mac-roman", 10000},
    EncodingName{"x-mac-cyrillic", 10007},
    EncodingName{"ibm437", 437},
    EncodingName{"ibm850", 850},
    EncodingName{"ibm852", 852},
    EncodingName{"ibm866", 866},
    EncodingName{"cp866", 866},
};

// Changes only A to Z, whatever the locale, and maps one byte to one byte. Bytes of multi-byte
// characters pass unchanged.
constexpr char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string LowerTrimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), ToLowerAscii);
    return lower;
}

// These are accepted without asking the platform for support. DecodeXmlBytes also uses the test to
// drop declarations that contradict 8-bit text, with 65001 exempted there.
bool IsUnicodeCodePage(unsigned codePage) {
    return codePage == 65001 || codePage == 1200 || codePage == 1201 || codePage == 12000 ||
           codePage == 12001;
}

// "1252", "cp1252", "windows-1252", "x-cp1252", "ibm850", "ms936": a Windows code page number.
unsigned CodePageFromNumberedName(std::string_view name) {
    // At most one prefix is removed, and a bare number passes as it is. "cp1252" leaves "1252",
    // while "cp" alone leaves nothing and gives 0.
    for (std::string_view prefix : {"windows-", "x-cp", "cp", "ibm", "ms"})
        if (name.starts_with(prefix)) {
            name.remove_prefix(prefix.size());
            break;
        }
    // Five digits keep the number at 99999 or below, so the sum cannot overflow.
    if (name.empty() || name.size() > 5) return 0;
    unsigned number = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + unsigned(c - '0');
    }
    // The conditional applies to the whole "or": the number is returned when either test holds,
    // otherwise 0.
    return IsUnicodeCodePage(number) || platform::IsCodePageSupported(number) ? number : 0;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Lower-case copy of ASCII text, for searching names without regard to case.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), ToLowerAscii);
    return lower;
}

// The value after "attr" at pos: blanks, '=', blanks, then a quoted or unquoted value.
std::string_view AttributeValueAfter(std::string_view text, size_t pos) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos >= text.size() || text[pos] != '=') return {};
    ++pos;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos >= text.size()) return {};
    if (text[pos] == '"' || text[pos] == '\'') {
        const size_t close = text.find(text[pos], pos + 1);
        // An opening quote without its partner, for instance where the head was cut off, counts as
        // no value.
        if (close == std::string_view::npos) return {};
        return text.substr(pos + 1, close - pos - 1);
    }
    // The stop at a quote serves content="text/html; charset=gb2312": the value after charset= is
    // unquoted itself and ends at the quote that closes content.
    size_t end = pos;
    while (end < text.size() && !IsBlank(text[end]) && text[end] != '>' && text[end] != '?' &&
           text[end] != '/' && text[end] != ';' && text[end] != '"' && text[end] != '\'')
        ++end;
    return text.substr(pos, end - pos);
}

// lower must be the lower-case copy of head. The names are searched in lower, the value is taken
// from head at the same offsets and so keeps its spelling.
std::string EncodingOfXmlDeclaration(std::string_view head, std::string_view lower) {
    const size_t decl = lower.find("<?xml");
    if (decl == std::string_view::npos) return {};
    // find gives npos when "?>" is missing; the minimum then lets the declaration run to the end
    // of the head.
    const size_t declEnd = std::min(lower.find("?>", decl), lower.size());
    const std::string_view declaration = lower.substr(decl, declEnd - decl);
    const size_t attr = declaration.find("encoding");
    if (attr == std::string_view::npos) return {};
    const std::string_view original = head.substr(decl, declEnd - decl);
    // 8 is the length of "encoding", which puts the position just behind the name.
    return std::string(AttributeValueAfter(original, attr + 8));
}

// <meta charset="x"> or <meta http-equiv="Content-Type" content="text/html; charset=x">.
std::string EncodingOfHtmlMeta(std::string_view head, std::string_view lower) {
    // A meta tag without a charset, or with an empty one, is passed over and the next is tried, so
    // a description tag in front does no harm.
    for (size_t meta = lower.find("<meta"); meta != std::string_view::npos;
         meta = lower.find("<meta", meta + 5)) {
        const size_t tagEnd = std::min(lower.find('>', meta), lower.size());
        const std::string_view tag = lower.substr(meta, tagEnd - meta);
        const size_t charset = tag.find("charset");
        if (charset == std::string_view::npos) continue;
        const std::string_view value =
            AttributeValueAfter(head.substr(meta, tagEnd - meta), charset + 7);
        if (!value.empty()) return std::string(value);
    }
    return {};
}

// UTF-16 units of the bytes, zero units dropped and an odd last byte ignored.
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string out(bytes.size() / 2, u'\0');
    char16_t* dest = out.data();
    const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
    // Offset of the high byte within each pair. The character U+4E2D is stored as 4E 2D in
    // big-endian order (high is 0) and as 2D 4E in little-endian order (high is 1); both give
    // 0x4E2D.
    const int high = bigEndian ? 0 : 1;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = char16_t((in[i + high] << 8) | in[i + 1 - high]);
        if (unit != 0) *dest++ = unit;
    }
    out.resize(size_t(dest - out.data()));
    return out;
}

// "<" followed by an ASCII character in UTF-16 without a byte order mark.
bool LooksLikeUtf16(std::string_view bytes, bool bigEndian) {
    if (bytes.size() < 4) return false;
    const size_t lt = bigEndian ? 1 : 0;
    return bytes[lt] == '<' && bytes[1 - lt] == 0 && bytes[2 + lt] != 0 &&
           uint8_t(bytes[2 + lt]) < 0x80 && bytes[3 - lt] == 0;
}

std::string WithoutNulBytes(std::string_view bytes) {
    std::string out(bytes);
    if (std::memchr(bytes.data(), 0, bytes.size()) == nullptr) return out;
    // Compacts in place: the write pointer never runs ahead of the byte being copied, and the
    // resize cuts off the rest.
    char* dest = out.data();
    for (char c : bytes)
        if (c != 0) *dest++ = c;
    out.resize(size_t(dest - out.data()));
    return out;
}

// declaredOrMarked says whether the code page comes from the document itself or is only the UTF-8
// default. The flags must arrive reset, because a UTF-8 result returns without touching them.
std::u16string DecodeEightBit(std::string_view bytes, bool declaredOrMarked, unsigned codePage,
                              XmlReadFlags& flags) {
    const std::string text = WithoutNulBytes(bytes);
    std::u16string out;
    if (codePage == 65001) {
        const bool valid = DecodeUtf8(text, out);
        // Text known to be UTF-8 keeps its U+FFFD marks. For undeclared text one invalid sequence
        // is enough to discard the attempt: "caf" followed by a lone E9 byte is read with the
        // system's ANSI code page instead.
        if (valid || declaredOrMarked) return out;
        codePage = platform::AnsiCodePage();  // not UTF-8 after all: legacy text
    }
    if (platform::CodePageToUtf16(text, codePage, out)) {
        flags.encoding = XmlEncoding::CodePage;
        flags.codePage = codePage;
        return out;
    }
    // A code page this system cannot convert: keep the ASCII, mark everything else.
    flags.encoding = XmlEncoding::CodePage;
    flags.codePage = codePage;
    // Works byte by byte, so one character of a multi-byte code page can become several units. The
    // resize and transform replace what the steps above may have left in out.
    out.resize(text.size());
    std::transform(text.begin(), text.end(), out.begin(),
                   [](char c) { return uint8_t(c) < 0x80 ? char16_t(c) : u'\uFFFD'; });
    return out;
}

}  // namespace

// The table is asked before the number is parsed, so its entries win: "cp819" gives 28591, not
// 819. An unknown or empty name gives 0.
unsigned CodePageFromEncodingName(std::string_view name) {
    const std::string lower = LowerTrimmed(name);
    for (const EncodingName& entry : kEncodingNames)
        if (entry.name == lower) return entry.codePage;
    return CodePageFromNumberedName(lower);
}

// The XML declaration takes precedence; meta tags are searched only when it is absent or names no
// encoding.
std::string FindDeclaredEncoding(std::string_view head) {
    const std::string lower = LowerAscii(head);
    std::string encoding = EncodingOfXmlDeclaration(head, lower);
    if (encoding.empty()) encoding = EncodingOfHtmlMeta(head, lower);
    return encoding;
}

// Replaces out with the decoded text and returns false if anything had to be marked with U+FFFD.
// The text is complete in either case, so the caller decides whether errors matter.
bool DecodeUtf8(std::string_view bytes, std::u16string& out) {
    // Written through a pointer into a buffer sized for the worst case (one unit a byte): this
    // runs over whole files.
    out.resize(bytes.size());
    char16_t* dest = out.data();
    bool valid = true;
    const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    size_t i = 0;
    while (i < size) {
        const uint8_t lead = in[i];
        if (lead < 0x80) {
            *dest++ = char16_t(lead);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
        // C0 and C1 could only start overlong forms and 80 to BF are continuation bytes. Like F5
        // and above they match no branch, keep extra at 0 and become one U+FFFD each.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;   // no overlong forms
            if (lead == 0xED) high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07;
            // A smaller second byte would be an overlong form of a value below U+10000.
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
        }
        // Take the longest valid start of a sequence; what does not fit becomes one U+FFFD.
        size_t used = 1;
        bool complete = extra > 0;
        for (int k = 1; complete && k <= extra; ++k) {
            const uint8_t lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
            if (i + k >= size || in[i + k] < lo || in[i + k] > hi) {
                complete = false;
                break;
            }
            // Each continuation byte adds six bits. For E4 B8 AD, cp goes from 4 to 0x138 and then
            // to 0x4E2D.
            cp = (cp << 6) | (in[i + k] & 0x3F);
            ++used;
        }
        // Values above U+FFFF are split into a surrogate pair: U+1F600 less 0x10000 is 0xF600,
        // whose upper bits give D83D and whose lower ten bits give DE00.
        if (!complete) {
            *dest++ = u'\uFFFD';
            valid = false;
        } else if (cp >= 0x10000) {  // four bytes in, two units out: still within the buffer
            *dest++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *dest++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            *dest++ = char16_t(cp);
        }
        // The byte that did not fit is not counted in used and is read again as a lead: E4 B8 41
        // gives one U+FFFD and then "A". used is at least 1, so the loop always advances.
        i += used;
    }
    out.resize(size_t(dest - out.data()));
    return valid;
}

std::u16string DecodeXmlBytes(std::string_view bytes, XmlReadFlags& flags) {
    // Clears what an earlier document left, which DecodeEightBit relies on for UTF-8 text.
    flags = {};
    const auto starts = [&](std::string_view mark) { return bytes.starts_with(mark); };
    if (starts("\xEF\xBB\xBF")) {
        flags.byteOrderMark = true;
        // The mark outranks any declaration in the text, which is not even looked at, and it is
        // cut off so that it does not reach the document.
        return DecodeEightBit(bytes.substr(3), true, 65001, flags);
    }
    const bool littleMark = starts("\xFF\xFE"), bigMark = starts("\xFE\xFF");
    if (littleMark || bigMark || LooksLikeUtf16(bytes, false) || LooksLikeUtf16(bytes, true)) {
        // A mark settles the byte order. Without one, the two patterns exclude each other, since
        // the first byte is '<' in one and zero in the other.
        const bool bigEndian = bigMark || (!littleMark && LooksLikeUtf16(bytes, true));
        flags.byteOrderMark = littleMark || bigMark;
        flags.encoding = bigEndian ? XmlEncoding::Utf16Be : XmlEncoding::Utf16Le;
        flags.codePage = bigEndian ? platform::kCodePageUtf16Be : platform::kCodePageUtf16Le;
        return DecodeUtf16(bytes.substr(flags.byteOrderMark ? 2 : 0), bigEndian);
    }
    // Only the first kXmlHeadBytes bytes are searched, so a declaration further down has no
    // effect.
    unsigned codePage =
        CodePageFromEncodingName(FindDeclaredEncoding(bytes.substr(0, kXmlHeadBytes)));
    // A declaration that could be read as 8-bit text cannot be true when it names a 16- or
    // 32-bit encoding: the document is tested like an undeclared one.
    if (IsUnicodeCodePage(codePage) && codePage != 65001) codePage = 0;
    // "gb2312" gives 936 and is converted directly. An unknown name or a rejected "utf-16" counts
    // as undeclared: UTF-8 is tried first and the ANSI code page is the fallback.
    const bool declared = codePage != 0;
    return DecodeEightBit(bytes, declared, declared ? codePage : 65001, flags);
}
