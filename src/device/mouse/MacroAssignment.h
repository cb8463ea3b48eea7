#pragma once
// Before an Apply sends macros, every macro some button of modes 0 to n-1 uses gets a buffer
// number on the mouse and is encoded once: ordinary macros (class 5) from buffer 1, recoil
// macros (class 12) after them (from 1 in protocol variant 2). The buffer numbers go into
// byte 1 of the buttons' matrix entries (recoil ones + 0x80) and stay on the macro records
// until the Apply ends.
#include <array>
#include <vector>

#include "device/mouse/MacroEncoding.h"
#include "device/mouse/MouseKeyEncoding.h"

class MacroList;

constexpr size_t kMaxMacroImages = 14;
constexpr size_t kMaxRecoilImages = 15;

struct MacroImages {
    std::vector<MacroImage> ordinary;  // image i is buffer i + 1
    std::vector<MacroImage> recoil;
};

// Assigns and encodes the macros of modes 0 to modeCount-1 (the current key set of each) and
// patches the matrices. Returns the number of ordinary images + 65536 x the number of recoil
// images. Macros beyond the capacity of an area are reported and their buttons left unused.
int AssignMacros(const ProfileRecord& profile, int modeCount, std::array<KeyMatrix, 3>& matrices,
                 MacroList& macros, MacroList& bullets, int protocolVariant, MacroImages& images);

// Clears the buffer numbers of every macro of the list (the end of every Apply).
void ClearMacroBuffers(MacroList& list);
