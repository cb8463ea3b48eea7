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
