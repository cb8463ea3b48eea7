#include "config/MouseDesc.h"

#include "config/IniFile.h"
#include "core/GlobalVar.h"

void ReadMouseDescription(const IniFile& cfg) {
    gVar.ms.nVID = uint16_t(cfg.GetInt("MS", "VID", 9610));
    gVar.ms.nPID = uint16_t(cfg.GetInt("MS", "PID", 0));
}
