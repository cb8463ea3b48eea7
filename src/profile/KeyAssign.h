#pragma once
// The rules of the mouse button assignments, shared by the button page and vorlynctl: the
// entries of the function menu, the checks and the store of an assignment (AssignKeyEntry), the
// key set shown for a mode, the repair of entries without a name and the packing of fire-key
// and game-aid parameters. Everything here works on the profile record and the descriptions it
// is given, so tests drive it directly.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config/MouseDesc.h"
#include "config/SensorCfg.h"
#include "profile/KeyInfo.h"

class ProfileRecord;
class MacroList;

namespace keyassign {

// Codes of the function menu that are not stored as they are (class 10: the game aids).
constexpr uint32_t kGameAidCode = 0x0A0000C0;
constexpr uint32_t kGameSwitchCode = 0x0A0000C2;
constexpr uint32_t kLeftClick = 0x01000011;
constexpr uint32_t kModeSwitch = 0x080000AB;
constexpr uint32_t kFireKey = 0x080000A4;
constexpr uint32_t kSnipe = 0x080000A6;
constexpr uint32_t kKeySnipe = 0x080000AF;
constexpr uint32_t kCustomKey = 0x080000AD;
constexpr uint32_t kRecoilAid = 0x080000C0;  // fire key of the game aid (class 8, 192)
constexpr uint32_t kGameSwitch = 0x080000C2;
constexpr uint32_t kRecoilMacro = 0x0C000000;  // class 12
constexpr uint32_t kMacro = 0x05000000;
constexpr uint32_t kComboWithModifiers = 0x020000A1;
constexpr uint32_t kComboPlain = 0x020000A0;
constexpr uint32_t kExKeyBase = 0x0B000000;

constexpr int kMaxButtons = int(kMaxKeysPerMode);

// The mouse firmware variant has the game mode and its key sets (low byte of MsFw above 15).
constexpr bool HasGameMode(int32_t msFw) {
    return (msFw & 0xFF) > 15;
}

// ---- function menu -----------------------------------------------------------------------

struct MenuInputs {
    const MouseDesc* ms = nullptr;
    const ModeKeyTable* defaults = nullptr;  // the current button table
    int32_t msFw = 0;
    uint32_t sensorId = 0;  // the current sensor (its resolution list names the snipe entries)
    int mode = 0;           // nMode of the current profile
    bool hasMouseRecord = true;
};

// One entry of the function menu: top-level entries first, in menu order, then the entries of
// the submenus "tc_dpi", "tc_media" and "tc_snipe" in that order.
struct MenuEntry {
    std::string textId;   // catalogue id of its text; empty for a snipe entry
    std::string text;     // a snipe entry's text: the resolution ("%d")
    uint32_t code = 0;    // what the menu reports: a FunID, class 10 for the game aids,
                          // kSnipe + s * 256 for snipe position s, kExKeyBase + i for extra key i
    std::string submenu;  // "" for the top level, else the submenu's text id
};

// The function menu's entries for the inputs. Extra keys stop at the first empty "tc_ex%d"
// text; snipe positions beyond the sensor's resolution list are left out (and logged).
std::vector<MenuEntry> FunctionMenuEntries(const MenuInputs& in);
// The inputs as the program has them (gVar, the current button table) for a mode.
MenuInputs ConfiguredMenuInputs(int mode, bool hasMouseRecord);

// ---- key sets -----------------------------------------------------------------------------

// The key set the page shows for mode m of the profile: the stored current key set in the game
// mode (mode 1 of a game firmware), key set 0 otherwise and for a stored key set above 2.
int ShownKeySet(const ProfileRecord& profile, int mode, int32_t msFw);

// What the checks and the store of an assignment act on: for each mode the key set the page
// shows (the current mode's one may be the one a radio chose without storing it).
struct AssignContext {
    int mode = -1;  // the mode assigned in; -1: the profile's current mode
    int32_t msFw = 0;
    int buttonCount = 0;
    const ModeKeyTable* defaults = nullptr;  // the current button table
    const MacroList* macros = nullptr;
    const MacroList* bullets = nullptr;
    std::array<int, 3> keySets{};
};

enum class AssignOutcome { Stored, LeftClickLost, MacroBudget };

// The text id that tells the user why an assignment was refused (empty when stored).
const char* RefusalTextId(AssignOutcome outcome);

// Checks the assignment of entry e to button b in the current mode and stores it: the left
// click must stay on some button of every key set the store touches, distinct macros and recoil
// macros stay within the firmware's budget, the matrix position comes from mode 0's defaults,
// and the mode switch goes into modes 0 and 1 (and into the current mode when that is mode 2).
// The caller holds the profile lock.
AssignOutcome AssignKeyEntry(ProfileRecord& profile, const AssignContext& ctx, int button,
                             KeyInfo e);

// Another button of the key set already holds the key snipe.
bool HasOtherKeySnipe(const ProfileRecord& profile, int mode, int set, int button);
// The game-aid limit refuses one more game-aid button (the button's own one never counts).
bool GameAidLimitReached(const ProfileRecord& profile, const AssignContext& ctx, int mode,
                         int button);

// ---- names and repair ---------------------------------------------------------------------

// Whether the function of the entry is one the key functions know by class and id (a macro
// whose file is missing or a function whose text the catalogue lacks is known all the same).
bool IsKnownFunction(const KeyInfo& key);

// ---- parameters ---------------------------------------------------------------------------

// Fire key (class 8, 164): key, first and second number in the parameter's bytes 2, 1 and 0.
constexpr uint32_t PackFireKey(uint8_t key, uint8_t first, uint8_t second) {
    return uint32_t(key) << 16 | uint32_t(first) << 8 | second;
}

// A game-aid assignment: weapon, scope, gun value, speed, colour, option and recoil macro.
struct GameAid {
    int kind = 0;  // 0 fire key (class 8, 192), 1 recoil macro (class 12)
    int weapon = 0;
    int scope = 0;
    int gunValue = 0;
    int speed = 0;
    uint32_t colour = 0;
    int option = 0;
    uint32_t macroId = 0;
};

constexpr uint32_t PackGameAid(int speed, int gunValue, int scope, int weapon) {
    return uint32_t(speed) * 0x1000000u + uint32_t(gunValue) * 0x10000u +
           uint32_t((scope * 16 + weapon) % 256);
}
// The entry the game-aid dialog's result makes (FunID, parameter, colour, macro).
KeyInfo GameAidEntry(const GameAid& aid);
// The values of a fire key or recoil macro entry.
GameAid DecodeGameAid(const KeyInfo& key);

}  // namespace keyassign
