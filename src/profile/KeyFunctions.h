#pragma once
// The functions a button can carry: classes and identifiers of KeyInfo::FunID, the catalogue
// text naming each, and the display name of an assignment.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "profile/KeyInfo.h"

// Function classes (top byte of FunID).
enum class FunClass : uint8_t {
    Mouse = 1,     // mouse-button function
    Combo = 2,     // key combination
    Media = 3,     // media and application keys
    Media2 = 4,    // named like class 3
    Macro = 5,     // macro of the macro list, MacroID
    Special = 8,   // special function
    Hardware = 9,  // raw hardware function (FUN_HW), id 0 to 3, parameter = device code
    ExKey = 11,    // extra key of the mouse description, id 0 to 4
    Bullet = 12,   // bullet (recoil) macro, MacroID
};

namespace fun {
// Class 1.
constexpr uint32_t kClick = 0x11;
constexpr uint32_t kMiddle = 0x12;
constexpr uint32_t kMenu = 0x13;
constexpr uint32_t kForward = 0x14;
constexpr uint32_t kBack = 0x15;
constexpr uint32_t kDoubleClick = 0x16;
constexpr uint32_t kTripleClick = 0x17;
constexpr uint32_t kScrollUp = 0x18;
constexpr uint32_t kScrollDown = 0x19;
// Class 2.
constexpr uint32_t kMouseCombo = 0xA1;     // assignments made on the mouse
constexpr uint32_t kKeyboardCombo = 0xA0;  // keyboard key tables
// Classes 3 and 4.
constexpr uint32_t kMediaSelect = 0x21;
constexpr uint32_t kPlayPause = 0x22;
constexpr uint32_t kStop = 0x23;
constexpr uint32_t kPrevTrack = 0x24;
constexpr uint32_t kNextTrack = 0x25;
constexpr uint32_t kVolumeUp = 0x26;
constexpr uint32_t kVolumeDown = 0x27;
constexpr uint32_t kMute = 0x28;
constexpr uint32_t kMail = 0x30;
constexpr uint32_t kCalculator = 0x31;
constexpr uint32_t kExplorer = 0x32;
constexpr uint32_t kSearch = 0x33;
constexpr uint32_t kBrowserHome = 0x34;
constexpr uint32_t kBrowserBack = 0x35;
constexpr uint32_t kBrowserForward = 0x36;
constexpr uint32_t kBrowserStop = 0x37;
constexpr uint32_t kBrowserRefresh = 0x38;
constexpr uint32_t kBrowserFavourites = 0x39;
// Class 8.
constexpr uint32_t kDisabled = 0xA2;
constexpr uint32_t kShift = 0xA3;
constexpr uint32_t kFire = 0xA4;   // parameter byte 2: fire target
constexpr uint32_t kSnipe = 0xA6;  // parameter: 1-based position in the resolution list
constexpr uint32_t kRgbToggle = 0xA7;
constexpr uint32_t kDpiUp = 0xA8;
constexpr uint32_t kDpiDown = 0xA9;
constexpr uint32_t kDpiCycle = 0xAA;
constexpr uint32_t kModeSwitch = 0xAB;
constexpr uint32_t kReportSwitch = 0xAC;
constexpr uint32_t kCustomKey = 0xAD;  // parameter: raw device code
constexpr uint32_t kRgbModeSwitch = 0xAE;
constexpr uint32_t kKeySnipe = 0xAF;
constexpr uint32_t kNamed16 = 0xB0;
constexpr uint32_t kNamed17 = 0xB1;
constexpr uint32_t kSpeedUp = 0xB2;
constexpr uint32_t kSpeedDown = 0xB3;
constexpr uint32_t kNamed20 = 0xB4;
constexpr uint32_t kBrightnessUp = 0xB5;
constexpr uint32_t kBrightnessDown = 0xB6;
constexpr uint32_t kNamed20b = 0xB7;
constexpr uint32_t kRecoilAid = 0xC0;  // parameter: weapon, scope, strength, rate
constexpr uint32_t kGameAid = 0xC2;
constexpr uint32_t kRateUp = 0xD0;
constexpr uint32_t kRateDown = 0xD1;
// Fire targets (third byte of the rapid-fire parameter); other values are virtual keys.
constexpr uint8_t kFireLeft = 0xF0;
constexpr uint8_t kFireRight = 0xF1;
constexpr uint8_t kFireMiddle = 0xF2;
constexpr uint8_t kFireForward = 0xF3;
constexpr uint8_t kFireBack = 0xF4;
constexpr uint8_t kFireTiltLeft = 0xF5;
constexpr uint8_t kFireTiltRight = 0xF6;
}  // namespace fun

constexpr uint32_t MakeFunID(FunClass cls, uint32_t id) {
    return KeyInfo::MakeFunID(uint32_t(cls), id);
}

// The catalogue text id that names a function of class 1, 3, 4, 8, 9 or 11 (for class 8 the
// text that starts the name: "tc_fire", "tc_snipe", "tc_speed", ...); empty when the function
// has no catalogue name (class 8's "Shift", unknown ids, other classes).
std::string_view FunctionTextId(uint32_t funId);
// The catalogue text id naming a fire target (0xF0 to 0xF6), empty for a virtual key.
std::string_view FireTargetTextId(uint8_t target);
// The weapon ("M4" ... "UZI", empty for others) and the scope text of a recoil-aid parameter.
std::string_view WeaponName(uint32_t weapon);
std::string ScopeName(uint32_t scope);

// Looks a macro (or bullet) identifier up in its list: the macro's name, or nothing.
using MacroNameLookup = std::function<std::optional<std::string>(uint32_t macroId)>;
// Installs the lookups used to name class 5 and class 12 assignments (the macro store does this);
// an empty lookup finds nothing.
void SetMacroNameLookups(MacroNameLookup macros, MacroNameLookup bullets);

// The display text of an assignment (button list, menus, tool tips); empty when unnamed.
std::string FunctionName(const KeyInfo& key);
