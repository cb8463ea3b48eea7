/*
 * Converts text from a numbered code page to UTF-16 through iconv. A table maps the number to an
 * iconv name, Converter holds the descriptor opened for that name, and CodePageToUtf16 feeds the
 * input through a fixed buffer, appending each pass to the result and putting U+FFFD where iconv
 * stops at bad bytes. AnsiCodePage uses the same support check to decide whether the environment's
 * choice can be taken. Descriptors are opened for each call, so no conversion state is shared
 * between calls.
 */
#include <errno.h>
#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/CodePage.h"

namespace platform {
namespace {

struct CodePageName {
    unsigned codePage;
    const char* iconvName;
};

// Windows code page numbers and the names the system converter knows them by. The Windows
// variants (CP932, CP936, CP949, CP950) are the supersets Windows itself uses for those numbers.
constexpr std::array kCodePages{
    CodePageName{437, "CP437"},          CodePageName{737, "CP737"},
    CodePageName{775, "CP775"},          CodePageName{850, "CP850"},
    CodePageName{852, "CP852"},          CodePageName{855, "CP855"},
    CodePageName{857, "CP857"},          CodePageName{858, "CP858"},
    CodePageName{860, "CP860"},          CodePageName{861, "CP861"},
    CodePageName{862, "CP862"},          CodePageName{863, "CP863"},
    CodePageName{864, "CP864"},          CodePageName{865, "CP865"},
    CodePageName{866, "CP866"},          CodePageName{869, "CP869"},
    CodePageName{874, "CP874"},          CodePageName{932, "CP932"},
    CodePageName{936, "CP936"},          CodePageName{949, "CP949"},
    CodePageName{950, "CP950"},          CodePageName{1200, "UTF-16LE"},
    CodePageName{1201, "UTF-16BE"},      CodePageName{1250, "CP1250"},
    CodePageName{1251, "CP1251"},        CodePageName{1252, "CP1252"},
    CodePageName{1253, "CP1253"},        CodePageName{1254, "CP1254"},
    CodePageName{1255, "CP1255"},        CodePageName{1256, "CP1256"},
    CodePageName{1257, "CP1257"},        CodePageName{1258, "CP1258"},
    CodePageName{1361, "JOHAB"},         CodePageName{10000, "MACINTOSH"},
    CodePageName{10007, "MAC-CYRILLIC"}, CodePageName{12000, "UTF-32LE"},
    CodePageName{12001, "UTF-32BE"},     CodePageName{20127, "ASCII"},
    CodePageName{20866, "KOI8-R"},       CodePageName{20932, "EUC-JP"},
    CodePageName{20936, "GB2312"},       CodePageName{21866, "KOI8-U"},
    CodePageName{28591, "ISO-8859-1"},   CodePageName{28592, "ISO-8859-2"},
    CodePageName{28593, "ISO-8859-3"},   CodePageName{28594, "ISO-8859-4"},
    CodePageName{28595, "ISO-8859-5"},   CodePageName{28596, "ISO-8859-6"},
    CodePageName{28597, "ISO-8859-7"},   CodePageName{28598, "ISO-8859-8"},
    CodePageName{28599, "ISO-8859-9"},   CodePageName{28600, "ISO-8859-10"},
    CodePageName{28601, "ISO-8859-11"},  CodePageName{28603, "ISO-8859-13"},
    CodePageName{28604, "ISO-8859-14"},  CodePageName{28605, "ISO-8859-15"},
    CodePageName{28606, "ISO-8859-16"},  CodePageName{38598, "ISO-8859-8"},
    CodePageName{50220, "ISO-2022-JP"},  CodePageName{50225, "ISO-2022-KR"},
    CodePageName{51932, "EUC-JP"},       CodePageName{51936, "EUC-CN"},
    CodePageName{51949, "EUC-KR"},       CodePageName{52936, "HZ-GB-2312"},
    CodePageName{54936, "GB18030"},      CodePageName{65000, "UTF-7"},
    CodePageName{65001, "UTF-8"},
};

// Returns null for a number that is not in the table. Numbers may share a name, as 20932 and 51932
// do.
const char* IconvName(unsigned codePage) {
    for (const CodePageName& cp : kCodePages)
        if (cp.codePage == codePage) return cp.iconvName;
    return nullptr;
}

// Owns one conversion descriptor.
class Converter {
public:
    // Naming the byte order keeps iconv from putting a byte order mark in front of the output.
    explicit Converter(const char* from) : m_cd(iconv_open("UTF-16LE", from)) {}
    ~Converter() {
        if (ok()) iconv_close(m_cd);
    }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open reports failure as -1 cast to iconv_t, not as null.
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Builds each unit by shifts, so the result does not depend on the host's byte order: the bytes AC
// 20 give 0x20AC. An odd last byte would be left out.
void AppendLittleEndianUnits(std::u16string& out, const char* bytes, size_t length) {
    const size_t old = out.size();
    out.resize(old + length / 2);
    const auto* in = reinterpret_cast<const uint8_t*>(bytes);
    char16_t* dest = out.data() + old;
    for (size_t i = 0; i + 1 < length; i += 2) *dest++ = char16_t(in[i] | (in[i + 1] << 8));
}

}  // namespace

// Being in the table is not enough: the installed iconv must also know the name, which a trial
// descriptor, closed at once, finds out.
bool IsCodePageSupported(unsigned codePage) {
    const char* name = IconvName(codePage);
    return name && Converter(name).ok();
}

bool CodePageToUtf16(std::string_view bytes, unsigned codePage, std::u16string& out) {
    out.clear();
    const char* name = IconvName(codePage);
    if (!name) return false;
    Converter converter(name);
    if (!converter.ok()) return false;
    out.reserve(bytes.size());

    // Holds 32768 units per pass. When it fills up, iconv reports E2BIG and the next pass goes on
    // from the advanced input with the same descriptor, which keeps its shift state.
    std::array<char, 64 * 1024> buffer;
    char* in = const_cast<char*>(bytes.data());  // iconv's signature; the input is not written
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        const size_t rc = iconv(converter.get(), &in, &inLeft, &outPtr, &outLeft);
        // errno is saved at once, because appending may allocate and change it.
        const int error = rc == size_t(-1) ? errno : 0;
        // Appended before the error is handled, since the buffer already holds the text that
        // precedes the bad byte.
        AppendLittleEndianUnits(out, buffer.data(), buffer.size() - outLeft);
        if (error == EILSEQ) {  // a byte the code page cannot map: replace it and go on
            // iconv leaves the input pointer at the start of the bad sequence, and just one byte
            // is dropped: in code page 20127 the bytes 61 80 62 become 'a', U+FFFD, 'b'.
            out += u'\uFFFD';
            ++in;
            --inLeft;
        } else if (error == EINVAL) {  // a sequence cut off by the end of the text
            out += u'\uFFFD';
            inLeft = 0;
        } else if (error != 0 && error != E2BIG) {
            break;  // nothing else is expected; keep what was converted
        }
    }
    // A null input asks a stateful converter (ISO-2022-JP, UTF-7) for its closing sequence.
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    iconv(converter.get(), nullptr, nullptr, &outPtr, &outLeft);
    AppendLittleEndianUnits(out, buffer.data(), buffer.size() - outLeft);
    return true;
}

unsigned AnsiCodePage() {
    if (const char* setting = std::getenv("VORLYN_ANSI_CODEPAGE")) {
        char* end = nullptr;
        const unsigned long number = std::strtoul(setting, &end, 10);
        // The text must be a number to its end, so "936" counts, while "936x" or an empty text
        // does not. The limit is tested before the cast, which could otherwise turn 4294968232
        // into 936.
        if (end != setting && *end == '\0' && number <= 0xFFFF &&
            IsCodePageSupported(unsigned(number)))
            return unsigned(number);
    }
    return kCodePageWindows1252;
}

}  // namespace platform
