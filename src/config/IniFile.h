#pragma once
// Reader and writer of initialisation files with the semantics of the Windows private-profile
// functions (GetPrivateProfileString, GetPrivateProfileInt, WritePrivateProfileString):
//
// - Section and key names are compared without regard to ASCII case, with surrounding blanks
//   trimmed, also inside the brackets: "[ Opt ]" is section "OPT".
// - Values are trimmed; one outer pair of matching single or double quotes is removed.
// - There are no inline comments: "a=1 ; x" has the value "1 ; x". A line without '=' is no
//   key (so ";comment" lines are never found).
// - A duplicated key: the first one wins. A duplicated section: only the first one counts.
// - Lines end in CR, LF or CR LF. UTF-16 files with a byte-order mark and UTF-8 files (with or
//   without one) are read; other bytes are kept as they are.
// - Integers: the leading decimal digits with an optional sign, wrapping modulo 2^32; a value
//   that does not start with a number gives 0; only a missing or empty value gives the default.
// - Strings are cut to the caller's buffer size (characters, terminator included).
// - Writing a key replaces its line (or adds it at the end of its section, or adds the
//   section at the end of the file) and keeps every other byte of the file and its encoding.
//   The file is replaced atomically.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IniFile {
public:
    enum class Encoding { Bytes, Utf8Bom, Utf16LE, Utf16BE };

    IniFile() = default;
    // Reads the file; a missing or unreadable file gives an empty one (Exists() false).
    static IniFile Load(const std::string& path);
    static IniFile FromText(std::string_view text);

    bool Exists() const { return m_exists; }

    // The value as the profile functions see it, or nothing when the key is missing.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    std::string GetString(std::string_view section, std::string_view key, std::string_view def,
                          size_t bufferChars = 260) const;
    int32_t GetInt(std::string_view section, std::string_view key, int32_t def) const;
    bool HasKey(std::string_view section, std::string_view key) const {
        return Find(section, key).has_value();
    }

    void Set(std::string_view section, std::string_view key, std::string_view value);
    // Writes the file atomically in its own encoding; false when it cannot be written.
    bool Save(const std::string& path) const;
    std::string Serialize() const;

private:
    struct Section {
        std::string lowerName;
        size_t headerLine;
        size_t lastLine;  // last non-blank line of the section
        // The line of each key (lower case), the first one of a duplicated key.
        std::unordered_map<std::string, size_t> keys;
    };

    void Parse(std::string_view text);
    void Index();
    const Section* FindSection(std::string_view section) const;

    std::vector<std::string> m_lines;
    std::string m_eol = "\r\n";
    bool m_finalEol = true;
    Encoding m_encoding = Encoding::Bytes;
    bool m_exists = false;
    // The sections that count (a later one of a name already seen never does), by lower-case
    // name: files with many sections are read in linear time.
    std::unordered_map<std::string, Section> m_sections;
};

// The profile function's integer reading of a value (see above).
int32_t ParseProfileInt(std::string_view value, int32_t def);

// Windows-style one-shot calls on a file path.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, size_t bufferChars,
                                    const std::string& path);
int32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int32_t def,
                             const std::string& path);
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& path);
