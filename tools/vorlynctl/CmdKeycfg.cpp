// vorlynctl keycfg export FILE.kyg [--yes]: key set 0 of the current profile's modes with their
// macros. vorlynctl keycfg import FILE.kyg: makes the file the user's key configuration and
// resets the current profile's mouse part to it.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "CmdProfileSession.h"
#include "config/ButtonTable.h"
#include "core/GlobalVar.h"
#include "profile/ProfileFiles.h"

namespace {

// Exports or imports a key configuration file through a ProfileSession opened for the one command.
// Both directions first require an opened session and a configured mouse, then hand the session's
// store, macros and ui to the profile library, whose true or false becomes the exit code. The
// flags turn into a preset answer in SessionOptions, which must be filled in before the session is
// opened.
struct KeycfgArgs {
    std::string file;
    bool yes = false, no = false;
};

// False after a message; the exit code is then 1.
bool OpenWithMouse(ProfileSession& s, const CommandLine& cl, const SessionOptions& o) {
    if (!s.Open(cl, o)) return false;
    if (gVar.nMsFw == 0) {
        PrintError("the configuration has no mouse");
        return false;
    }
    return true;
}

int Export(const CommandLine& cl, const KeycfgArgs& a) {
    SessionOptions o;
    if (a.yes) o.answer = true;
    ProfileSession s;
    if (!OpenWithMouse(s, cl, o)) return exit_code::kFailed;
    // Runs after the session and mouse checks, so a configuration without a mouse fails before the
    // target file is considered. It gets the same options as Open, which lets --yes cover the
    // replacement.
    if (!MayWrite(a.file, o)) return exit_code::kFailed;
    return ExportKeyConfig(s.store, *s.macros, a.file, s.ui) ? exit_code::kDone
                                                             : exit_code::kFailed;
}

int Import(const CommandLine& cl, const KeycfgArgs& a) {
    ProfileSession s;
    SessionOptions o;
    // Import resets part of the current profile, hence Change access; Export keeps the default.
    o.access = FolderAccess::Change;
    if (a.yes) o.answer = true;
    // With neither flag the answer keeps its default. The parser rejects --yes together with --no;
    // otherwise this later assignment would win.
    if (a.no) o.answer = false;
    if (!OpenWithMouse(s, cl, o)) return exit_code::kFailed;
    return ImportKeyConfig(s.store, *s.macros, gButtonTable, a.file, s.ui) ? exit_code::kDone
                                                                           : exit_code::kFailed;
}

}  // namespace

void AddKeycfgCommand(CLI::App& app, Cli& cli) {
    auto* keycfg = app.add_subcommand("keycfg", "export or import the key configuration (.kyg)");
    keycfg->require_subcommand(1, 1);
    // Both subcommands bind their options to this one object, which works because exactly one of
    // them runs per call.
    auto a = std::make_shared<KeycfgArgs>();
    auto* exp = keycfg->add_subcommand("export", "write the current profile's buttons to a file");
    exp->add_option("FILE", a->file, "the .kyg file")->required();
    exp->add_flag("--yes", a->yes, "replace an existing file");
    exp->callback([&cli, a] { cli.exitCode = Export(cli.cl, *a); });
    auto* imp = keycfg->add_subcommand("import", "make a file the user's key configuration");
    imp->add_option("FILE", a->file, "the .kyg file")->required();
    auto* yes = imp->add_flag("--yes", a->yes, "answer yes to the program's questions");
    imp->add_flag("--no", a->no, "answer no to the program's questions")->excludes(yes);
    imp->callback([&cli, a] { cli.exitCode = Import(cli.cl, *a); });
}
