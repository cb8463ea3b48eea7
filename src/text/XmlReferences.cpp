/*
 * Copies text to an output string while turning character references into UTF-16.
 * AppendDecodedText goes from '&' to '&', measures the candidate name with ReferenceNameLength and
 * hands it to ResolveReference, which reads '#' names as numbers and looks the others up in the
 * HTML entity table. Failure travels back as a value, and the loop then writes the '&' as it
 * stands.
 */
#include "text/XmlReferences.h"

#include <cstdint>

#include "text/XmlEntities.h"
#include "text/XmlTokenizer.h"

namespace {

// Equals the 0 that FindHtmlEntity returns for an unknown name, so numeric and named references
// share one failure test.
constexpr char32_t kNoCharacter = 0;

// Letters get their value first and the base check then refuses them: 'a' gives 10, which becomes
// -1 in base 10.
int DigitValue(char16_t c, int base) {
    int value = -1;
    if (c >= u'0' && c <= u'9') value = c - u'0';
    if (c >= u'a' && c <= u'f') value = c - u'a' + 10;
    if (c >= u'A' && c <= u'F') value = c - u'A' + 10;
    return value < base ? value : -1;
}

// "#233" or "#xE9": the character, or kNoCharacter when it is not a usable one.
char32_t CharacterReference(std::u16string_view name) {
    int base = 10;
    name.remove_prefix(1);
    if (!name.empty() && (name[0] == u'x' || name[0] == u'X')) {
        base = 16;
        name.remove_prefix(1);
    }
    if (name.empty()) return kNoCharacter;
    uint64_t value = 0;  // at most eight digits: no overflow
    for (char16_t c : name) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return kNoCharacter;
        // For "xE9" the value is 14, then 14 * 16 + 9 = 233.
        value = value * uint64_t(base) + uint64_t(digit);
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) return kNoCharacter;
    return char32_t(value);
}

char32_t ResolveReference(std::u16string_view name) {
    if (name.empty()) return kNoCharacter;
    if (name[0] == u'#') return CharacterReference(name);
    char ascii[kMaxReferenceLength];  // the caller checked: at most nine characters below 128
    for (size_t i = 0; i < name.size(); ++i) ascii[i] = char(name[i]);
    return FindHtmlEntity(std::string_view(ascii, name.size()));
}

void AppendCodePoint(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        // U+1F600 leaves 0xF600 here, which gives the pair D83D DE00.
        cp -= 0x10000;
        out += char16_t(0xD800 + (cp >> 10));
        out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
        out += char16_t(cp);
    }
}

// Length of the name after the '&' at amp when a ';' ends it in time; npos otherwise.
size_t ReferenceNameLength(std::u16string_view text, size_t amp) {
    // The tenth position may only hold the ';' after a nine-character name. This limit also keeps
    // ResolveReference inside its buffer.
    for (size_t k = 1; k <= kMaxReferenceLength + 1 && amp + k < text.size(); ++k) {
        const char16_t c = text[amp + k];
        if (c == u';') return k - 1;
        if (c >= 0x80 || k > kMaxReferenceLength) return std::u16string_view::npos;
    }
    return std::u16string_view::npos;
}

}  // namespace

void AppendDecodedText(std::u16string& out, std::u16string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t amp = FindUnit(text, u'&', pos);
        if (amp == std::u16string_view::npos) {
            out.append(text.substr(pos));
            return;
        }
        out.append(text.substr(pos, amp - pos));
        const size_t length = ReferenceNameLength(text, amp);
        const char32_t cp = length == std::u16string_view::npos
                                ? kNoCharacter
                                : ResolveReference(text.substr(amp + 1, length));
        if (cp == kNoCharacter) {
            out += u'&';
            // Only the '&' is consumed, so in "&&amp;" the second '&' still starts a reference.
            pos = amp + 1;
        } else {
            AppendCodePoint(out, cp);
            // Skips '&', the name and ';'. Decoded output is not scanned again: "&amp;lt;" becomes
            // "&lt;".
            pos = amp + length + 2;
        }
    }
}

std::u16string DecodeReferences(std::u16string_view text) {
    std::u16string out;
    // Decoding cannot lengthen the text: a reference takes at least three units and yields at most
    // two.
    out.reserve(text.size());
    AppendDecodedText(out, text);
    return out;
}
