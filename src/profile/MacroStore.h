#pragma once
// The macro store: the two macro lists (ordinary ".mcf" macros of class 5, recoil ".mcb"
// macros of class 12) and the folders they live in, gUserDir + "Mac", "BMac" and "OrgMac".
// Each list is mirrored by a tree of folders and macro items that the pages show; a macro's
// file is its tree position's folder path plus its item name and extension.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "profile/MacroCipher.h"
#include "profile/MacroRecord.h"
#include "profile/UserDialogs.h"

enum class MacroKind { Ordinary, Recoil };

// Button function class of a macro kind (5 ordinary, 12 recoil) and file extension.
constexpr uint8_t MacroClass(MacroKind kind) {
    return kind == MacroKind::Ordinary ? 5 : 12;
}
constexpr const char* MacroExtension(MacroKind kind) {
    return kind == MacroKind::Ordinary ? ".mcf" : ".mcb";
}

class MacroList {
public:
    MacroRecord* Add(const MacroRecord& record);
    void Remove(const MacroRecord* record);
    // The first record with the identifier, or null.
    MacroRecord* Find(uint32_t id) const;
    // The smallest buffer number 1..10 no macro holds, or -1.
    int FirstFreeBuffer() const;
    size_t Count() const { return m_items.size(); }
    MacroRecord* At(size_t i) const { return i < m_items.size() ? m_items[i].get() : nullptr; }
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<MacroRecord>> m_items;
};

// A folder or macro item of a macro tree. A macro item's name is its file name without
// extension; the record it stands for is found by identifier.
struct MacroNode {
    std::string name;
    bool folder = false;
    uint32_t macroId = 0;
    std::string iconPath;  // folders: the picture named after the folder, when there is one
    MacroNode* parent = nullptr;
    std::vector<std::unique_ptr<MacroNode>> children;

    MacroNode* AddChild(std::string childName, bool isFolder, uint32_t id = 0);
    void RemoveChild(const MacroNode* child);
    // The child of that name (without regard to case), or null.
    MacroNode* FindChild(std::string_view childName) const;
    // The macro item for the identifier anywhere below, or null.
    MacroNode* FindMacro(uint32_t id);
    void ForEachMacro(const std::function<void(MacroNode&)>& fn);
};

struct MacroLoadOptions {
    bool addToList = true;
    bool fillTree = true;
    bool recurse = false;         // sub-folders (MacroDir)
    bool newIds = false;          // new identifiers, written back at the next flush
    bool namesFromFiles = false;  // the record's name follows its file name
};

class CMacroStore {
public:
    static constexpr size_t kMaxDepth = 20;

    explicit CMacroStore(MacroKey key = CurrentMacroKey());

    MacroList& List(MacroKind kind) { return kind == MacroKind::Ordinary ? m_ordinary : m_recoil; }
    const MacroList& List(MacroKind kind) const {
        return kind == MacroKind::Ordinary ? m_ordinary : m_recoil;
    }
    // The root folder item of a kind's tree (its children are the top level).
    MacroNode& Tree(MacroKind kind) {
        return kind == MacroKind::Ordinary ? m_ordinaryTree : m_recoilTree;
    }
    const MacroKey& Key() const { return m_key; }

    // gUserDir + "Mac/", "BMac/" and "OrgMac/".
    static std::string RootDir(MacroKind kind);
    static std::string OrgMacDir();

    // Loads the macro files of one folder into the list and below the tree folder. Invalid
    // files are skipped; ordinary macros with mouse events MacroHasMsKey does not allow are
    // skipped. False when a folder could not be read (the load stops there).
    bool LoadFolder(MacroKind kind, const std::string& dir, MacroNode* treeFolder,
                    const MacroLoadOptions& options, size_t depth = 0);
    // Start-up: "OrgMac" (both kinds, top level, lists only), then "Mac" and "BMac" with their
    // trees, into sub-folders when MacroDir is set.
    void LoadAll();
    void Clear();

    // Path of a macro item (folder path, name, extension) or of a folder item (ending in '/');
    // empty beyond 20 levels or for an item of no tree.
    std::string TreeItem_To_FilePath(MacroKind kind, const MacroNode* item) const;

    // Writes the macro of the item when one of its changed bits is set.
    bool Flush_Dirty_Macro(const MacroNode* item) { return Flush(MacroKind::Ordinary, item); }
    bool Flush_Dirty_Macro_MCB(const MacroNode* item) { return Flush(MacroKind::Recoil, item); }
    bool Flush(MacroKind kind, const MacroNode* item);
    // The same without telling the user: the text of a failed write goes to `failure`, for a
    // caller that shows it later (one that holds the profile lock must not open a dialog).
    bool Flush(MacroKind kind, const MacroNode* item, std::string& failure);
    // Flushes every macro of the kind's tree.
    void FlushAll(MacroKind kind);

    // Adds a record as a new macro item in the folder (the top level when null) and writes it.
    MacroNode* AddMacro(MacroKind kind, MacroNode* folder, const MacroRecord& record);
    // Makes a new, empty folder item (refusing a name in use with tc_macro_msg8).
    MacroNode* NewFolder(MacroKind kind, MacroNode* parent, std::string_view typedName,
                         const UserDialogs& ui);

    // Imports a macro file into the folder (the top level when null): the file's title is the
    // name, the macro gets a new identifier. Messages on refusal, and when its file could not
    // be written (the macro is not added then); null then.
    MacroNode* ImportMacro(MacroKind kind, const std::string& file, MacroNode* folder,
                           const UserDialogs& ui);
    // Imports every macro file at the top of a folder on disk into the folder item (the top
    // level when null), each as ImportMacro does; returns the items made.
    std::vector<MacroNode*> ImportFiles(MacroKind kind, const std::string& dir, MacroNode* folder,
                                        const UserDialogs& ui);
    // Exports a macro to the path (replacing it): ordinary macros as their stored file,
    // recoil macros as a copy with a new identifier.
    bool ExportMacro(MacroKind kind, const MacroNode& item, const std::string& path,
                     const UserDialogs& ui);
    // Renames a macro or folder item after checking the typed name.
    bool Rename(MacroKind kind, MacroNode& item, std::string_view typedName, const UserDialogs& ui);
    // Deletes the file or folder of an item with what it holds; the records leave the list.
    bool Delete(MacroKind kind, MacroNode& item, const UserDialogs& ui);

    // Finds an item by its path below the tree root ("Folder/Sub/Name"), or null.
    MacroNode* FindItem(MacroKind kind, std::string_view path);

private:
    bool AcceptsMouseEvents(MacroKind kind, const MacroRecord& r) const;
    bool RenameFolder(MacroKind kind, MacroNode& item, const std::string& name,
                      const UserDialogs& ui);
    void ForgetRecords(MacroKind kind, MacroNode& item);

    MacroKey m_key;
    MacroList m_ordinary;
    MacroList m_recoil;
    MacroNode m_ordinaryTree;
    MacroNode m_recoilTree;
};
