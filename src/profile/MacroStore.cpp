/*
 * Holds the macros of both kinds twice over: a flat list of records, and a folder tree whose
 * leaves carry a file name and the identifier that leads to the record. Loading walks the macro
 * folders and adds a record and a leaf under the same identifier. File paths are not stored but
 * rebuilt from the node names up to the root, so a node's name must match its file or folder on
 * disk. Edits set changed bits in the record; Flush writes the file while they are set and clears
 * them once the write has succeeded. Rename and Delete change the disk first and the node
 * afterwards.
 */
#include "profile/MacroStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/AtomicFile.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "core/TextUtil.h"
#include "profile/MacroFiles.h"
#include "profile/ProfileId.h"
#include "profile/SafeNames.h"
#include "text/Catalogue.h"

namespace fs = std::filesystem;

namespace {

unsigned ItemTag(const void* item) {
    // Cuts the address to an unsigned int so that it fits the %x of the log line; it serves as a
    // label only.
    return unsigned(reinterpret_cast<uintptr_t>(item));
}

bool HasExtension(const std::string& name, const char* ext) {
    const size_t n = std::strlen(ext);
    // The name must be longer than the extension: "Run.MCF" matches ".mcf", a file called just
    // ".mcf" does not.
    return name.size() > n && EqualsNoCase(std::string_view(name).substr(name.size() - n), ext);
}

// Removes a file (a link itself, never its target); one that is already gone counts as
// removed.
bool RemoveFile(const std::string& path, const UserDialogs& ui) {
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    const int err = errno;
    DebugLog("DeleteFile %s, err=%d", path.c_str(), err);
    ui.Show(Format("Delete File failed, err = %d.", err));
    return false;
}

// Empties a folder recursively and removes it; symbolic links are removed, not followed.
bool RemoveFolder(const std::string& dir, const UserDialogs& ui) {
    std::error_code ec;
    // The entries are collected before anything is deleted, because it is unspecified whether a
    // directory iterator notices changes made while it runs.
    std::vector<fs::directory_entry> entries;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        entries.push_back(*it);
    // A folder that is already missing passes here with no entries, and rmdir below then counts
    // its ENOENT as success.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        ui.Show(Format("Remove Directory failed, err = %d.", ec.value()));
        return false;
    }
    for (const auto& e : entries) {
        const std::string path = e.path().string();
        // is_directory follows links, so the link test must come first; otherwise a link to a
        // folder would have its target emptied.
        const bool isDir = !e.is_symlink(ec) && e.is_directory(ec);
        // The first failure ends the whole removal; what was deleted before it stays deleted.
        if (!(isDir ? RemoveFolder(path, ui) : RemoveFile(path, ui))) return false;
    }
    if (rmdir(dir.c_str()) == 0 || errno == ENOENT) return true;
    const int err = errno;
    DebugLog("RemoveDirectory %s, err=%d", dir.c_str(), err);
    ui.Show(Format("Remove Directory failed, err = %d.", err));
    return false;
}

std::string WithoutSlash(const std::string& dir) {
    return !dir.empty() && dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir;
}

}  // namespace

// Each record has its own allocation, so the returned pointer stays valid while the list grows,
// until Remove or Clear destroys the record.
MacroRecord* MacroList::Add(const MacroRecord& record) {
    m_items.push_back(std::make_unique<MacroRecord>(record));
    return m_items.back().get();
}

// Compares addresses, not contents: an equal copy elsewhere removes nothing. The caller's pointer
// dangles afterwards.
void MacroList::Remove(const MacroRecord* record) {
    std::erase_if(m_items, [&](const auto& r) { return r.get() == record; });
}

// With duplicate identifiers the record added first wins.
MacroRecord* MacroList::Find(uint32_t id) const {
    for (const auto& r : m_items)
        if (r->Id() == id) return r.get();
    return nullptr;
}

// Gives the lowest number from 1 to 10 that no record in this list uses, or -1 when all ten are
// taken. With 1, 2 and 4 in use the result is 3.
int MacroList::FirstFreeBuffer() const {
    for (int n = 1; n <= 10; ++n) {
        const bool used = std::any_of(m_items.begin(), m_items.end(),
                                      [&](const auto& r) { return r->Buffer() == n; });
        if (!used) return n;
    }
    return -1;
}

