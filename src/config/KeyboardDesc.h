#pragma once
// Sections KB, KBKEY, FN, GEST and PAD of cfg.ini: the keyboard and pad descriptions.
#include <cstdint>

struct KeyboardDesc {
    uint16_t nVID = 0;
    uint16_t nPID = 0;
};

struct PadDesc {};

class IniFile;
// Reads section KB (with KBKEY, FN, GEST) into gVar.
void ReadKeyboardDescription(const IniFile& cfg);
// Reads section PAD into gVar.
void ReadPadDescription(const IniFile& cfg);
