#pragma once
// vorlynctl: the command-line face of the core. Each command lives in its own Cmd*.cpp and is
// listed in the table of main.cpp.
#include <string>
#include <vector>

#include "JsonWriter.h"

struct CommandLine {
    std::vector<std::string> args;  // after the command name, global options removed
    std::string dataDir;            // --data-dir / VORLYN_DATA_DIR
    std::string userDir;            // --user-dir / VORLYN_USER_DIR
    bool simulate = false;          // --simulate / VORLYN_SIMULATE=1
};

// Runs the headless start-up (folders, settings, descriptions, lists, catalogue) so commands
// act on the same state as the program. Returns false when no program folder could be found.
bool StartCore(const CommandLine& cl);

int CmdConfig(const CommandLine& cl);
int CmdIni(const CommandLine& cl);
int CmdText(const CommandLine& cl);
int CmdHidParse(const CommandLine& cl);
int CmdDevices(const CommandLine& cl);
int CmdInfo(const CommandLine& cl);
int CmdProfiles(const CommandLine& cl);
int CmdProfile(const CommandLine& cl);
int CmdKeycfg(const CommandLine& cl);
int CmdMacros(const CommandLine& cl);
int CmdMacro(const CommandLine& cl);
int CmdApply(const CommandLine& cl);
int CmdMode(const CommandLine& cl);
int CmdPointer(const CommandLine& cl);

// Writes the sensor records, the mouse, keyboard and pad descriptions and the current button
// table as members of the open object.
void PrintDeviceDescriptions(JsonWriter& w);
