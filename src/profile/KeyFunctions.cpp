/*
 * Turns the function number and parameter of a button assignment into the text shown for it.
 * FunctionTextId splits the number into a class (top byte) and an id (lower 24 bits) and searches
 * the tables for a catalogue id. FunctionName makes the same split, passes catalogue ids through
 * Tc and adds what depends on the assignment, such as a macro name, fire target, weapon or
 * resolution. An empty result means "no name" and is handed up as it is. Macro names come from two
 * shared lookups, so SetMacroNameLookups must run before classes 5 and 12 can be named.
 */
#include "profile/KeyFunctions.h"

#include <utility>

#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "core/TextUtil.h"
#include "profile/KeyNames.h"
#include "text/Catalogue.h"

namespace {

using IdText = std::pair<uint32_t, std::string_view>;

// tc_back and tc_forward name browser keys in the media table too, so a text id cannot be turned
// back into a function.
constexpr IdText kMouseFunctions[] = {
    {fun::kClick, "tc_click"},
    {fun::kMiddle, "tc_middle"},
    {fun::kMenu, "tc_menu"},
    {fun::kForward, "tc_forward"},
    {fun::kBack, "tc_back"},
    {fun::kDoubleClick, "tc_dclick"},
    {fun::kTripleClick, "tc_three"},
    {fun::kScrollUp, "tc_scrollup"},
    {fun::kScrollDown, "tc_scrolldown"},
};

constexpr IdText kMediaFunctions[] = {
    {fun::kMediaSelect, "tc_kbmedia_msel"},
    {fun::kPlayPause, "tc_PL"},
    {fun::kStop, "tc_stop"},
    {fun::kPrevTrack, "tc_pre_media"},
    {fun::kNextTrack, "tc_next_media"},
    {fun::kVolumeUp, "tc_vol_up"},
    {fun::kVolumeDown, "tc_vol_dw"},
    {fun::kMute, "tc_mute"},
    {fun::kMail, "tc_kbmedia_mail"},
    {fun::kCalculator, "tc_kbmedia_cal"},
    {fun::kExplorer, "tc_kbmedia_explore"},
    {fun::kSearch, "tc_kbmedia_search"},
    {fun::kBrowserHome, "tc_kbmedia_main"},
    {fun::kBrowserBack, "tc_back"},
    {fun::kBrowserForward, "tc_forward"},
    {fun::kBrowserStop, "tc_kbmedia_stop"},
    {fun::kBrowserRefresh, "tc_kbmedia_refresh"},
    {fun::kBrowserFavourites, "tc_kbmedia_favor"},
};

// Class 8: the text id that names the function or starts its name.
constexpr IdText kSpecialFunctions[] = {
    {fun::kDisabled, "tc_key_off"},
    {fun::kFire, "tc_fire"},
    {fun::kSnipe, "tc_snipe"},
    {fun::kRgbToggle, "tc_rgb"},
    {fun::kDpiUp, "tc_dpiadd"},
    {fun::kDpiDown, "tc_dpisub"},
    {fun::kDpiCycle, "tc_dpiloop"},
    {fun::kModeSwitch, "tc_mdsw"},
    {fun::kReportSwitch, "tc_reportsw"},
    {fun::kCustomKey, "tc_customkey"},
    {fun::kRgbModeSwitch, "tc_rgbsw"},
    {fun::kKeySnipe, "tc_keysnipe"},
    {fun::kNamed16, "tc_msg16"},
    {fun::kNamed17, "tc_msg17"},
    {fun::kSpeedUp, "tc_speed"},
    {fun::kSpeedDown, "tc_speed"},
    {fun::kNamed20, "tc_msg20"},
    {fun::kNamed20b, "tc_msg20"},
    {fun::kBrightnessUp, "tc_brightness"},
    {fun::kBrightnessDown, "tc_brightness"},
    {fun::kRecoilAid, "tc_chiji14"},
    {fun::kGameAid, "tc_chiji3"},
    {fun::kRateUp, "tc_reportsw"},
    {fun::kRateDown, "tc_reportsw"},
};

constexpr std::string_view kHardwareTextIds[] = {"tc_hw1", "tc_hw2", "tc_hw3", "tc_hw4"};
constexpr std::string_view kExKeyTextIds[] = {"tc_ex1", "tc_ex2", "tc_ex3", "tc_ex4"};
// Indexed by target minus fun::kFireLeft, so the order must follow 0xF0 to 0xF6: target 0xF1 reads
// entry 1, tc_menu.
constexpr std::string_view kFireTargetTextIds[] = {
    "tc_click", "tc_menu", "tc_middle", "tc_forward", "tc_back", "tc_titlt1", "tc_titlt2"};
// The position is the weapon number held in the recoil-aid parameter; reordering would rename
// existing assignments.
constexpr std::string_view kWeapons[] = {"M4", "AKM", "M16", "UMP9", "SCAR-L", "TOMPSON", "UZI"};

// Linear search, first match wins. An unknown id gives an empty view, which callers must test
// before passing it to Tc.
template <size_t N>
std::string_view Lookup(const IdText (&table)[N], uint32_t id) {
    for (const auto& [key, text] : table)
        if (key == id) return text;
    return {};
}

MacroNameLookup gMacroLookup;
MacroNameLookup gBulletLookup;

// Without a lookup, or when the lookup does not know the identifier, the whole name is empty
// rather than a bare prefix.
std::string MacroFunctionName(const MacroNameLookup& lookup, uint32_t macroId,
                              std::string_view textId) {
    if (!lookup) return {};
    const auto name = lookup(macroId);
    if (!name) return {};
    return Tc(textId) + " - " + *name;
}

std::string FireTargetName(uint8_t target) {
    const std::string_view id = FireTargetTextId(target);
    return id.empty() ? KeyName(target) : Tc(id);
}

std::string SpecialFunctionName(uint32_t id, uint32_t param) {
    switch (id) {
        case fun::kShift:
            return "Shift";
        case fun::kSnipe: {
            // The parameter counts from 1. It is widened to signed 64 bits before the subtraction,
            // so 0 becomes -1 instead of wrapping to 4294967295.
            const uint32_t dpi = ResolutionAt(gVar.sensor.nSensor, int64_t(param) - 1);
            return Format("%s - %d", Tc("tc_snipe").c_str(), int(dpi));
        }
        // Up and down share one catalogue text, so the sign added here is the only thing that
        // tells them apart.
        case fun::kSpeedUp:
        case fun::kBrightnessUp:
            return Tc(Lookup(kSpecialFunctions, id)) + " +";
        case fun::kSpeedDown:
        case fun::kBrightnessDown:
            return Tc(Lookup(kSpecialFunctions, id)) + " -";
        // Bits 0 to 3 hold the weapon and bits 4 to 7 the scope; higher bits are not shown. A
        // parameter of 0x12 gives weapon 2 (M16) and scope 1 (4X), so the name ends in "M16 + 4X".
        // The weapon view is copied to a string because c_str needs a terminator that a view does
        // not promise.
        case fun::kRecoilAid:
            return Format("%s %s + %s", Tc("tc_chiji14").c_str(),
                          std::string(WeaponName(param & 0x0F)).c_str(),
                          ScopeName((param >> 4) & 0x0F).c_str());
        case fun::kRateUp:
            return Format("%s +", Tc("tc_reportsw").c_str());
        case fun::kRateDown:
            return Format("%s -", Tc("tc_reportsw").c_str());
        default: {
            const std::string_view text = Lookup(kSpecialFunctions, id);
            return text.empty() ? std::string() : Tc(text);
        }
    }
}

}  // namespace

