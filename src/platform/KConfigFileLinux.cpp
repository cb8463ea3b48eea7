/*
 * Edits a KDE configuration file as a list of raw lines, so that comments, order and unknown
 * entries survive a change. Load or Parse fills the list, and Find scans it afresh for every
 * lookup; the getters, IsWritable and Set all rest on that one scan and so agree on which entry
 * counts and what is locked. Set changes the lines in memory, and nothing reaches the disk until
 * Save writes them all to a temporary file and renames it.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "platform/KConfigFile.h"
#include "platform/RegularFile.h"

namespace platform {

namespace {

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    // The carriage return is dropped at the end, so a value from a file with CRLF line ends
    // compares equal to the plain text.
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// "[A][B][$i]" -> group "A][B" as KDE names nested groups in files, and the immutable mark.
bool ParseHeader(const std::string& line, std::string& group, bool& immutable) {
    const std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    std::string inner = t.substr(1, t.size() - 2);
    immutable = false;
    // The closing bracket of the whole header is already cut off, hence the mark without its last
    // "]". A lone "[$i]" leaves "$i", too short to match, and is returned as a group of that name,
    // which Find takes as the mark for the whole file.
    const std::string mark = "][$i";
    if (inner.size() >= mark.size() &&
        inner.compare(inner.size() - mark.size(), mark.size(), mark) == 0) {
        immutable = true;
        inner.resize(inner.size() - mark.size());
    }
    group = inner;
    return true;
}

// "Key=Value", "Key[$i]=Value"; keys with a locale ("Key[de]") are other entries.
bool ParseEntry(const std::string& line, std::string& key, std::string& value, bool& immutable) {
    // The first '=' splits the line, so a value may contain more of them: "A=b=c" gives key "A"
    // and value "b=c".
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    immutable = false;
    const std::string mark = "[$i]";
    if (key.size() > mark.size() && key.compare(key.size() - mark.size(), mark.size(), mark) == 0) {
        immutable = true;
        key.resize(key.size() - mark.size());
    }
    return !key.empty() && key.front() != '#';
}

bool IsComment(const std::string& line) {
    const std::string t = Trim(line);
    return t.empty() || t.front() == '#';
}

}  // namespace

KConfigFile KConfigFile::Load(const std::string& path) {
    const std::optional<std::string> text = ReadRegularFile(path);
    return text ? Parse(*text) : KConfigFile{};
}

KConfigFile KConfigFile::Parse(const std::string& text) {
    KConfigFile file;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // A final line break adds no empty line, so Text gives "a\n" back unchanged; a last line
        // without a break gains one there.
        file.m_lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return file;
}

// Goes through the whole file without stopping at a match, because a group may appear more than
// once and a later entry for the same key replaces an earlier one. The result holds line indexes,
// which are valid until m_lines changes.
KConfigFile::Found KConfigFile::Find(const std::string& group, const std::string& key) const {
    Found found;
    // Entries before the first header belong to the group "<default>"; "[$i]" there locks all.
    std::string current = "<default>";
    bool currentImmutable = false;
    bool fileImmutable = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const std::string& line = m_lines[i];
        std::string header;
        bool headerImmutable = false;
        if (ParseHeader(line, header, headerImmutable)) {
            if (header == "$i" && current == "<default>") {
                fileImmutable = true;
                continue;
            }
            current = header;
            currentImmutable = headerImmutable;
            if (current == group) {
                found.groupExists = true;
                // One immutable header locks the group for writing, even if the group appears
                // again without the mark.
                found.groupImmutable = found.groupImmutable || headerImmutable;
                found.insertAt = i + 1;
            }
            continue;
        }
        if (current != group || IsComment(line)) continue;
        std::string k, v;
        bool immutable = false;
        if (!ParseEntry(line, k, v, immutable)) continue;
        // Comments and blank lines do not move this position. With the header at index 0, an entry
        // at 1 and a blank line at 2, a new key goes in at 2, before the blank line that separates
        // the next group.
        found.insertAt = i + 1;
        if (k == key) found.entry = Entry{i, v, immutable || currentImmutable};
    }
    // Applied even when the group was not found, so a locked file also refuses new groups.
    found.groupImmutable = found.groupImmutable || fileImmutable;
    return found;
}

std::optional<std::string> KConfigFile::Get(const std::string& group,
                                            const std::string& key) const {
    const Found found = Find(group, key);
    if (!found.entry) return std::nullopt;
    return found.entry->value;
}

std::optional<bool> KConfigFile::GetBool(const std::string& group, const std::string& key) const {
    const auto text = Get(group, key);
    if (!text) return std::nullopt;
    std::string lower;
    // Lowers ASCII letters by hand, so the result does not depend on the locale.
    for (char c : *text) lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "true" || lower == "on" || lower == "yes" || lower == "1") return true;
    if (lower == "false" || lower == "off" || lower == "no" || lower == "0") return false;
    return std::nullopt;
}

std::optional<double> KConfigFile::GetDouble(const std::string& group,
                                             const std::string& key) const {
    const auto text = Get(group, key);
    if (!text || text->empty()) return std::nullopt;
    // Written with a '.' whatever the locale; strtod would follow LC_NUMERIC.
    double value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The number must fill the whole value: "0,5" stops at the comma and gives nothing rather than
    // 0.
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

std::optional<int> KConfigFile::GetInt(const std::string& group, const std::string& key) const {
    const auto text = Get(group, key);
    if (!text || text->empty()) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // Text such as "3.5" or a number beyond the range of int gives nothing, not a rounded or
    // clamped value.
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

bool KConfigFile::IsWritable(const std::string& group, const std::string& key) const {
    // Judges the marks in the file, not its access rights; an absent key in an unlocked group
    // counts as writable.
    const Found found = Find(group, key);
    return !found.groupImmutable && !(found.entry && found.entry->immutable);
}

bool KConfigFile::Set(const std::string& group, const std::string& key, const std::string& value) {
    const Found found = Find(group, key);
    if (found.groupImmutable || (found.entry && found.entry->immutable)) return false;
    const std::string line = key + "=" + value;
    if (found.entry) {
        // The whole line is rebuilt, and later duplicates need no care since Find already chose
        // the last one.
        m_lines[found.entry->line] = line;
    } else if (found.groupExists) {
        m_lines.insert(m_lines.begin() + std::ptrdiff_t(found.insertAt), line);
    } else {
        // A new group after a blank line, as KDE writes groups.
        while (!m_lines.empty() && Trim(m_lines.back()).empty()) m_lines.pop_back();
        // The loop above removed trailing blank lines, so exactly one separates the groups; an
        // empty file starts with the header itself.
        if (!m_lines.empty()) m_lines.push_back("");
        m_lines.push_back("[" + group + "]");
        m_lines.push_back(line);
    }
    return true;
}

std::string KConfigFile::Text() const {
    std::string text;
    for (const std::string& line : m_lines) text += line + "\n";
    return text;
}

bool KConfigFile::Save(const std::string& path) const {
    const size_t slash = path.rfind('/');
    // For "/a/b/c" this makes "/a" and then "/a/b", passing over those that exist. A bare file
    // name has no folder to create.
    if (slash != std::string::npos && slash > 0) {
        // Creates every missing folder on the way (the configuration folder may not exist yet).
        for (size_t at = path.find('/', 1); at != std::string::npos && at <= slash;
             at = path.find('/', at + 1))
            if (mkdir(path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // In the target's own folder, because rename cannot cross file systems. mkstemp fills in the X
    // characters in place.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    struct stat old {};
    // The replacement is a new file, so it takes over the old one's permission bits; without an
    // old file it is private to the user.
    fchmod(fd, stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : 0600);
    const std::string text = Text();
    size_t written = 0;
    while (written < text.size()) {
        // write may take less than it was given, so the loop goes on from where it stopped.
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += size_t(n);
    }
    // The data is forced to disk before the rename, so that a crash does not leave the final name
    // on an incomplete file.
    const bool complete = written == text.size() && fsync(fd) == 0;
    close(fd);
    if (!complete || rename(temp.c_str(), path.c_str()) != 0) {
        // The file at path is untouched on failure; just the temporary one has to go.
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