MacroNode* MacroNode::AddChild(std::string childName, bool isFolder, uint32_t id) {
    auto node = std::make_unique<MacroNode>();
    node->name = std::move(childName);
    node->folder = isFolder;
    node->macroId = id;
    // The parent link is what TreeItem_To_FilePath climbs, so nodes should be added through this
    // method.
    node->parent = this;
    children.push_back(std::move(node));
    return children.back().get();
}

// Destroys the child with everything below it; pointers into that subtree dangle afterwards.
void MacroNode::RemoveChild(const MacroNode* child) {
    std::erase_if(children, [&](const auto& c) { return c.get() == child; });
}

// Looks at direct children only and ignores case. Folders and macros share one set of names, so a
// folder "fire" blocks a macro "Fire" beside it.
MacroNode* MacroNode::FindChild(std::string_view childName) const {
    for (const auto& c : children)
        if (EqualsNoCase(c->name, childName)) return c.get();
    return nullptr;
}

// Searches depth first. Folders are entered but their own macroId is not compared, so the value
// they carry there does not matter.
MacroNode* MacroNode::FindMacro(uint32_t id) {
    for (const auto& c : children) {
        if (!c->folder && c->macroId == id) return c.get();
        if (c->folder)
            if (MacroNode* found = c->FindMacro(id)) return found;
    }
    return nullptr;
}

// The callback must not add or remove nodes, as the loops are running over the child vectors.
// Changing the record list is fine.
void MacroNode::ForEachMacro(const std::function<void(MacroNode&)>& fn) {
    for (const auto& c : children) {
        if (c->folder)
            c->ForEachMacro(fn);
        else
            fn(*c);
    }
}

CMacroStore::CMacroStore(MacroKey key) : m_key(key) {
    // Marking the roots as folders makes Flush refuse them, instead of looking up a record for
    // them.
    m_ordinaryTree.folder = true;
    m_recoilTree.folder = true;
}

std::string CMacroStore::RootDir(MacroKind kind) {
    // The closing '/' is needed: callers append file names directly.
    return gUserDir + (kind == MacroKind::Ordinary ? "Mac/" : "BMac/");
}

std::string CMacroStore::OrgMacDir() {
    return gUserDir + "OrgMac/";
}

bool CMacroStore::AcceptsMouseEvents(MacroKind kind, const MacroRecord& r) const {
    // Only ordinary macros are held to the mouse event mask in gVar; recoil macros pass whatever
    // they contain.
    return kind != MacroKind::Ordinary || !r.HasForbiddenMouseEvent(uint32_t(gVar.nMacroHasMsKey));
}

// Returns false when a folder cannot be listed, which ends the walk in the folders above as well;
// records added until then stay. A file that cannot be used is merely skipped.
bool CMacroStore::LoadFolder(MacroKind kind, const std::string& dir, MacroNode* treeFolder,
                             const MacroLoadOptions& options, size_t depth) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        entries.push_back(*it);
    if (ec) {
        if (ec != std::errc::no_such_file_or_directory)
            DebugLog("LoadMacroFolder: %s, err=%d", dir.c_str(), ec.value());
        return false;
    }
    // Directory iteration has no defined order. Sorting makes the order of the list and the tree
    // the same at each load.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.path().filename() < b.path().filename();
    });
    // A null tree is handed down through the recursion: records still reach the list, but no nodes
    // are made.
    MacroNode* tree = options.fillTree ? treeFolder : nullptr;
    for (const auto& e : entries) {
        const std::string name = e.path().filename().string();
        const std::string path = dir + name;
        if (e.is_directory(ec)) {
            // Links are not followed: a link to a parent folder would never end.
            if (!options.recurse || name[0] == '.' || name[0] == '$' || e.is_symlink(ec) ||
                depth + 1 >= kMaxDepth)
                continue;
            MacroNode* sub = tree ? tree->AddChild(name, true) : nullptr;
            // A folder's icon lies inside it and bears its name: "Guns" uses Guns/Guns.png.
            // RenameFolder has to keep the two in step.
            const std::string icon = path + "/" + name + ".png";
            if (sub && FileExists(icon)) sub->iconPath = icon;
            if (!LoadFolder(kind, path + "/", sub, options, depth + 1)) return false;
            continue;
        }
        if (!HasExtension(name, MacroExtension(kind)) || !e.is_regular_file(ec)) continue;
        // Cuts the four characters of the extension: "Run.mcf" gives "Run".
        const std::string stem = name.substr(0, name.size() - 4);
        // Plain records are accepted here for both kinds, whereas ImportMacro takes them for
        // recoil macros only.
        const auto stored = ReadMacroFile(path, m_key, true);
        if (!stored || !AcceptsMouseEvents(kind, stored->record)) continue;
        MacroRecord r = stored->record;
        // The new identifier must be set before the record enters the list and the tree, since
        // both take it from r. The changed bit lets the next flush store it.
        if (options.newIds) {
            r.SetId(NewProfileId());
            r.MarkChanged(MacroRecord::kSettingsChanged);
        }
        // The file name wins over the name in the record, as the tree and the paths go by the
        // file. A difference in case alone leaves the record's name as it is.
        if (options.namesFromFiles && !EqualsNoCase(r.Name(), stem)) r.SetName(stem);
        if (options.addToList) List(kind).Add(r);
        if (tree) tree->AddChild(stem, false, r.Id());
    }
    return true;
}

