#include "core/Folders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "core/GlobalVar.h"
#include "core/TextUtil.h"

std::string gExeDir;
std::string gUserDir;

namespace {

// False only for an empty list; entry is then left alone and the callers use their default path.
// count must not exceed kMaxListEntries, as the index is checked against count alone.
bool SelectedEntry(const std::array<ListEntry, kMaxListEntries>& list, int count, int index,
                   const ListEntry*& entry) {
    if (count <= 0) return false;
    // An index outside the list has been reported at start-up; the first entry stands in.
    entry = &list[(index >= 0 && index < count) ? index : 0];
    return true;
}

// Finds one path element in dir whatever its case.
std::string MatchElement(const std::string& dir, const std::string& element) {
    // The exact spelling wins, which saves the folder scan and settles the choice when several
    // names differ only in case.
    if (FileExists(dir + element)) return element;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return element;
    std::string found = element;
    while (dirent* e = readdir(d)) {
        if (EqualsNoCase(e->d_name, element)) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

}  // namespace

std::string GetSkinDir() {
    if (!gVar.szSkinDirOfRun.empty()) return gVar.szSkinDirOfRun;
    const ListEntry* skin = nullptr;
    if (SelectedEntry(gVar.aSkins, gVar.nSkinsCount, gVar.nSkinsIndex, skin))
        return FindFileNoCase(gExeDir, skin->folder) + "/";
    return FindFileNoCase(gExeDir, "skins") + "/";
}

void FixSkinDirForRun() {
    // Without the clearing, GetSkinDir would return the folder fixed earlier instead of working it
    // out from the current selection.
    gVar.szSkinDirOfRun.clear();
    gVar.szSkinDirOfRun = GetSkinDir();
}

std::string TextCataloguePath() {
    const ListEntry* lang = nullptr;
    if (SelectedEntry(gVar.aLang, gVar.nLangCount, gVar.nLangIndex, lang))
        return FindFileNoCase(gExeDir, "Text/" + lang->folder + "/text.xml");
    return FindFileNoCase(gExeDir, "text.xml");
}

// dir must be empty or end with '/', because the first element is appended to it directly.
std::string FindFileNoCase(const std::string& dir, const std::string& relative) {
    std::string path = dir;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        const std::string element = relative.substr(start, end - start);
        // Each element is looked up in the path resolved so far, so "Text/en" finds "text/EN" by
        // first matching "text" and then searching inside it. An unmatched element is kept as
        // given.
        if (!element.empty()) path += MatchElement(path, element);
        if (end < relative.size()) path += '/';
        start = end + 1;
    }
    return path;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return true;
    return false;
}

std::string UserDirLockPath() {
    return gUserDir + "vorlyn.lock";
}
