#pragma once
// The part of KDE's configuration file format that the pointer settings touch: "[Group]"
// headers (nested groups written "[Outer][Inner]"), "Key=Value" lines, and the immutable mark
// "[$i]" after a group header, a key or alone at the top of the file. Values are read without
// surrounding blanks and without KDE's escapes (the values used here never need them). Every
// line that is not changed is kept as it was.
#include <optional>
#include <string>
#include <vector>

namespace platform {

class KConfigFile {
public:
    // A missing or unreadable file reads as empty.
    static KConfigFile Load(const std::string& path);
    static KConfigFile Parse(const std::string& text);

    std::optional<std::string> Get(const std::string& group, const std::string& key) const;
    // KDE's reading of a boolean ("true", "on", "yes", "1" and their opposites); nothing for an
    // absent key or another text.
    std::optional<bool> GetBool(const std::string& group, const std::string& key) const;
    std::optional<double> GetDouble(const std::string& group, const std::string& key) const;
    std::optional<int> GetInt(const std::string& group, const std::string& key) const;

    // False when the file, the group or the key is marked immutable.
    bool IsWritable(const std::string& group, const std::string& key) const;
    // Replaces the key's value, or adds the key at the end of its group (adding the group at
    // the end of the file). False, changing nothing, when the entry is not writable.
    bool Set(const std::string& group, const std::string& key, const std::string& value);

    std::string Text() const;
    // Replaces the file atomically, creating its folder; false when that failed.
    bool Save(const std::string& path) const;

private:
    struct Entry {
        size_t line;
        std::string value;
        bool immutable;
    };
    struct Found {
        bool groupExists = false;
        bool groupImmutable = false;
        size_t insertAt = 0;  // after the group's last entry
        std::optional<Entry> entry;
    };
    Found Find(const std::string& group, const std::string& key) const;

    std::vector<std::string> m_lines;
};

}  // namespace platform
