#pragma once
// Section MS of cfg.ini: the mouse description.
#include <cstdint>

struct MouseDesc {
    uint16_t nVID = 0;
    uint16_t nPID = 0;
};

class IniFile;
// Reads section MS (and the sensor sections it names) into gVar.
void ReadMouseDescription(const IniFile& cfg);