// Clear destroys all records and nodes, so pointers kept from before the call are invalid.
void CMacroStore::LoadAll() {
    Clear();
    MacroLoadOptions org;
    // Macros from OrgMac get a record but no node. FlushAll goes by the tree and therefore does
    // not write them.
    org.fillTree = false;
    LoadFolder(MacroKind::Ordinary, OrgMacDir(), nullptr, org);
    LoadFolder(MacroKind::Recoil, OrgMacDir(), nullptr, org);
    MacroLoadOptions user;
    user.recurse = gVar.nMacroDir != 0;
    for (MacroKind kind : {MacroKind::Ordinary, MacroKind::Recoil})
        LoadFolder(kind, RootDir(kind), &Tree(kind), user);
}

void CMacroStore::Clear() {
    m_ordinary.Clear();
    m_recoil.Clear();
    m_ordinaryTree.children.clear();
    m_recoilTree.children.clear();
}

// Collects the names from the item up to the root and joins them in reverse: macro "Fire" in
// folder "Guns" gives Mac/Guns/Fire.mcf below gUserDir, and the folder itself Mac/Guns/ with its
// slash. The result is empty for a null item, for one outside this kind's tree and for more than
// kMaxDepth names.
std::string CMacroStore::TreeItem_To_FilePath(MacroKind kind, const MacroNode* item) const {
    const MacroNode& root = kind == MacroKind::Ordinary ? m_ordinaryTree : m_recoilTree;
    if (!item || item == &root) return item ? RootDir(kind) : "";
    std::vector<const std::string*> names;
    const MacroNode* n = item;
    for (; n && n != &root; n = n->parent) {
        if (names.size() == kMaxDepth) return "";
        names.push_back(&n->name);
    }
    // The climb ended at a null parent without meeting this root, so the item belongs to the other
    // kind or to no tree.
    if (n != &root) return "";
    std::string path = RootDir(kind);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        path += **it;
        if (it + 1 != names.rend()) path += '/';
    }
    return path + (item->folder ? "/" : MacroExtension(kind));
}

// Reports only a failed write to the user. A missing record or path also returns false, but leaves
// the text empty and is just logged.
bool CMacroStore::Flush(MacroKind kind, const MacroNode* item) {
    std::string failure;
    const bool written = Flush(kind, item, failure);
    if (!failure.empty()) ReportError(failure);
    return written;
}

