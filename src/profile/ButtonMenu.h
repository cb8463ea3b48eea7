#pragma once
// The mouse button page's function menu as data, and the rules an assignment obeys before it
// is stored (a left click stays somewhere, the macro budget, the mode switch kept in step in
// modes 0 and 1). The button page and vorlynctl share them.
#include <cstdint>
#include <string>
#include <vector>

#include "config/SensorCfg.h"
#include "profile/KeyInfo.h"
#include "profile/ProfileRecord.h"

class MacroList;

struct ButtonMenuEntry {
    std::string textId;   // catalogue id of the entry's text; empty for a sniper DPI entry
    std::string text;     // a sniper DPI entry's text: its resolution ("%d")
    uint32_t code = 0;    // what the menu reports: a FunID, class 10 for the game aids,
                          // 0x080000A6 + s * 256 for sniper DPI entry s
    std::string submenu;  // "", "tc_dpi", "tc_media" or "tc_snipe"
};

// The entries of the function menu for a button of mode `modeIndex` (0 to 2), in menu order,
// submenus flattened after their top-level entry; from gVar, the current sensor and the
// catalogue.
std::vector<ButtonMenuEntry> ButtonMenuEntries(int modeIndex);

// Codes the menu reports for choices that open a dialog before anything is stored.
constexpr uint32_t kMenuGameAid = 0x0A0000C0;  // game aid dialog (class 10, id 192)
constexpr uint32_t kMenuGameAidSwitch = 0x0A0000C2;

enum class AssignResult {
    Stored,
    LeftClickNeeded,  // it would take the last left click away (tc_ms12)
    TooManyMacros,    // over the macro budget of the firmware (tc_msg26)
};

struct AssignContext {
    int modeIndex = 0;    // the mode shown (nMode)
    int buttonCount = 0;  // buttons of the mouse (KM / 2)
    int32_t msFw = 0;
    const ModeKeyTable* defaults = nullptr;  // the current button table (matrix positions,
                                             // mode switch repair)
    const MacroList* macros = nullptr;       // assigned macros count when found here
    const MacroList* bullets = nullptr;
};

// Stores `entry` for button `button` (0-based) in the current key set of the context's mode,
// with the button's matrix position, as the button page does.
AssignResult AssignKeyEntry(ProfileRecord& profile, int button, KeyInfo entry,
                            const AssignContext& context);
