#include "config/KeyboardDesc.h"

#include "config/IniFile.h"
#include "core/GlobalVar.h"

void ReadKeyboardDescription(const IniFile& cfg) {
    gVar.kb.nVID = uint16_t(cfg.GetInt("KB", "VID", 0));
    gVar.kb.nPID = uint16_t(cfg.GetInt("KB", "PID", 0));
}

void ReadPadDescription(const IniFile&) {}
