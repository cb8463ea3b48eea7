/*
 * Builds the function menu from explicit inputs, checks and stores button assignments, and
 * converts game-aid values to and from key entries. An assignment is first written to a copy of
 * the profile by StoreEntry; the left click is checked on the key sets touched there, the macro
 * budget on the original, and the copy replaces the original only if both pass. The checks and the
 * store take the key set of each mode from the context, not from the profile, so the caller has to
 * fill keySets first.
 */
#include "profile/KeyAssign.h"

#include <algorithm>
#include <set>

#include "config/ButtonTable.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "profile/KeyFunctions.h"
#include "profile/MacroStore.h"
#include "profile/ProfileRecord.h"
#include "text/Catalogue.h"

namespace keyassign {

namespace {

using profile_layout::kKeysPerSet;

// A top-level entry, with its condition.
struct PlainEntry {
    const char* text;
    uint32_t code;
};

// Compares the whole FunID, class and id together, and searches every mode, so a function that is
// a default in one mode is offered in the menu of the others too.
bool DefaultsHold(const ModeKeyTable& defaults, uint32_t funId) {
    for (const ModeKeys& mode : defaults)
        for (const KeyInfo& key : mode)
            if (key.FunID == funId) return true;
    return false;
}

}  // namespace

std::vector<MenuEntry> FunctionMenuEntries(const MenuInputs& in) {
    // A null input is replaced by a value-initialised object. Being static, it outlives the
    // references below, and the rest of the function needs no null checks.
    static const MouseDesc kNoDescription{};
    static const ModeKeyTable kNoDefaults{};
    const MouseDesc& ms = in.ms ? *in.ms : kNoDescription;
    const ModeKeyTable& defaults = in.defaults ? *in.defaults : kNoDefaults;
    std::vector<MenuEntry> menu;
    auto add = [&menu](const std::string& textId, uint32_t code, const char* submenu = "") {
        menu.push_back({textId, {}, code, submenu});
    };

    static constexpr PlainEntry kClicks[] = {
        {"tc_click", 0x01000011},      {"tc_menu", 0x01000013}, {"tc_middle", 0x01000012},
        {"tc_forward", 0x01000014},    {"tc_back", 0x01000015}, {"tc_scrollup", 0x01000018},
        {"tc_scrolldown", 0x01000019}, {"tc_three", 0x01000017}};
    for (const PlainEntry& e : kClicks) add(e.text, e.code);
    // HasGameMode looks at the low byte alone, so firmware 0x0110 qualifies and 0x010F does not.
    const bool gameAids =
        in.hasMouseRecord && HasGameMode(in.msFw) && in.mode == 1 && ms.nShowPUBGMenu != 0;
    if (gameAids) {
        add("tc_chiji1", kGameAidCode);
        add("tc_chiji3", kGameSwitchCode);
    }
    add("tc_fire", kFireKey);
    add("tc_combokey", kComboWithModifiers);
    if (DefaultsHold(defaults, 0x080000A7)) add("tc_rgb", 0x080000A7);
    if (ms.nShowReportSw != 0 && DefaultsHold(defaults, 0x080000AC)) add("tc_reportsw", 0x080000AC);
    if (DefaultsHold(defaults, 0x080000AE) || ms.nRgbSW != 0) add("tc_rgbsw", 0x080000AE);
    add("tc_mac_def", kMacro);
    // An empty catalogue text hides the entry even when the description turns it on.
    if (!Tc("tc_customkey").empty() && ms.nCustomKey != 0) add("tc_customkey", kCustomKey);
    add("tc_key_off", 0x080000A2);
    if (ms.nShowKeySnip != 0) add("tc_keysnipe", kKeySnipe);
    // Each mode has its own byte in nShowEx: 0x0100 turns the extra keys on for mode 1. The clamp
    // keeps the shift between 0 and 16, and a negative mode uses the byte of mode 0.
    const int mode = std::clamp(in.mode, 0, 2);
    if (((ms.nShowEx >> (8 * mode)) & 0xFF) != 0) {
        for (uint32_t i = 0; i < kExKeys; ++i) {
            const std::string id = "tc_ex" + std::to_string(i + 1);
            if (Tc(id).empty()) break;
            add(id, kExKeyBase + i);
        }
    }

    add("tc_dpiadd", 0x080000A8, "tc_dpi");
    add("tc_dpisub", 0x080000A9, "tc_dpi");
    add("tc_dpiloop", 0x080000AA, "tc_dpi");

    static constexpr PlainEntry kMedia[] = {{"tc_kbmedia_msel", 0x04000021},
                                            {"tc_PL", 0x04000022},
                                            {"tc_next_media", 0x04000025},
                                            {"tc_pre_media", 0x04000024},
                                            {"tc_stop", 0x04000023},
                                            {"tc_mute", 0x04000028},
                                            {"tc_vol_up", 0x04000026},
                                            {"tc_vol_dw", 0x04000027},
                                            {"tc_kbmedia_mail", 0x03000030},
                                            {"tc_kbmedia_cal", 0x03000031},
                                            {"tc_kbmedia_explore", 0x03000032},
                                            {"tc_kbmedia_main", 0x03000034}};
    for (const PlainEntry& e : kMedia) add(e.text, e.code, "tc_media");

    if (ms.aSnipMenu[0] != 0) {
        // Element 0 is the switch, element 1 the count, and the positions follow from element 2.
        // The cap bounds the index, which holds as long as the table has at least kMaxSnipMenus +
        // 2 elements.
        const size_t count = std::min<size_t>(ms.aSnipMenu[1], kMaxSnipMenus);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t s = ms.aSnipMenu[2 + i];
            const uint32_t value = ResolutionAt(in.sensorId, s);
            if (value == 0) {
                // A position past the sensor's list has no resolution to offer.
                DebugLog("SnipMenu: position %d is outside the DPI list", int(s));
                // The loop goes on because a later position may still be valid, so the menu can
                // hold fewer snipe entries than the count says.
                continue;
            }
            // The position goes into the second lowest byte: s = 2 gives 0x080002A6.
            menu.push_back({{}, std::to_string(value), kSnipe + uint32_t(s) * 256, "tc_snipe"});
        }
    }
    return menu;
}

