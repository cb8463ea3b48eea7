// vorlynctl macros [--json]: the macro folders Mac and BMac as the pages show them.
// vorlynctl macro import|export|rename|delete ... [--recoil]: act on the macro files; a macro
// assigned to a button of the current profile is not deleted.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "CmdProfileSession.h"
#include "Json.h"
#include "core/GlobalVar.h"
#include "profile/MacroUsers.h"

namespace {

// Lists the two macro trees, ordinary and recoil, and imports, exports, renames or deletes items
// in them. Each verb fills the shared MacroArgs, opens its own ProfileSession, and works on the
// tree that Kind() selects. Export, rename and delete resolve their path to a node first; import
// does so only for an optional target folder. The session's ui carries questions and messages,
// with --yes as a preset answer.
struct MacroArgs {
    std::string path, other, folder;
    bool recoil = false, yes = false, json = false;
    MacroKind Kind() const { return recoil ? MacroKind::Recoil : MacroKind::Ordinary; }
    // Change access is the default because most verbs modify the macro folders; Export asks for
    // Read. Without --yes the answer stays at its default.
    SessionOptions Session(FolderAccess access = FolderAccess::Change) const {
        SessionOptions o;
        o.access = access;
        if (yes) o.answer = true;
        return o;
    }
};

// Recurses into folders, which get "items" and no "id". A macro whose id has no record in the list
// keeps its name and id but lacks "title" and "events".
Json ItemsJson(const MacroNode& folder, const MacroList& list) {
    Json items = Json::array();
    for (const auto& item : folder.children) {
        Json j;
        j["name"] = item->name;
        if (item->folder) {
            j["items"] = ItemsJson(*item, list);
        } else {
            j["id"] = item->macroId;
            if (const MacroRecord* r = list.Find(item->macroId)) {
                j["title"] = r->Name();
                j["events"] = uint32_t(r->EventCount());
            }
        }
        items.push_back(j);
    }
    return items;
}

// A folder tree as indented lines: "Folder/" for folders, "Name  (events)" for macros.
void PrintItems(const MacroNode& folder, const MacroList& list, int depth) {
    for (const auto& item : folder.children) {
        // Two spaces per level on top of the fixed two in the format: an item at depth 2 starts
        // after six spaces.
        const std::string indent(size_t(depth) * 2, ' ');
        if (item->folder) {
            std::printf("  %s%s/\n", indent.c_str(), item->name.c_str());
            PrintItems(*item, list, depth + 1);
            continue;
        }
        const MacroRecord* r = list.Find(item->macroId);
        // A missing record shows as 0 events here, whereas the JSON form leaves the field out.
        std::printf("  %s%s  (%zu events)\n", indent.c_str(), item->name.c_str(),
                    r ? size_t(r->EventCount()) : size_t(0));
    }
}

// Any macro in the item (the item itself, or below a folder) that a button of any profile uses.
bool InUse(ProfileSession& s, MacroKind kind, MacroNode& item) {
    bool used = false;
    auto check = [&](MacroNode& m) {
        // Once a use is found, the || skips further store searches, though ForEachMacro may still
        // visit the remaining macros.
        used = used || IsMacroAssignedInStore(s.store, kind, m.macroId, gVar.nKbFw != 0);
    };
    if (item.folder)
        item.ForEachMacro(check);
    else
        check(item);
    return used;
}

// Reports an unknown path itself, so callers just return a failure code on null. The result may be
// a folder or a macro; callers that accept only one kind test item->folder.
MacroNode* Item(ProfileSession& s, MacroKind kind, const std::string& path) {
    MacroNode* item = s.macros->FindItem(kind, path);
    if (!item) PrintError("no macro or folder \"" + path + "\"");
    return item;
}

int ListMacros(const CommandLine& cl, bool json) {
    ProfileSession s;
    if (!s.Open(cl, {})) return s.Failure();
    Json j;
    for (MacroKind kind : {MacroKind::Ordinary, MacroKind::Recoil}) {
        const char* name = kind == MacroKind::Ordinary ? "Mac" : "BMac";
        // Built in both modes, printed only with --json. The keys "Mac" and "BMac" are present
        // even when a tree is empty.
        j[name] = ItemsJson(s.macros->Tree(kind), s.macros->List(kind));
        if (json) continue;
        std::printf("%s (%s):\n", name, kind == MacroKind::Ordinary ? "macros" : "recoil macros");
        if (s.macros->Tree(kind).children.empty()) std::printf("  (none)\n");
        PrintItems(s.macros->Tree(kind), s.macros->List(kind), 0);
    }
    if (json) PrintJson(j);
    return exit_code::kDone;
}

int Import(const CommandLine& cl, const MacroArgs& a) {
    ProfileSession s;
    if (!s.Open(cl, a.Session())) return s.Failure();
    // Stays null without --folder, and ImportMacro then gets no target folder. A --folder path
    // that names a macro instead of a folder ends in failure before anything is imported.
    MacroNode* folder = nullptr;
    if (!a.folder.empty()) {
        folder = Item(s, a.Kind(), a.folder);
        if (!folder || !folder->folder) return exit_code::kFailed;
    }
    const MacroNode* item = s.macros->ImportMacro(a.Kind(), a.path, folder, s.ui);
    if (!item) return exit_code::kFailed;
    // Prints the name of the node ImportMacro returned, not the path that was given.
    std::printf("%s\n", item->name.c_str());
    return exit_code::kDone;
}

int Export(const CommandLine& cl, const MacroArgs& a) {
    ProfileSession s;
    // Kept in a variable because MayWrite needs the same options as Open, so --yes also covers
    // replacing the target.
    const SessionOptions o = a.Session(FolderAccess::Read);
    if (!s.Open(cl, o)) return s.Failure();
    MacroNode* item = Item(s, a.Kind(), a.path);
    // Only single macros can be exported; a folder path fails here, before the target file is
    // considered.
    if (!item || item->folder) return exit_code::kFailed;
    if (!MayWrite(a.other, o)) return exit_code::kFailed;
    return s.macros->ExportMacro(a.Kind(), *item, a.other, s.ui) ? exit_code::kDone
                                                                 : exit_code::kFailed;
}

int Rename(const CommandLine& cl, const MacroArgs& a) {
    ProfileSession s;
    if (!s.Open(cl, a.Session())) return s.Failure();
    MacroNode* item = Item(s, a.Kind(), a.path);
    // The && keeps a null item from being dereferenced; Item has already printed the message in
    // that case.
    return item && s.macros->Rename(a.Kind(), *item, a.other, s.ui) ? exit_code::kDone
                                                                    : exit_code::kFailed;
}

int Delete(const CommandLine& cl, const MacroArgs& a) {
    ProfileSession s;
    if (!s.Open(cl, a.Session())) return s.Failure();
    MacroNode* item = Item(s, a.Kind(), a.path);
    if (!item) return exit_code::kFailed;
    // The confirmation comes before the use check, so a user who declines never sees the message
    // about assigned macros. --yes answers this question but does not bypass the check below.
    if (!s.ui.Ask(CatalogueText("tc_msg6"))) return exit_code::kFailed;
    // For a folder, one assigned macro blocks the whole deletion: with three macros inside and one
    // in use, none is removed.
    if (InUse(s, a.Kind(), *item)) {
        s.ui.Show(CatalogueText("tc_macro_msg18"));
        return exit_code::kFailed;
    }
    return s.macros->Delete(a.Kind(), *item, s.ui) ? exit_code::kDone : exit_code::kFailed;
}

using Runner = int (*)(const CommandLine&, const MacroArgs&);

// Gives each verb its --recoil flag and a callback that runs after parsing. The callback copies
// the shared pointer, keeping the arguments alive, but holds cli by reference, so cli must outlive
// the parse.
CLI::App* Verb(CLI::App& macro, Cli& cli, const std::shared_ptr<MacroArgs>& a, const char* name,
               const char* help, Runner run) {
    auto* cmd = macro.add_subcommand(name, help);
    cmd->add_flag("--recoil", a->recoil, "act on the recoil macros (BMac)");
    cmd->callback([&cli, a, run] { cli.exitCode = run(cli.cl, *a); });
    return cmd;
}

}  // namespace

