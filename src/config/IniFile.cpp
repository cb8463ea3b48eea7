/*
 * Turns initialisation text into a list of lines plus an index of sections and keys, answers
 * lookups from that index and writes changed lines back. Load removes a byte-order mark, notes the
 * encoding and hands the text to Parse, which splits it and calls Index. The index holds line
 * numbers, not values, so a lookup cuts its value out of the stored line and the index must be
 * rebuilt after each insertion. Serialize joins the lines again and restores the mark and encoding
 * noted by Load.
 */
#include "config/IniFile.h"

#include <algorithm>

#include "core/AtomicFile.h"
#include "core/TextUtil.h"

namespace {

// Folds only A to Z, so bytes of UTF-8 sequences pass unchanged and accented letters still compare
// by case.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return out;
}

// The size check keeps a lone quote character as a value, since it would otherwise match itself as
// both ends.
std::string Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return std::string(value.substr(1, value.size() - 2));
    return std::string(value);
}

// An odd last byte is dropped. The unsigned casts stop bytes from 0x80 up being sign-extended into
// the other half of the unit.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        units += bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a);
    }
    return Utf16ToUtf8(units);
}

std::string EncodeUtf16(std::string_view utf8, bool bigEndian) {
    std::string out;
    for (char16_t unit : Utf8ToUtf16(utf8)) {
        const char hi = char(unit >> 8), lo = char(unit & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

}  // namespace

// Blanks are not skipped here, so the quoted value " 5" gives 0.
int32_t ParseProfileInt(std::string_view value, int32_t def) {
    if (value.empty()) return def;
    size_t i = 0;
    bool negative = false;
    if (value[i] == '+' || value[i] == '-') {
        negative = value[i] == '-';
        ++i;
    }
    // Unsigned arithmetic makes overflow wrap in a defined way: 4294967297 gives 1, and "-12abc"
    // gives 0 - 12, which converts to -12. A sign alone gives 0.
    uint32_t result = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        result = result * 10u + uint32_t(value[i] - '0');
    return int32_t(negative ? 0u - result : result);
}

IniFile IniFile::Load(const std::string& path) {
    IniFile file;
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return file;
    file.m_exists = true;
    std::string_view view(bytes);
    if (view.starts_with("\xFF\xFE")) {
        file.m_encoding = Encoding::Utf16LE;
        file.Parse(DecodeUtf16(view.substr(2), false));
    } else if (view.starts_with("\xFE\xFF")) {
        file.m_encoding = Encoding::Utf16BE;
        file.Parse(DecodeUtf16(view.substr(2), true));
    } else if (view.starts_with("\xEF\xBB\xBF")) {
        file.m_encoding = Encoding::Utf8Bom;
        file.Parse(view.substr(3));
    } else {
        file.Parse(view);
    }
    return file;
}

// Looks for no byte-order mark, so the encoding stays Bytes and a mark would become part of the
// first line.
IniFile IniFile::FromText(std::string_view text) {
    IniFile file;
    file.m_exists = true;
    file.Parse(text);
    return file;
}

void IniFile::Parse(std::string_view text) {
    m_lines.clear();
    bool eolSeen = false;
    size_t start = 0;
    m_finalEol = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if (!eolSeen) {
            m_eol = crlf ? "\r\n" : std::string(1, text[i]);
            eolSeen = true;
        }
        m_lines.emplace_back(text.substr(start, i - start));
        if (crlf) ++i;
        start = i + 1;
    }
    // Remembers whether the text ended in a line end: "a\n" is one line with m_finalEol true,
    // "a\nb" is two lines with it false, and empty text has no lines.
    if (start < text.size())
        m_lines.emplace_back(text.substr(start));
    else
        m_finalEol = !m_lines.empty();
    Index();
}

void IniFile::Index() {
    m_sections.clear();
    Section* current = nullptr;
    for (size_t n = 0; n < m_lines.size(); ++n) {
        const std::string_view line = TrimBlanks(m_lines[n]);
        if (line.empty()) continue;
        if (line.front() == '[') {
            // The last bracket closes the name, so "[a]b]" is section "a]b". A line with no
            // closing bracket is handled as an ordinary line below.
            const size_t close = line.rfind(']');
            if (close != std::string_view::npos) {
                std::string name = Lower(TrimBlanks(line.substr(1, close - 1)));
                // The pointer kept in current stays valid while more sections are added, because
                // an unordered_map does not move its elements on rehashing.
                const auto [at, added] = m_sections.try_emplace(name);
                // A duplicated section is skipped with its keys: only the first one counts.
                current = added ? &at->second : nullptr;
                if (current) *current = Section{std::move(name), n, n, {}};
                continue;
            }
        }
        if (!current) continue;  // keys before the first section (or in a duplicate) count not
        // Lines without '=' count too, blank ones do not, so Set adds a key after trailing
        // comments but before the blank lines that follow.
        current->lastLine = n;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        current->keys.try_emplace(Lower(TrimBlanks(line.substr(0, eq))), n);
    }
}

const IniFile::Section* IniFile::FindSection(std::string_view section) const {
    const auto found = m_sections.find(Lower(TrimBlanks(section)));
    return found == m_sections.end() ? nullptr : &found->second;
}

// A key present with nothing after '=' gives an empty string, not nullopt, so GetString returns it
// instead of the default.
std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
    const Section* s = FindSection(section);
    if (!s) return std::nullopt;
    const auto found = s->keys.find(Lower(TrimBlanks(key)));
    if (found == s->keys.end()) return std::nullopt;
    const std::string_view line = TrimBlanks(m_lines[found->second]);
    // Splits at the first '=', as Index does: "a=b=c" gives "b=c". Trimming comes before
    // unquoting, so blanks inside the quotes survive.
    return Unquote(TrimBlanks(line.substr(line.find('=') + 1)));
}

