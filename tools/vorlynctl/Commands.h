#pragma once
// vorlynctl: the command-line face of the core. main.cpp owns the argument parser (CLI11);
// each command lives in its own Cmd*.cpp, adds its subcommand with its options there and runs
// once the whole line was parsed (global options may come before or after the command).
//
// Exit codes shared by every command: 0 done, 1 failed, 2 bad arguments or values (also no
// program folder), 4 no device found.
#include <string>

namespace CLI {
class App;
}

// The global options.
struct CommandLine {
    std::string dataDir;    // --data-dir / VORLYN_DATA_DIR
    std::string userDir;    // --user-dir / VORLYN_USER_DIR
    bool simulate = false;  // --simulate / VORLYN_SIMULATE=1
    bool timing = false;    // --timing: wall time and the protocol's pauses on standard error
};

// What the commands share with main: the global options, and the exit code the command that
// ran leaves behind.
struct Cli {
    CommandLine cl;
    int exitCode = 0;
};

namespace exit_code {
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kNoDevice = 4;
}  // namespace exit_code

// Runs the headless start-up (folders, settings, descriptions, lists, catalogue) so commands
// act on the same state as the program. Returns false when no program folder could be found.
bool StartCore(const CommandLine& cl);

// Each adds its command (or commands) to the parser.
void AddConfigCommand(CLI::App& app, Cli& cli);
void AddIniCommand(CLI::App& app, Cli& cli);
void AddTextCommand(CLI::App& app, Cli& cli);
void AddHidParseCommand(CLI::App& app, Cli& cli);
void AddDevicesCommand(CLI::App& app, Cli& cli);
void AddInfoCommand(CLI::App& app, Cli& cli);
void AddProfileCommands(CLI::App& app, Cli& cli);  // profiles, profile
void AddKeycfgCommand(CLI::App& app, Cli& cli);
void AddMacroCommands(CLI::App& app, Cli& cli);  // macros, macro
void AddApplyCommands(CLI::App& app, Cli& cli);  // apply, mode
void AddPointerCommand(CLI::App& app, Cli& cli);
void AddDpiCommand(CLI::App& app, Cli& cli);
void AddRateCommands(CLI::App& app, Cli& cli);  // rate, debounce
void AddLightingCommand(CLI::App& app, Cli& cli);
void AddLiftOffCommand(CLI::App& app, Cli& cli);
void AddButtonCommand(CLI::App& app, Cli& cli);
void AddUdevRuleCommand(CLI::App& app, Cli& cli);