// The description and the button table are passed as pointers to the globals, so later changes to
// them show through, while the firmware and sensor numbers are copied at the call. Build the
// inputs afresh for each menu.
MenuInputs ConfiguredMenuInputs(int mode, bool hasMouseRecord) {
    MenuInputs in;
    in.ms = &gVar.ms;
    in.defaults = &gButtonTable;
    in.msFw = gVar.nMsFw;
    in.sensorId = gVar.sensor.nSensor;
    in.mode = mode;
    in.hasMouseRecord = hasMouseRecord;
    return in;
}

int ShownKeySet(const ProfileRecord& profile, int mode, int32_t msFw) {
    if (mode != 1 || !HasGameMode(msFw)) return 0;
    const int32_t stored = profile.Ms().Mode(1).CurKeySet();
    // A negative stored value falls back to key set 0 as well.
    return stored >= 0 && stored <= 2 ? int(stored) : 0;
}

const char* RefusalTextId(AssignOutcome outcome) {
    // An outcome added to the enum without a case here would get the empty text, which stands for
    // a stored assignment.
    switch (outcome) {
        case AssignOutcome::LeftClickLost:
            return "tc_ms12";
        case AssignOutcome::MacroBudget:
            return "tc_msg26";
        case AssignOutcome::Stored:
            break;
    }
    return "";
}