bool CMacroStore::Flush(MacroKind kind, const MacroNode* item, std::string& failure) {
    const bool ordinary = kind == MacroKind::Ordinary;
    const char* fn = ordinary ? "Flush_Dirty_Macro" : "Flush_Dirty_Macro_MCB";
    // A null item, a folder and an identifier without a record all end as null here and share one
    // error path.
    MacroRecord* r = item && !item->folder ? List(kind).Find(item->macroId) : nullptr;
    if (!r) {
        DebugLog("%s: pItem=0x%0x(%s) error", fn, ItemTag(item), item ? item->name.c_str() : "");
        return false;
    }
    // An unchanged record counts as written, without touching the disk.
    if (!r->IsDirty()) return true;
    const std::string path = TreeItem_To_FilePath(kind, item);
    if (path.empty()) {
        DebugLog(ordinary ? "Flush_Dirty_Macro: TreeItem_To_FilePath failed"
                          : "Flush_Dirty_Macro_MCB: TreeItem_To_FilePath_MCB_MCB failed");
        return false;
    }
    if (!MyCreateFile(path, EncipherMacro(*r, m_key))) {
        // The changed bits stay set, so the next flush tries again.
        const int err = errno;
        DebugLog("%s: WriteFile err=0x%x, %s", fn, err, path.c_str());
        failure =
            Format("The macro could not be saved to %s: %s", path.c_str(), std::strerror(err));
        return false;
    }
    r->ClearChanged();
    return true;
}

void CMacroStore::FlushAll(MacroKind kind) {
    // A failed write does not stop the loop; each one is reported on its own.
    Tree(kind).ForEachMacro([&](MacroNode& item) { Flush(kind, &item); });
}

// Does not look for duplicates, and Flush replaces an existing file of that name, so the caller
// checks first. The name becomes the file name and must be fit for one. If the write fails the
// macro stays in list and tree with its changed bits set, which ImportMacro uses to detect the
// failure.
MacroNode* CMacroStore::AddMacro(MacroKind kind, MacroNode* folder, const MacroRecord& record) {
    MacroNode* target = folder ? folder : &Tree(kind);
    MacroRecord* r = List(kind).Add(record);
    r->MarkChanged(MacroRecord::kChangedBits);
    MacroNode* item = target->AddChild(r->Name(), false, r->Id());
    Flush(kind, item);
    return item;
}

MacroNode* CMacroStore::NewFolder(MacroKind kind, MacroNode* parent, std::string_view typedName,
                                  const UserDialogs& ui) {
    MacroNode* target = parent ? parent : &Tree(kind);
    std::string name;
    const TypedName check = CheckTypedName(typedName, name);
    if (check == TypedName::Empty) return nullptr;
    if (check == TypedName::Invalid) {
        ui.Show("Invalid name.");
        return nullptr;
    }
    if (target->FindChild(name)) {
        ui.Show(CatalogueText("tc_macro_msg8"));
        return nullptr;
    }
    // The node comes first because the path is worked out from it; when the folder cannot be made,
    // the node is taken back.
    MacroNode* item = target->AddChild(name, true);
    const std::string dir = TreeItem_To_FilePath(kind, item);
    // The path of a folder ends in '/', so MakeSureFolderExist makes the new folder itself and not
    // just its parents.
    if (dir.empty() || !MakeSureFolderExist(dir)) {
        target->RemoveChild(item);
        ui.Show("Get file path failed.");
        return nullptr;
    }
    return item;
}

MacroNode* CMacroStore::ImportMacro(MacroKind kind, const std::string& file, MacroNode* folder,
                                    const UserDialogs& ui) {
    MacroNode* target = folder ? folder : &Tree(kind);
    // The file's title names the macro and its new file; it is made safe as a file name.
    const std::string name = MakeSafeFileName(FileTitle(file), MacroRecord::kMaxNameChars + 1);
    const std::string dir = TreeItem_To_FilePath(kind, target);
    // The disk is asked as well as the tree, because a file that loading skipped has no node, and
    // writing would replace it.
    if (target->FindChild(name) ||
        (!dir.empty() && FileExists(dir + name + MacroExtension(kind)))) {
        ui.Show(CatalogueText("tc_macro_msg8"));
        return nullptr;
    }
    // Only a regular file is read (a FIFO would never end), and no more than a record.
    std::vector<uint8_t> bytes;
    uint64_t size = 0;
    if (!ReadFileStart(file, MacroRecord::kSize, bytes, size)) {
        ui.Show(Format("Open macro file failed. error=0x%x", errno));
        return nullptr;
    }
    // Too few bytes is no system error, hence the 0 in the message.
    if (bytes.size() != MacroRecord::kSize) {
        ui.Show(Format("Read macro file failed. error=0x%x", 0));
        return nullptr;
    }
    // A file of 1481 bytes also fills the buffer; only its size shows that it is no macro file.
    const bool longer = size > MacroRecord::kSize;
    const auto stored = ReadStoredMacroBytes(bytes, m_key, kind == MacroKind::Recoil);
    if (longer || !stored) {
        ui.Show("This is not a valid macro file.");
        return nullptr;
    }
    if (!AcceptsMouseEvents(kind, stored->record)) {
        ui.Show("This macro contains unsupported key.");
        return nullptr;
    }
    MacroRecord r = stored->record;
    r.SetName(name);
    // A fresh identifier keeps the record apart from the one the file came from, so importing a
    // file twice gives two separate macros.
    r.SetId(NewProfileId());
    MacroNode* item = AddMacro(kind, target, r);
    // A macro whose file could not be written (reported) would be gone at the next start.
    if (const MacroRecord* added = List(kind).Find(item->macroId); added && added->IsDirty()) {
        // Both the record and the node are destroyed here, so neither pointer may be used beyond
        // this block.
        List(kind).Remove(added);
        target->RemoveChild(item);
        return nullptr;
    }
    return item;
}

