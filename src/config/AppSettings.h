#pragma once
// Application settings: section OPT of cfg.ini, the skin and language lists, and lang.ini.

#include <string>

#include "config/IniFile.h"

// Clears gVar and reads section OPT in its fixed order; installs the log (into desktopDir)
// right after Ver; then reads the device descriptions that the switches name. Messages go to
// the message reporter; every value falls back to its default.
void ReadSettings(const IniFile& cfg, const std::string& desktopDir);

// Reads PlaySound from lang.ini and HideDrvOpt from cfg.ini, then (HideDrvOpt even) the skin
// list, SkinsIndex, the language list and LangIndex.
void ReadLists(const IniFile& cfg, const IniFile& langIni);

// Sets the six macro limits from the device-type switches.
void SetMacroLimits(int msFw, int kbFw);

// The single-instance name for the device-type switches and product ids.
std::string MutexName(int msFw, int kbFw, uint16_t msPid, uint16_t kbPid);

// The file name of lang.ini in the per-user folder.
std::string LangIniPath();

extern uint32_t nMacroMinDelay;
extern uint32_t nMacroMaxDelay;
extern uint32_t nMacroMaxRepeat;
extern uint32_t nMacroCapacity;
extern uint32_t nMaxAssignedMacros;
extern uint32_t nMacroMaxEvents;