std::string_view FunctionTextId(uint32_t funId) {
    const uint32_t cls = funId >> 24;
    const uint32_t id = funId & 0xFFFFFF;
    switch (cls) {
        case 2:
            return {};
        case 5:
            return "tc_mac_def";
        case 12:
            return "tc_bullet14";
        default:
            break;
    }
    // Rapid fire is recognised by its id before the class is looked at, so any class that gets
    // this far is named as fire when its id is 0xA4. Classes 2, 5 and 12 have already returned.
    // FunctionName tests in the same order, and the two must stay in step.
    if (id == fun::kFire) return "tc_fire";
    switch (cls) {
        case 1:
            return Lookup(kMouseFunctions, id);
        case 3:
        case 4:
            return Lookup(kMediaFunctions, id);
        case 8:
            return Lookup(kSpecialFunctions, id);
        case 9:
            return id < 4 ? kHardwareTextIds[id] : std::string_view();
        case 11:
            return id < 4 ? kExKeyTextIds[id] : std::string_view();
        default:
            return {};
    }
}

std::string_view FireTargetTextId(uint8_t target) {
    if (target >= fun::kFireLeft && target <= fun::kFireTiltRight)
        return kFireTargetTextIds[target - fun::kFireLeft];
    return {};
}

std::string_view WeaponName(uint32_t weapon) {
    return weapon < std::size(kWeapons) ? kWeapons[weapon] : std::string_view();
}

std::string ScopeName(uint32_t scope) {
    switch (scope) {
        case 0:
            return Tc("tc_chiji15");
        case 1:
            return "4X";
        case 2:
            return Tc("tc_chiji6");
        default:
            return {};
    }
}

// Replaces both lookups at once; passing an empty function for one of them removes the names of
// that class.
void SetMacroNameLookups(MacroNameLookup macros, MacroNameLookup bullets) {
    gMacroLookup = std::move(macros);
    gBulletLookup = std::move(bullets);
}

std::string FunctionName(const KeyInfo& key) {
    const uint32_t cls = key.FunClass();
    const uint32_t id = key.FunIndex();
    switch (cls) {
        case 5:
            return MacroFunctionName(gMacroLookup, key.MacroID, "tc_mac_def");
        case 12:
            return MacroFunctionName(gBulletLookup, key.MacroID, "tc_bullet14");
        case 2:
            // Key code 0xFA without modifiers stands for Fn and has to be caught before ComboName,
            // which would treat it as an ordinary key.
            if (key.modifiers == 0 && key.key1 == 0xFA) return "Fn";
            return ComboName(key.modifiers, key.key1, key.key2);
        default:
            break;
    }
    // The cast keeps only byte 2 of the parameter: 0x00F10000 >> 16 gives 0xF1, the tc_menu
    // target. Targets outside 0xF0 to 0xF6 are named as keys.
    if (id == fun::kFire) return Tc("tc_fire") + " - " + FireTargetName(uint8_t(key.param >> 16));
    switch (cls) {
        case 1:
        case 3:
        case 4:
        case 9:
        case 11: {
            const std::string_view text = FunctionTextId(key.FunID);
            return text.empty() ? std::string() : Tc(text);
        }
        case 8:
            return SpecialFunctionName(id, key.param);
        default:
            return {};
    }
}
