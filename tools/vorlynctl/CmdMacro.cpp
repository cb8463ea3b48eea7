#include <cstdio>

#include "CmdProfileSession.h"
#include "JsonWriter.h"
#include "core/GlobalVar.h"
#include "profile/MacroUsers.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: vorlynctl macros\n"
                 "       vorlynctl macro import FILE [--folder PATH] [--recoil]\n"
                 "       vorlynctl macro export PATH FILE [--recoil] [--yes]\n"
                 "       vorlynctl macro rename PATH NEW-NAME [--recoil]\n"
                 "       vorlynctl macro delete PATH [--recoil] [--yes]\n"
                 "PATH names a macro or folder below Mac (BMac with --recoil): Folder/Name\n");
    return 2;
}

void WriteItems(JsonWriter& w, const MacroNode& folder, const MacroList& list) {
    for (const auto& item : folder.children) {
        w.BeginObject();
        w.Value("name", item->name);
        if (item->folder) {
            w.BeginArray("items");
            WriteItems(w, *item, list);
            w.EndArray();
        } else {
            w.Value("id", item->macroId);
            if (const MacroRecord* r = list.Find(item->macroId)) {
                w.Value("title", r->Name());
                w.Value("events", uint32_t(r->EventCount()));
            }
        }
        w.EndObject();
    }
}

// Any macro in the item (the item itself, or below a folder) that a button of any profile uses.
bool InUse(ProfileSession& s, MacroKind kind, MacroNode& item) {
    bool used = false;
    auto check = [&](MacroNode& m) {
        used = used || IsMacroAssignedInStore(s.store, kind, m.macroId, gVar.nKbFw != 0);
    };
    if (item.folder)
        item.ForEachMacro(check);
    else
        check(item);
    return used;
}

MacroNode* Item(ProfileSession& s, MacroKind kind, const std::string& path) {
    MacroNode* item = s.macros->FindItem(kind, path);
    if (!item) PrintError("no macro or folder \"" + path + "\"");
    return item;
}

}  // namespace

// Lists the macro folders the way the pages show them.
int CmdMacros(const CommandLine& cl) {
    const SessionOptions o = ParseSessionOptions(cl.args);
    if (!o.words.empty()) return Usage();
    ProfileSession s;
    if (!s.Open(cl, o)) return 2;
    JsonWriter w;
    w.BeginObject();
    for (MacroKind kind : {MacroKind::Ordinary, MacroKind::Recoil}) {
        w.BeginArray(kind == MacroKind::Ordinary ? "Mac" : "BMac");
        WriteItems(w, s.macros->Tree(kind), s.macros->List(kind));
        w.EndArray();
    }
    w.EndObject();
    std::printf("%s\n", w.str().c_str());
    return 0;
}

int CmdMacro(const CommandLine& cl) {
    const SessionOptions o = ParseSessionOptions(cl.args);
    const auto& a = o.words;
    if (a.empty()) return Usage();
    const MacroKind kind = o.recoil ? MacroKind::Recoil : MacroKind::Ordinary;
    const std::string& verb = a[0];
    ProfileSession s;
    if (verb == "import" && a.size() == 2) {
        if (!s.Open(cl, o)) return 2;
        MacroNode* folder = nullptr;
        if (!o.folder.empty()) {
            folder = Item(s, kind, o.folder);
            if (!folder || !folder->folder) return 1;
        }
        const MacroNode* item = s.macros->ImportMacro(kind, a[1], folder, s.ui);
        if (!item) return 1;
        std::printf("%s\n", item->name.c_str());
        return 0;
    }
    if (verb == "export" && a.size() == 3) {
        if (!s.Open(cl, o)) return 2;
        MacroNode* item = Item(s, kind, a[1]);
        if (!item || item->folder) return 1;
        if (!MayWrite(a[2], o)) return 1;
        return s.macros->ExportMacro(kind, *item, a[2], s.ui) ? 0 : 1;
    }
    if (verb == "rename" && a.size() == 3) {
        if (!s.Open(cl, o)) return 2;
        MacroNode* item = Item(s, kind, a[1]);
        return item && s.macros->Rename(kind, *item, a[2], s.ui) ? 0 : 1;
    }
    if (verb == "delete" && a.size() == 2) {
        if (!s.Open(cl, o)) return 2;
        MacroNode* item = Item(s, kind, a[1]);
        if (!item) return 1;
        if (!s.ui.Ask(CatalogueText("tc_msg6"))) return 1;
        if (InUse(s, kind, *item)) {
            s.ui.Show(CatalogueText("tc_macro_msg18"));
            return 1;
        }
        return s.macros->Delete(kind, *item, s.ui) ? 0 : 1;
    }
    return Usage();
}