void AddMacroCommands(CLI::App& app, Cli& cli) {
    auto* macros = app.add_subcommand("macros", "list the macro folders Mac and BMac");
    auto json = std::make_shared<bool>(false);
    macros->add_flag("--json", *json, "print JSON");
    macros->callback([&cli, json] { cli.exitCode = ListMacros(cli.cl, *json); });

    auto* macro = app.add_subcommand("macro", "import, export, rename or delete a macro file");
    macro->require_subcommand(1, 1);
    macro->footer("PATH names a macro or folder below Mac (BMac with --recoil): Folder/Name");
    // One object serves all four verbs, which is sound because exactly one runs. The fields change
    // meaning by verb: path is a file on disk for import and a tree path otherwise, while other is
    // the target file for export and the new name for rename.
    auto a = std::make_shared<MacroArgs>();
    auto* imp = Verb(*macro, cli, a, "import", "add a macro file", Import);
    imp->add_option("FILE", a->path, "the .mcf (.mcb) file")->required();
    imp->add_option("--folder", a->folder, "into this folder")->type_name("PATH");
    auto* exp = Verb(*macro, cli, a, "export", "copy a macro to a file", Export);
    exp->add_option("PATH", a->path, "the macro")->required();
    exp->add_option("FILE", a->other, "the file to write")->required();
    exp->add_flag("--yes", a->yes, "replace an existing file");
    auto* ren = Verb(*macro, cli, a, "rename", "rename a macro or folder", Rename);
    ren->add_option("PATH", a->path, "the macro or folder")->required();
    ren->add_option("NEW-NAME", a->other, "its new name")->required();
    auto* del = Verb(*macro, cli, a, "delete", "delete a macro or folder", Delete);
    del->add_option("PATH", a->path, "the macro or folder")->required();
    del->add_flag("--yes", a->yes, "answer yes to the confirmation");
}
