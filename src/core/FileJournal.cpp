#include "core/FileJournal.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "core/AtomicFile.h"
#include "core/Log.h"

namespace {

std::string Staged(const std::string& target) {
    return target + FileJournal::kStagedSuffix;
}

// The temporary of WriteFileAtomically: "<name>.XXXXXX", six letters or digits.
bool IsWriteTemporary(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.size() - dot != 7) return false;
    return std::all_of(name.begin() + std::ptrdiff_t(dot) + 1, name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// The files of the folder the program writes whose temporaries are cleaned.
bool IsKnownFile(const std::string& name) {
    for (const char* known : {"pro.dct", "curid.dct", "keycfg.kyg", "lang.ini"})
        if (name == known) return true;
    return false;
}

// True when `target` names an entry of `folder` (ending in '/') or of a folder below it, as
// the staging wrote them: the folder's own path, then names without "." or ".." (and no NUL). An
// intent naming anything else (a damaged file, or one written in a folder that has since moved)
// must not change files outside the folder.
bool IsBelowFolder(const std::string& folder, const std::string& target) {
    if (folder.empty() || !target.starts_with(folder) || target.size() == folder.size())
        return false;
    // A NUL ends the path the system sees: the rename would act on a shorter name.
    if (target.find('\0') != std::string::npos) return false;
    std::string_view rest = std::string_view(target).substr(folder.size());
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        if (name == "." || name == "..") return false;
        if (slash == std::string_view::npos) return true;
        rest.remove_prefix(slash + 1);
    }
    return false;  // ends with '/': a folder, never a staged target
}

bool IsStaged(const std::string& name) {
    const std::string suffix = FileJournal::kStagedSuffix;
    return name.size() > suffix.size() && name.ends_with(suffix);
}

bool IsMacroFile(const std::string& name) {
    return name.size() > 4 && (name.ends_with(".mcf") || name.ends_with(".mcb"));
}

// What a kill leaves in `dir`: a staged file, or the interrupted write of a staged file, of one
// of the folder's own files (in the folder itself) or of a macro (in a macro folder).
bool IsLeftover(const std::string& name, bool inRoot) {
    if (IsStaged(name)) return true;
    if (!IsWriteTemporary(name)) return false;
    const std::string written = name.substr(0, name.size() - 7);
    return IsStaged(written) || (inRoot ? IsKnownFile(written) : IsMacroFile(written));
}

struct Entry {
    std::string name;
    bool mayBeFolder = false;  // a folder, a link (perhaps to one) or of a kind not told
};

// The entries of a folder but "." and "..".
std::vector<Entry> Entries(const std::string& folder) {
    std::vector<Entry> entries;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string_view name = e->d_name;
            if (name == "." || name == "..") continue;
            const bool mayBeFolder =
                e->d_type == DT_DIR || e->d_type == DT_LNK || e->d_type == DT_UNKNOWN;
            entries.push_back({std::string(name), mayBeFolder});
        }
        closedir(d);
    }
    return entries;
}

}  // namespace

FileJournal::~FileJournal() {
    if (m_committed) return;
    for (const std::string& target : m_targets) unlink(Staged(target).c_str());
}

bool FileJournal::Stage(const std::string& target, std::span<const uint8_t> bytes) {
    return Stage(target, std::span<const std::span<const uint8_t>>(&bytes, 1));
}

bool FileJournal::Stage(const std::string& target,
                        std::span<const std::span<const uint8_t>> pieces) {
    // Something else than a file in the target's place (a folder) would stop the renames
    // half-way: refused before anything is written.
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (!WriteFileAtomically(Staged(target), pieces)) return false;
    if (std::find(m_targets.begin(), m_targets.end(), target) == m_targets.end())
        m_targets.push_back(target);
    return true;
}

bool FileJournal::Commit() {
    std::string intent;
    for (const std::string& target : m_targets) intent += target + "\n";
    const std::string intentPath = m_folder + kIntentName;
    if (!WriteFileAtomically(intentPath, intent)) return false;
    m_committed = true;  // from here on the change happens, now or at the next start
    bool renamed = true;
    for (const std::string& target : m_targets)
        if (std::rename(Staged(target).c_str(), target.c_str()) != 0) {
            DebugLog("Journal: rename %s err=%d", target.c_str(), errno);
            renamed = false;
        }
    if (renamed) unlink(intentPath.c_str());
    return renamed;
}

int RecoverFolder(const std::string& folder) {
    int done = 0;
    const std::string intentPath = folder + FileJournal::kIntentName;
    std::string intent;
    std::vector<std::string> targets;
    if (ReadWholeFile(intentPath, intent)) {
        std::istringstream lines(intent);
        for (std::string target; std::getline(lines, target);)
            if (!target.empty()) targets.push_back(target);
        for (const std::string& target : targets) {
            if (!IsBelowFolder(folder, target)) {
                DebugLog("Journal: %s is not in %s, left alone", target.c_str(), folder.c_str());
                continue;
            }
            if (std::rename(Staged(target).c_str(), target.c_str()) == 0) {
                DebugLog("Journal: finished %s", target.c_str());
                ++done;
            }
        }
        unlink(intentPath.c_str());
    }
    // Staged files of a change that never wrote its intent, and interrupted writes, below the
    // folder and its macro folders (one level of profile folders). Each folder is listed once;
    // only entries that may be folders are looked into, not every macro file.
    const auto clean = [&](const std::string& dir, const std::vector<Entry>& entries) {
        for (const Entry& e : entries)
            if (IsLeftover(e.name, dir == folder) && unlink((dir + e.name).c_str()) == 0) {
                DebugLog("Journal: removed %s%s", dir.c_str(), e.name.c_str());
                ++done;
            }
    };
    clean(folder, Entries(folder));
    for (const char* macros : {"Mac/", "BMac/", "OrgMac/"}) {
        const std::string top = folder + macros;
        const std::vector<Entry> entries = Entries(top);
        clean(top, entries);
        for (const Entry& e : entries)
            if (e.mayBeFolder) clean(top + e.name + "/", Entries(top + e.name + "/"));
    }
    return done;
}