namespace {

struct Slot {
    int mode;
    int set;
};

// A negative mode in the context selects the profile's own; one that is too large is clamped, so 5
// acts as 2.
int CurrentMode(const ProfileRecord& profile, const AssignContext& ctx) {
    return ctx.mode >= 0 ? std::clamp(ctx.mode, 0, 2) : int(profile.Ms().ModeIndex());
}

// The mode indexes a three-element array without a check, so callers must pass 0 to 2. The stored
// key set is clamped and always gives a valid index.
size_t SetIndex(const AssignContext& ctx, int mode) {
    return size_t(std::clamp(ctx.keySets[size_t(mode)], 0, int(profile_layout::kKeySets) - 1));
}

// Some button other than b (below the button count) of the key set holds the left click.
bool OtherLeftClick(const ProfileRecord& profile, const AssignContext& ctx, int mode, int button) {
    const ConstMouseMode block = profile.Ms().Mode(size_t(mode));
    const size_t set = SetIndex(ctx, mode);
    // The clamp keeps a wrong button count from reading past the keys of a mode. With a count of 0
    // no left click is ever found, and AssignKeyEntry then refuses the assignment.
    const int count = std::clamp(ctx.buttonCount, 0, kMaxButtons);
    for (int i = 0; i < count; ++i)
        if (i != button && block.Key(set, size_t(i)).FunID == kLeftClick) return true;
    return false;
}

// Distinct ids, so a macro used on several buttons takes one place.
struct MacroCounts {
    std::set<uint32_t> macros;
    std::set<uint32_t> bullets;
};

MacroCounts CountMacros(const ProfileRecord& profile, const AssignContext& ctx, int currentMode,
                        int button) {
    MacroCounts counts;
    for (int m = 0; m < int(profile_layout::kModeCount); ++m) {
        const ConstMouseMode block = profile.Ms().Mode(size_t(m));
        const size_t set = SetIndex(ctx, m);
        // The first 20 entries are counted whatever buttonCount says.
        for (int i = 0; i < 20; ++i) {
            // The old content of this button is about to go, so its macro leaves its place to the
            // new entry.
            if (m == currentMode && i == button) continue;
            const KeyInfo key = block.Key(set, size_t(i));
            // Class 5 is looked up in the macro list and class 12 in the bullet list; an id its
            // list lacks, or a missing list, adds nothing.
            if (key.FunClass() == 5 && ctx.macros && ctx.macros->Find(key.MacroID))
                counts.macros.insert(key.MacroID);
            if (key.FunClass() == 12 && ctx.bullets && ctx.bullets->Find(key.MacroID))
                counts.bullets.insert(key.MacroID);
        }
    }
    return counts;
}

// Tells whether e would bring in one distinct id too many. It expects the profile as it was before
// the store, since CountMacros leaves out the old entry of the button by itself.
bool OverBudget(const ProfileRecord& profile, const AssignContext& ctx, int mode, int button,
                const KeyInfo& e) {
    const uint8_t cls = e.FunClass();
    if (cls != 5 && cls != 12) return false;
    const MacroCounts counts = CountMacros(profile, ctx, mode, button);
    const std::set<uint32_t>& same = cls == 5 ? counts.macros : counts.bullets;
    // An id already in use on another button takes no further place and passes even when the
    // budget is full.
    if (same.count(e.MacroID)) return false;
    const size_t m = counts.macros.size(), b = counts.bullets.size();
    switch (ctx.msFw & 0x0F) {
        case 1:
        case 3:
            // Both kinds share 14 places here: 10 macros and 4 bullets leave no room for a new id
            // of either kind.
            return m + b >= 14 || b >= 8;
        case 4:
            // The device holds 20 macros and bullets together: a 21st distinct one would be cut
            // at Apply.
            return m + b >= 20;
        default:
            return cls == 5 ? m >= 10 : b >= 10;
    }
}

// Mode 0's default serves for every mode. The button is not checked here, so AssignKeyEntry tests
// its range before the first call.
KeyInfo DefaultOf(const AssignContext& ctx, int button) {
    static const ModeKeyTable kNoDefaults{};
    const ModeKeyTable& defaults = ctx.defaults ? *ctx.defaults : kNoDefaults;
    return defaults[0][size_t(button)];
}

}  // namespace

namespace {

// Writes e as AssignKeyEntry stores it; the modes written are added to `touched`.
void StoreEntry(ProfileRecord& profile, const AssignContext& ctx, int button, const KeyInfo& e,
                std::set<int>& touched) {
    const int mode = CurrentMode(profile, ctx);
    MouseSettings ms = profile.Ms();
    std::vector<int> targets{mode};
    if (e.FunID == kModeSwitch) {
        // Modes 0 and 1 switch between each other; in mode 2 the button shows what it does too.
        targets = {0, 1};
        if (mode == 2) targets.push_back(2);
    } else {
        // Both modes are looked at because the assignment may be made in mode 2, or the switch may
        // be held in only one of them.
        const bool held = ms.Mode(0).Key(SetIndex(ctx, 0), size_t(button)).FunID == kModeSwitch ||
                          ms.Mode(1).Key(SetIndex(ctx, 1), size_t(button)).FunID == kModeSwitch;
        if (held) {
            const KeyInfo fallback = DefaultOf(ctx, button);
            // Both modes get the default even if one alone held the switch, so no half of the pair
            // stays behind. The loop below runs later and puts e over the default: a macro
            // assigned in mode 0 ends up in mode 0, while mode 1 keeps the default.
            for (int m : {0, 1}) {
                ms.Mode(size_t(m)).SetKey(SetIndex(ctx, m), size_t(button), fallback);
                touched.insert(m);
            }
        }
    }
    for (int m : targets) {
        ms.Mode(size_t(m)).SetKey(SetIndex(ctx, m), size_t(button), e);
        touched.insert(m);
    }
}

bool HasLeftClick(const ProfileRecord& profile, const AssignContext& ctx, int mode) {
    // No button has the index -1, so none is left out of the search.
    return OtherLeftClick(profile, ctx, mode, -1);
}

}  // namespace

