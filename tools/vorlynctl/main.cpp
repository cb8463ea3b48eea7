// vorlynctl: parses the command line with CLI11 and runs the chosen command.
//   --help (also after a command) prints to standard output and exits 0; --version likewise.
//   An unknown command or option, a missing or surplus argument: a message naming it on
//   standard error and exit code 2.

#include <sys/prctl.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "Commands.h"
#include "CtlClock.h"

#ifndef VORLYN_VERSION
#define VORLYN_VERSION "unknown"
#endif

namespace {

void AddGlobalOptions(CLI::App& app, CommandLine& cl) {
    app.add_option("--data-dir", cl.dataDir,
                   "program folder with cfg.ini, catalogues and skins (default: the executable's)")
        ->envname("VORLYN_DATA_DIR")
        ->type_name("DIR");
    app.add_option("--user-dir", cl.userDir, "per-user folder (default: $XDG_DATA_HOME/<appdir>/)")
        ->envname("VORLYN_USER_DIR")
        ->type_name("DIR");
    app.add_flag("--simulate", cl.simulate, "also use the devices of a running vorlyn-devsim")
        ->envname("VORLYN_SIMULATE");
    app.add_flag("--timing", cl.timing,
                 "print the wall time and the protocol's pauses on standard error");
}

// For a missing or unknown command: walks the words of the line down the command tree and
// names the first word that is no command there, or lists the commands the last one takes.
std::string CommandProblem(const CLI::App& app, int argc, char** argv) {
    const CLI::App* at = &app;
    std::string path = "vorlynctl";
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.starts_with("-")) {
            const CLI::Option* option = at->get_option_no_throw(word);
            if (!option && at != &app) option = app.get_option_no_throw(word);
            if (option && option->get_type_size() > 0 && word.find('=') == std::string::npos) ++i;
            continue;
        }
        const CLI::App* sub = nullptr;
        for (const CLI::App* candidate : at->get_subcommands({}))
            if (candidate->get_name() == word) sub = candidate;
        if (!sub) {
            if (at->get_subcommands({}).empty()) return {};
            return "unknown command \"" + word + "\" for " + path;
        }
        at = sub;
        path += " " + word;
    }
    if (at->get_subcommands({}).empty()) return {};
    std::string names;
    for (const CLI::App* sub : at->get_subcommands({}))
        names += (names.empty() ? "" : ", ") + sub->get_name();
    return path + " needs a command: " + names;
}

int Refuse(const CLI::App& app, const CLI::ParseError& e, int argc, char** argv) {
    std::string text = e.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&e) || dynamic_cast<const CLI::RequiredError*>(&e)) {
        const std::string problem = CommandProblem(app, argc, argv);
        if (!problem.empty()) text = problem;
    }
    std::fprintf(stderr,
                 "vorlynctl: %s\nRun \"vorlynctl --help\" (or \"vorlynctl COMMAND --help\") for "
                 "usage.\n",
                 text.c_str());
    return exit_code::kUsage;
}

// The commands in the order the usage lists them, with the words each one adds.
struct CommandFamily {
    std::array<std::string_view, 2> words;
    void (*add)(CLI::App&, Cli&);
};
constexpr CommandFamily kFamilies[] = {
    {{"config"}, AddConfigCommand},
    {{"ini"}, AddIniCommand},
    {{"text"}, AddTextCommand},
    {{"hid-parse"}, AddHidParseCommand},
    {{"devices"}, AddDevicesCommand},
    {{"info"}, AddInfoCommand},
    {{"profiles", "profile"}, AddProfileCommands},
    {{"keycfg"}, AddKeycfgCommand},
    {{"macros", "macro"}, AddMacroCommands},
    {{"apply", "mode"}, AddApplyCommands},
    {{"pointer"}, AddPointerCommand},
    {{"dpi"}, AddDpiCommand},
    {{"rate", "debounce"}, AddRateCommands},
    {{"lighting"}, AddLightingCommand},
    {{"liftoff"}, AddLiftOffCommand},
    {{"button"}, AddButtonCommand},
    {{"udev-rule"}, AddUdevRuleCommand},
};

// The command of the line: its first word that is neither an option nor the value of a global
// option (only global options may come before the command).
std::string_view CommandWord(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--data-dir" || word == "--user-dir")
            ++i;
        else if (!word.starts_with("-"))
            return word;
    }
    return {};
}

const CommandFamily* FamilyOf(std::string_view word) {
    if (word.empty()) return nullptr;
    for (const CommandFamily& family : kFamilies)
        if (std::ranges::find(family.words, word) != family.words.end()) return &family;
    return nullptr;
}

void ReportTiming(std::chrono::steady_clock::time_point start) {
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double paused = double(CtlClock().PausedMs());
    std::fprintf(stderr, "timing: wall %.1f ms, pauses %.0f ms, beyond the pauses %.1f ms\n", wall,
                 paused, wall - paused);
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    // A setting command sleeps through dozens of the protocol's short pauses: the kernel's
    // default slack on each wake-up (50 us) would add milliseconds to every change. Threads
    // started later inherit this.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    Cli cli;
    CLI::App app("Reads and changes the profiles and settings of the Vorlyn mouse.", "vorlynctl");
    app.set_version_flag("--version", "vorlynctl " VORLYN_VERSION);
    app.set_help_flag("-h,--help", "print this help and exit");
    app.require_subcommand(1, 1);
    // Global options may follow the command too.
    app.fallthrough();
    app.footer(
        "Global options may also follow the command. Exit codes: 0 done, 1 failed, "
        "2 bad arguments, 4 no device found.\nSee vorlynctl(1).");
    AddGlobalOptions(app, cli.cl);

    // Building a command's parser costs more than many commands' work: a line that names a
    // command gets that command's parser only; without one (--help, an unknown word) all are
    // built, so the usage and the messages list every command.
    const CommandFamily* named = FamilyOf(CommandWord(argc, argv));
    for (const CommandFamily& family : kFamilies)
        if (!named || named == &family) family.add(app, cli);

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);  // --help, --version: standard output, exit 0
    } catch (const CLI::ParseError& e) {
        return Refuse(app, e, argc, argv);
    }
    if (cli.cl.timing) ReportTiming(start);
    return cli.exitCode;
}
