#include "core/FileRollback.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/AtomicFile.h"
#include "core/Log.h"

namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void FileRollback::Remember(const std::string& path) {
    if (std::ranges::any_of(m_files, [&](const Entry& e) { return e.path == path; })) return;
    Entry entry{path, false, std::nullopt};
    std::string bytes;
    if (ReadWholeFile(path, bytes))
        entry.old = std::move(bytes);
    else
        entry.missing = errno == ENOENT;
    // Folders of the path that are missing now are made by the change. Looked at from the
    // deepest up: the folders above one that exists exist too.
    for (size_t at = path.rfind('/'); at != std::string::npos && at > 0;
         at = path.rfind('/', at - 1)) {
        const std::string dir = path.substr(0, at);
        if (IsFolder(dir)) break;
        if (std::ranges::find(m_madeFolders, dir) == m_madeFolders.end())
            m_madeFolders.push_back(dir);
    }
    m_files.push_back(std::move(entry));
}

FileRollback::~FileRollback() {
    if (m_committed) return;
    for (auto e = m_files.rbegin(); e != m_files.rend(); ++e) {
        if (!e->old && !e->missing) continue;  // was not readable: never touched by undo
        const bool undone = e->old ? WriteFileAtomically(e->path, *e->old)
                                   : (unlink(e->path.c_str()) == 0 || errno == ENOENT);
        if (!undone) DebugLog("Undo write of %s err=%d", e->path.c_str(), errno);
    }
    // Deepest first; a folder that still holds something stays.
    std::ranges::sort(m_madeFolders, [](const std::string& a, const std::string& b) {
        return a.size() > b.size();
    });
    for (const std::string& dir : m_madeFolders) rmdir(dir.c_str());
}