// The default is cut to the buffer size as well.
std::string IniFile::GetString(std::string_view section, std::string_view key, std::string_view def,
                               size_t bufferChars) const {
    const auto value = Find(section, key);
    return CutToBuffer(value ? std::string_view(*value) : def, bufferChars);
}

int32_t IniFile::GetInt(std::string_view section, std::string_view key, int32_t def) const {
    const auto value = Find(section, key);
    return value ? ParseProfileInt(*value, def) : def;
}

// The value is stored as given, without added quotes, so outer blanks or a matching quote pair are
// lost when it is read back.
void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string line = std::string(TrimBlanks(key)) + "=" + std::string(value);
    // Points into m_sections, so it may be used only until Index clears the map at the end.
    const Section* s = FindSection(section);
    if (!s) {
        // Puts one blank line before a new section unless the file is empty or already ends in
        // one.
        if (!m_lines.empty() && !TrimBlanks(m_lines.back()).empty()) m_lines.emplace_back();
        m_lines.push_back("[" + std::string(TrimBlanks(section)) + "]");
        m_lines.push_back(line);
        m_finalEol = true;
    } else {
        const auto found = s->keys.find(Lower(TrimBlanks(key)));
        if (found != s->keys.end())
            m_lines[found->second] = line;
        else
            m_lines.insert(m_lines.begin() + std::ptrdiff_t(s->lastLine + 1), line);
    }
    m_exists = true;
    Index();
}

std::string IniFile::Serialize() const {
    std::string text;
    for (size_t n = 0; n < m_lines.size(); ++n) {
        text += m_lines[n];
        // The last line gets a line end only if the text had one or Set added a section.
        if (n + 1 < m_lines.size() || m_finalEol) text += m_eol;
    }
    switch (m_encoding) {
        case Encoding::Utf16LE:
            return "\xFF\xFE" + EncodeUtf16(text, false);
        case Encoding::Utf16BE:
            return "\xFE\xFF" + EncodeUtf16(text, true);
        case Encoding::Utf8Bom:
            return "\xEF\xBB\xBF" + text;
        case Encoding::Bytes:
            break;
    }
    return text;
}

bool IniFile::Save(const std::string& path) const {
    return WriteFileAtomically(path, Serialize());
}

// Reads and parses the whole file on every call; for several values, one loaded IniFile saves the
// repeated work.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, size_t bufferChars,
                                    const std::string& path) {
    return IniFile::Load(path).GetString(section, key, def, bufferChars);
}

int32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int32_t def,
                             const std::string& path) {
    return IniFile::Load(path).GetInt(section, key, def);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& path) {
    // A missing file loads as empty, so the saved text is then just the section header and the
    // key, with CR LF line ends.
    IniFile file = IniFile::Load(path);
    file.Set(section, key, value);
    return file.Save(path);
}