AssignOutcome AssignKeyEntry(ProfileRecord& profile, const AssignContext& ctx, int button,
                             KeyInfo e) {
    if (button < 0 || button >= kMaxButtons) return AssignOutcome::Stored;
    const int mode = CurrentMode(profile, ctx);
    // Set before the store, so every mode that receives e gets the same matrix position.
    e.MatrixInx = DefaultOf(ctx, button).MatrixInx;
    // The store is tried on a copy: every key set it writes e into must keep a left click, and
    // a key set it resets must not lose the one it had.
    ProfileRecord trial = profile;
    std::set<int> touched;
    StoreEntry(trial, ctx, button, e, touched);
    for (int m : touched) {
        const bool writesEntry = m == mode || e.FunID == kModeSwitch;
        // A reset can cost a left click too: if the button is the mode switch in mode 0 but the
        // only left click in mode 1, replacing it in mode 0 also overwrites mode 1. A key set that
        // is merely reset and had no left click before is no reason to refuse.
        if (!HasLeftClick(trial, ctx, m) && (writesEntry || HasLeftClick(profile, ctx, m)))
            return AssignOutcome::LeftClickLost;
    }
    // Counted on the original profile, where the button still holds its old entry. This check
    // comes second, so a lost left click is reported first when both fail.
    if (OverBudget(profile, ctx, mode, button, e)) return AssignOutcome::MacroBudget;
    // The only write to the caller's profile; each refusal above returns with it unchanged.
    profile = trial;
    return AssignOutcome::Stored;
}

bool HasOtherKeySnipe(const ProfileRecord& profile, int mode, int set, int button) {
    const ConstMouseMode block = profile.Ms().Mode(size_t(std::clamp(mode, 0, 2)));
    const size_t s = size_t(std::clamp(set, 0, int(profile_layout::kKeySets) - 1));
    // Searches the whole key set, not only the buttons the mouse has. The button itself is
    // skipped, so giving it the key snipe again is not reported as a second one.
    for (int i = 0; i < int(kKeysPerSet); ++i)
        if (i != button && block.Key(s, size_t(i)).FunID == kKeySnipe) return true;
    return false;
}

namespace {
// Matches both forms GameAidEntry can produce, the class 8 fire key and the class 12 recoil macro.
bool IsGameAid(const KeyInfo& key) {
    return key.FunID == kRecoilAid || key.FunClass() == 12;
}
}  // namespace

bool GameAidLimitReached(const ProfileRecord& profile, const AssignContext& ctx, int mode,
                         int button) {
    const ConstMouseMode own = profile.Ms().Mode(size_t(std::clamp(mode, 0, 2)));
    // A button that already holds a game aid only changes it and adds none, so the limit does not
    // apply.
    if (button >= 0 && button < kMaxButtons &&
        IsGameAid(own.Key(SetIndex(ctx, std::clamp(mode, 0, 2)), size_t(button))))
        return false;
    // The count is taken in mode 1 whatever mode is passed, as that is the only mode for which
    // FunctionMenuEntries offers the game aids.
    const ConstMouseMode game = profile.Ms().Mode(1);
    const size_t set = SetIndex(ctx, 1);
    int held = 0;
    for (size_t i = 0; i < kKeysPerSet; ++i) held += IsGameAid(game.Key(set, i)) ? 1 : 0;
    const int allowed = CurrentSensorCfg() ? ctx.buttonCount - 1 : 6;
    return allowed < held;
}

bool IsKnownFunction(const KeyInfo& key) {
    const uint32_t cls = key.FunClass();
    const uint32_t id = key.FunIndex();
    switch (cls) {
        case 2:
        case 5:
        case 12:
            return true;
        case 8:
            // This id is accepted without a caption; the other ids of class 8 have to pass the
            // text lookup at the end.
            if (id == fun::kShift) return true;
            break;
        case 11:
            // Extra keys 5 and 6 have no caption slot but are offered by the menu.
            return id < kExKeys;
        default:
            break;
    }
    return !FunctionTextId(key.FunID).empty();
}

// Any kind other than 1 becomes the fire key. The matrix position is not set here; AssignKeyEntry
// fills it in.
KeyInfo GameAidEntry(const GameAid& aid) {
    KeyInfo key;
    key.FunID = aid.kind == 1 ? kRecoilMacro : kRecoilAid;
    // Speed 2, gun value 30, scope 3 and weapon 5 pack to 0x021E0035. Scope and weapon share the
    // lowest byte and must stay within 0 to 15: scope 3 with weapon 16 would read back as scope 4
    // with weapon 0.
    key.param = PackGameAid(aid.speed, aid.gunValue, aid.scope, aid.weapon);
    key.colour = aid.colour;
    key.MacroID = aid.macroId;
    return key;
}

// Undoes GameAidEntry: 0x021E0035 gives weapon 5, scope 3, gun value 30 and speed 2. Every class
// but 12 is taken as the fire key, so the caller must make sure that the entry is a game aid.
GameAid DecodeGameAid(const KeyInfo& key) {
    GameAid aid;
    aid.kind = key.FunClass() == 12 ? 1 : 0;
    aid.weapon = int(key.param & 0x0F);
    aid.scope = int((key.param >> 4) & 0x0F);
    aid.gunValue = int((key.param >> 16) & 0xFF);
    aid.speed = int(key.param >> 24);
    aid.colour = key.colour;
    aid.macroId = key.MacroID;
    return aid;
}

}  // namespace keyassign