std::vector<MacroNode*> CMacroStore::ImportFiles(MacroKind kind, const std::string& dir,
                                                 MacroNode* folder, const UserDialogs& ui) {
    std::error_code ec;
    // The paths are gathered before the first import, since importing writes files and could
    // change the folder being listed.
    std::vector<std::string> files;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (HasExtension(name, MacroExtension(kind)) && it->is_regular_file(ec))
            files.push_back(it->path().string());
    }
    if (ec) DebugLog("ImportFiles: %s, err=%d", dir.c_str(), ec.value());
    std::sort(files.begin(), files.end());
    std::vector<MacroNode*> added;
    // A file that fails shows its own message and the rest go on; the result holds only the macros
    // that were added.
    for (const std::string& file : files)
        if (MacroNode* item = ImportMacro(kind, file, folder, ui)) added.push_back(item);
    return added;
}

bool CMacroStore::ExportMacro(MacroKind kind, const MacroNode& item, const std::string& path,
                              const UserDialogs& ui) {
    if (item.folder) return false;
    const MacroRecord* r = List(kind).Find(item.macroId);
    if (!r) {
        ui.Show("Get file path failed.");
        return false;
    }
    bool written = false;
    if (kind == MacroKind::Ordinary) {
        // The stored file is copied as it is (enciphered); pending edits are saved first.
        Flush(kind, &item);
        std::string bytes;
        written = ReadWholeFile(TreeItem_To_FilePath(kind, &item), bytes) &&
                  WriteFileAtomically(path, bytes);
        if (!written) DebugLog("ExportMacro: copy file err=0x%x", errno);
    } else {
        // Works on a copy, so the exported file gets its own identifier while the macro in the
        // store keeps its own.
        MacroRecord copy = *r;
        copy.SetId(NewProfileId());
        written = save_macro_to_file_mcb(path, copy, m_key);
    }
    if (!written) ui.Show(Format("Export failed: %s", std::strerror(errno)));
    return written;
}

bool CMacroStore::Rename(MacroKind kind, MacroNode& item, std::string_view typedName,
                         const UserDialogs& ui) {
    std::string name;
    const TypedName check = CheckTypedName(typedName, name);
    if (check == TypedName::Empty) return false;
    if (check == TypedName::Invalid) {
        ui.Show("Invalid name.");
        return false;
    }
    // The name is cut before the comparison, so that two long names differing only beyond the cut
    // are seen as the same.
    name = CutToBuffer(name, MacroRecord::kMaxNameChars + 1);
    const MacroNode* same = item.parent ? item.parent->FindChild(name) : nullptr;
    // Finding the item itself is allowed: it lets "fire" become "Fire", which FindChild treats as
    // equal.
    if (same && same != &item) {
        ui.Show(CatalogueText("tc_macro_msg8"));
        return false;
    }
    if (item.folder) return RenameFolder(kind, item, name, ui);
    const std::string oldPath = TreeItem_To_FilePath(kind, &item);
    const std::string dir = TreeItem_To_FilePath(kind, item.parent);
    MacroRecord* r = List(kind).Find(item.macroId);
    if (oldPath.empty() || dir.empty() || !r) {
        ui.Show("Rename failed.");
        return false;
    }
    const std::string newPath = dir + name + MacroExtension(kind);
    // std::rename replaces an existing target on POSIX systems without a word, so the check has to
    // come before it.
    if (newPath != oldPath && FileExists(newPath)) {
        ui.Show(CatalogueText("tc_macro_msg8"));
        return false;
    }
    r->SetName(name);
    r->MarkChanged(MacroRecord::kSettingsChanged);
    // The node still has its old name, so this writes the record with its new name into the old
    // file, which is then moved. Setting item.name earlier would make Flush create a second file
    // and leave the old one behind.
    Flush(kind, &item);
    if (newPath != oldPath && std::rename(oldPath.c_str(), newPath.c_str()) != 0) {
        ui.Show(Format("Rename failed. err=0x%x", errno));
        return false;
    }
    item.name = name;
    return true;
}

