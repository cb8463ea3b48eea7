// vorlynctl profiles [--json]: the profiles as the program would show them after start-up.
// vorlynctl profile add|delete|rename|select|show|export|import: act on the per-user folder as
// the program does (pro.dct, curid.dct, the macro folders).

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "CmdProfileSession.h"
#include "Json.h"
#include "Table.h"
#include "config/ButtonTable.h"
#include "profile/ProfileCommands.h"
#include "profile/ProfileFiles.h"

namespace {

// One instance is shared by the subcommands of `profile`: parsing fills it, then the chosen verb's
// callback reads it. Several verbs bind options to the same fields, which works because exactly
// one verb can be given per run.
struct ProfileArgs {
    std::string name, other, file;
    bool yes = false, no = false, json = false;
    ShowArgs show;

    // Without --yes or --no the answer stays unset, which the session's dialogs and MayWrite both
    // take as no. The default here is Change, not the Read of SessionOptions, so a verb that only
    // reads has to ask for Read itself.
    SessionOptions Session(FolderAccess access = FolderAccess::Change) const {
        SessionOptions o;
        o.access = access;
        if (yes) o.answer = true;
        if (no) o.answer = false;
        return o;
    }
};

// Null after the message, so a caller only has to return kFailed. The pointer comes from the
// session's store: use it only while the session lives.
ProfileRecord* Named(ProfileSession& s, const std::string& name) {
    ProfileRecord* p = s.store.FindByName(name);
    if (!p) PrintError("no profile is named \"" + name + "\"");
    return p;
}

int ListProfiles(const CommandLine& cl, bool json) {
    ProfileSession s;
    SessionOptions options;
    options.profiles = ProfileLoad::Headers;  // names and identifiers are all it shows
    options.macros = false;
    if (!s.Open(cl, options)) return s.Failure();
    // A headers session still holds the shared lock after Open, for a later LoadWhole. None
    // follows here, so the lock need not last through the printing.
    s.Unlock();
    Json list = Json::array();
    Table table({"CURRENT", "NAME", "ID"});
    for (size_t i = 0; i < s.store.Count(); ++i) {
        const ProfileRecord* p = s.store.At(i);
        const bool current = p == s.store.Current();
        list.push_back({{"id", p->Id()}, {"name", p->Name()}, {"current", current}});
        table.Row({current ? "*" : "", p->Name(), std::to_string(p->Id())});
    }
    if (json)
        PrintJson(
            {{"current", s.store.Current() ? s.store.Current()->Id() : 0u}, {"profiles", list}});
    else
        table.Print();
    return exit_code::kDone;
}

// The lock taken by Open is exclusive and lasts until `s` is destroyed, after AddProfile has
// returned. Rename and Select work under the same lock, but call Save() themselves.
int Add(const CommandLine& cl, const ProfileArgs& a) {
    ProfileSession s;
    if (!s.Open(cl, a.Session())) return s.Failure();
    return AddProfile(s.store, a.name, s.ui) ? exit_code::kDone : exit_code::kFailed;
}

int Delete(const CommandLine& cl, const ProfileArgs& a) {
    ProfileSession s;
    if (!s.Open(cl, a.Session())) return s.Failure();
    ProfileRecord* p = Named(s, a.name);
    // The && stops a null record from reaching DeleteProfile. A question asked through s.ui is
    // answered no unless --yes was given.
    return p && DeleteProfile(s.store, *p, s.ui) ? exit_code::kDone : exit_code::kFailed;
}

int Rename(const CommandLine& cl, const ProfileArgs& a) {
    ProfileSession s;
    if (!s.Open(cl, a.Session())) return s.Failure();
    ProfileRecord* p = Named(s, a.name);
    if (!p || !RenameProfile(s.store, *p, a.other, s.ui)) return exit_code::kFailed;
    return s.store.Save() ? exit_code::kDone : exit_code::kFailed;
}

int Select(const CommandLine& cl, const ProfileArgs& a) {
    ProfileSession s;
    if (!s.Open(cl, a.Session())) return s.Failure();
    ProfileRecord* p = Named(s, a.name);
    if (!p) return exit_code::kFailed;
    // SetCurrent alone does not write curid.dct; the choice lasts only once Save() has succeeded.
    s.store.SetCurrent(p);
    return s.store.Save() ? exit_code::kDone : exit_code::kFailed;
}

int Export(const CommandLine& cl, const ProfileArgs& a) {
    ProfileSession s;
    // Read lets the export run while the window is open. The options are kept in a variable
    // because MayWrite needs the same answer.
    const SessionOptions o = a.Session(FolderAccess::Read);
    if (!s.Open(cl, o)) return s.Failure();
    // ExportProfile is handed the store, not a profile, so a given name has to be made current
    // first; without one the stored current profile is exported.
    if (!a.name.empty()) {
        ProfileRecord* p = Named(s, a.name);
        if (!p) return exit_code::kFailed;
        s.store.SetCurrent(p);  // only for the export; curid.dct is not written
    }
    if (!MayWrite(a.file, o)) return exit_code::kFailed;
    return ExportProfile(s.store, *s.macros, a.file, s.ui) ? exit_code::kDone : exit_code::kFailed;
}

int Import(const CommandLine& cl, const ProfileArgs& a) {
    ProfileSession s;
    if (!s.Open(cl, a.Session())) return s.Failure();
    const ProfileRecord* p = ImportProfile(s.store, *s.macros, gButtonTable, a.file, s.ui);
    if (!p) return exit_code::kFailed;
    // The dialogs' messages go to standard error, so a script can read the new profile's name from
    // standard output.
    std::printf("%s\n", p->Name().c_str());
    return exit_code::kDone;
}

using Runner = int (*)(const CommandLine&, const ProfileArgs&);

// Callers add the options after the callback is set, which works because it runs only once parsing
// has filled them. The lambda copies the shared_ptr, which keeps the arguments alive after
// AddProfileCommands returns, but holds `cli` by reference, so that must outlive the parse.
CLI::App* Verb(CLI::App& profile, Cli& cli, const std::shared_ptr<ProfileArgs>& a, const char* name,
               const char* help, Runner run) {
    auto* cmd = profile.add_subcommand(name, help);
    cmd->callback([&cli, a, run] { cli.exitCode = run(cli.cl, *a); });
    return cmd;
}

}  // namespace

