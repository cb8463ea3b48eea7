#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Commands.h"

namespace {

struct Command {
    const char* name;
    int (*run)(const CommandLine&);
    const char* help;
};

// One line per command.
constexpr Command kCommands[] = {
    {"config", CmdConfig, "print the configuration messages and the effective settings as JSON"},
    {"ini", CmdIni, "ini get FILE SECTION KEY [--int DEFAULT] | ini set FILE SECTION KEY VALUE"},
    {"text", CmdText, "text [--lang N | --file PATH]: every catalogue text as JSON (id -> text)"},
    {"hid-parse", CmdHidParse, "hid-parse FILE: top-level collections of a HID report descriptor"},
    {"devices", CmdDevices, "devices [--all]: HID interfaces of the configured devices"},
    {"info", CmdInfo, "info [--log]: run the mouse discovery and print what it found"},
    {"profiles", CmdProfiles, "list the profiles of the per-user folder as JSON"},
    {"profile", CmdProfile, "profile add|delete|rename|select|show|export|import ..."},
    {"keycfg", CmdKeycfg, "keycfg export|import FILE.kyg: the key configuration"},
    {"macros", CmdMacros, "list the macro folders Mac and BMac as JSON"},
    {"macro", CmdMacro, "macro import|export|rename|delete ... [--recoil]"},
    {"apply", CmdApply,
     "apply [--profile NAME] [--flags HEX] [--reset] [--log]: write a profile to the mouse"},
    {"mode", CmdMode, "mode N: switch the mouse to its on-board mode N (1 to 3)"},
    {"pointer", CmdPointer,
     "pointer [get | set SETTING VALUE]: the desktop's pointer settings as Apply writes them"},
};

int Usage() {
    std::fprintf(stderr,
                 "usage: vorlynctl [--data-dir DIR] [--user-dir DIR] [--simulate] COMMAND ...\n");
    for (const Command& c : kCommands) std::fprintf(stderr, "  %-10s %s\n", c.name, c.help);
    return 2;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    cl.dataDir = Env("VORLYN_DATA_DIR");
    cl.userDir = Env("VORLYN_USER_DIR");
    cl.simulate = Env("VORLYN_SIMULATE") == "1";
    std::string command;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data-dir" && i + 1 < argc) {
            cl.dataDir = argv[++i];
        } else if (arg == "--user-dir" && i + 1 < argc) {
            cl.userDir = argv[++i];
        } else if (arg == "--simulate") {
            cl.simulate = true;
        } else if (command.empty()) {
            command = arg;
        } else {
            cl.args.push_back(arg);
        }
    }
    for (const Command& c : kCommands)
        if (command == c.name) return c.run(cl);
    return Usage();
}