// Only this node's name changes: the file paths of the macros below are built from it when asked
// for.
bool CMacroStore::RenameFolder(MacroKind kind, MacroNode& item, const std::string& name,
                               const UserDialogs& ui) {
    const std::string oldDir = TreeItem_To_FilePath(kind, &item);
    const std::string parentDir = TreeItem_To_FilePath(kind, item.parent);
    if (oldDir.empty() || parentDir.empty() || !item.parent) {
        ui.Show("Rename failed.");
        return false;
    }
    const std::string newDir = parentDir + name + "/";
    if (newDir != oldDir && FileExists(WithoutSlash(newDir))) {
        ui.Show(CatalogueText("tc_macro_msg8"));
        return false;
    }
    // The icon is renamed inside the old folder before the folder moves: Guns/Guns.png becomes
    // Guns/Rifles.png, then Guns becomes Rifles.
    const std::string oldIcon = oldDir + item.name + ".png";
    if (FileExists(oldIcon)) std::rename(oldIcon.c_str(), (oldDir + name + ".png").c_str());
    if (std::rename(WithoutSlash(oldDir).c_str(), WithoutSlash(newDir).c_str()) != 0) {
        ui.Show(Format("Rename failed. err=0x%x", errno));
        return false;
    }
    item.name = name;
    // Asks the disk which icon is there now, as the result of the icon's rename is not checked.
    const std::string icon = newDir + name + ".png";
    item.iconPath = FileExists(icon) ? icon : "";
    return true;
}

// Needs the nodes to find the identifiers, so it must run before they are removed from the tree.
void CMacroStore::ForgetRecords(MacroKind kind, MacroNode& item) {
    auto forget = [&](MacroNode& macro) {
        if (const MacroRecord* r = List(kind).Find(macro.macroId)) List(kind).Remove(r);
    };
    if (item.folder)
        item.ForEachMacro(forget);
    else
        forget(item);
}

bool CMacroStore::Delete(MacroKind kind, MacroNode& item, const UserDialogs& ui) {
    // An item without a parent, such as a root, gets an empty path and is refused, which protects
    // the macro folder as a whole.
    const std::string path = item.parent ? TreeItem_To_FilePath(kind, &item) : "";
    if (path.empty()) {
        ui.Show("Get file path failed.");
        return false;
    }
    const bool removed = item.folder ? RemoveFolder(WithoutSlash(path), ui) : RemoveFile(path, ui);
    // When the removal fails, the records and the node stay.
    if (!removed) return false;
    ForgetRecords(kind, item);
    // Destroys item itself; the reference must not be used after this, by the caller either.
    item.parent->RemoveChild(&item);
    return true;
}

// Follows names without extension, ignoring case: "Guns/Fire" steps to Guns, then to Fire, and
// "Guns/" gives the folder. A name that is not found ends the loop with null.
MacroNode* CMacroStore::FindItem(MacroKind kind, std::string_view path) {
    MacroNode* node = &Tree(kind);
    while (node && !path.empty()) {
        const size_t slash = path.find('/');
        node = node->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? "" : path.substr(slash + 1);
    }
    // An empty path leaves the node at the root, which is reported as nothing found.
    return node == &Tree(kind) ? nullptr : node;
}