void AddProfileCommands(CLI::App& app, Cli& cli) {
    auto* profiles = app.add_subcommand("profiles", "list the profiles");
    auto json = std::make_shared<bool>(false);
    profiles->add_flag("--json", *json, "print JSON");
    profiles->callback([&cli, json] { cli.exitCode = ListProfiles(cli.cl, *json); });

    auto* profile = app.add_subcommand("profile",
                                       "add, delete, rename, select, show, export or "
                                       "import a profile");
    profile->require_subcommand(1, 1);
    auto a = std::make_shared<ProfileArgs>();
    Verb(*profile, cli, a, "add", "add a profile with the default settings", Add)
        ->add_option("NAME", a->name, "its name")
        ->required();
    auto* del = Verb(*profile, cli, a, "delete", "delete a profile", Delete);
    del->add_option("NAME", a->name, "the profile")->required();
    del->add_flag("--yes", a->yes, "answer yes to the confirmation");
    auto* rename = Verb(*profile, cli, a, "rename", "rename a profile", Rename);
    rename->add_option("NAME", a->name, "the profile")->required();
    rename->add_option("NEW-NAME", a->other, "its new name")->required();
    Verb(*profile, cli, a, "select", "make a profile the current one", Select)
        ->add_option("NAME", a->name, "the profile")
        ->required();

    auto* show = profile->add_subcommand("show", "print a profile's settings");
    show->add_option("NAME", a->show.name, "the profile (default: the current one)");
    // Stays empty when not given, so mode 0 differs from no mode. The index counts from 0 but the
    // table from 1: --mode 0 prints the row numbered 1.
    show->add_option("--mode", a->show.mode, "only mode block N (0 to 2, the index of mouse.modes)")
        ->type_name("N")
        ->check(CLI::Range(0, 2));
    show->add_flag("--json", a->show.json, "print every field as JSON");
    show->callback([&cli, a] { cli.exitCode = ShowProfile(cli.cl, a->show); });

    auto* exp =
        Verb(*profile, cli, a, "export", "write a profile and its macros to a .bkm file", Export);
    exp->add_option("FILE", a->file, "the .bkm file")->required();
    exp->add_option("NAME", a->name, "the profile (default: the current one)");
    exp->add_flag("--yes", a->yes, "replace an existing file");
    auto* imp = Verb(*profile, cli, a, "import", "add the profile of a .bkm file", Import);
    imp->add_option("FILE", a->file, "the .bkm file")->required();
    // Giving both flags is a parsing error; giving neither answers no.
    auto* yes = imp->add_flag("--yes", a->yes, "answer yes to the program's questions");
    imp->add_flag("--no", a->no, "answer no to the program's questions")->excludes(yes);
}
