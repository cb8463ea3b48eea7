/*
 * Builds the function menu of a mouse button as one flat list and stores a chosen function in a
 * profile. The menu depends on the device description in gVar, the current sensor's default keys
 * and the texts of the catalogue. AssignKeyEntry runs its checks, first the left click and then
 * the macro budget, before its first write, so a refused assignment leaves the profile as it was.
 */
#include "profile/ButtonMenu.h"

#include <algorithm>
#include <set>

#include "core/GlobalVar.h"
#include "profile/KeyFunctions.h"
#include "profile/MacroStore.h"
#include "text/Catalogue.h"

namespace {

constexpr uint32_t kLeftClick = 0x01000011;
constexpr uint32_t kModeSwitch = 0x080000AB;

// Whether some default assignment of the current sensor (any mode) is class 8 function `id`.
bool DefaultsHold(uint32_t id) {
    const SensorCfg* sensor = CurrentSensorCfg();
    // With no current sensor, no default counts: tc_rgb and tc_reportsw drop out, while tc_rgbsw
    // can still appear through nRgbSW.
    if (!sensor) return false;
    for (const ModeKeys& mode : sensor->aDefKey)
        for (const KeyInfo& k : mode)
            if (k.FunID == MakeFunID(FunClass::Special, id)) return true;
    return false;
}

void Plain(std::vector<ButtonMenuEntry>& menu, const char* textId, uint32_t code,
           const char* submenu = "") {
    menu.push_back({textId, {}, code, submenu});
}

}  // namespace

std::vector<ButtonMenuEntry> ButtonMenuEntries(int modeIndex) {
    std::vector<ButtonMenuEntry> m;
    Plain(m, "tc_click", 0x01000011);
    Plain(m, "tc_menu", 0x01000013);
    Plain(m, "tc_middle", 0x01000012);
    Plain(m, "tc_forward", 0x01000014);
    Plain(m, "tc_back", 0x01000015);
    Plain(m, "tc_scrollup", 0x01000018);
    Plain(m, "tc_scrolldown", 0x01000019);
    Plain(m, "tc_three", 0x01000017);
    // The game aids need mode 1 and a low firmware byte of at least 16: 0x10 passes, 0x0F does
    // not.
    if ((gVar.nMsFw & 0xFF) > 15 && modeIndex == 1 && gVar.ms.nShowPUBGMenu != 0) {
        Plain(m, "tc_chiji1", kMenuGameAid);
        Plain(m, "tc_chiji3", kMenuGameAidSwitch);
    }
    Plain(m, "tc_fire", 0x080000A4);
    Plain(m, "tc_combokey", 0x020000A1);
    if (DefaultsHold(fun::kRgbToggle)) Plain(m, "tc_rgb", 0x080000A7);
    // The flag and a default button are both required here, while either one is enough for
    // tc_rgbsw below.
    if (gVar.ms.nShowReportSw != 0 && DefaultsHold(fun::kReportSwitch))
        Plain(m, "tc_reportsw", 0x080000AC);
    if (DefaultsHold(fun::kRgbModeSwitch) || gVar.ms.nRgbSW != 0) Plain(m, "tc_rgbsw", 0x080000AE);
    Plain(m, "tc_mac_def", 0x05000000);
    if (!Tc("tc_customkey").empty() && gVar.ms.nCustomKey != 0)
        Plain(m, "tc_customkey", 0x080000AD);
    Plain(m, "tc_key_off", 0x080000A2);
    if (gVar.ms.nShowKeySnip != 0) Plain(m, "tc_keysnipe", 0x080000AF);
    // nShowEx keeps one byte for each mode, so 0x0100 shows the extra keys in mode 1 only. The
    // range test comes first and keeps the shift between 0 and 16.
    if (modeIndex >= 0 && modeIndex <= 2 && ((gVar.ms.nShowEx >> (8 * modeIndex)) & 0xFF) != 0) {
        for (uint32_t i = 0; i < 6; ++i) {
            const std::string id = "tc_ex" + std::to_string(i + 1);
            // The texts must be numbered without gaps: if tc_ex3 is empty, tc_ex4 to tc_ex6 are
            // not looked at.
            if (Tc(id).empty()) break;
            m.push_back({id, {}, 0x0B000000 + i, ""});
        }
    }
    Plain(m, "tc_dpiadd", 0x080000A8, "tc_dpi");
    Plain(m, "tc_dpisub", 0x080000A9, "tc_dpi");
    Plain(m, "tc_dpiloop", 0x080000AA, "tc_dpi");
    static constexpr std::pair<const char*, uint32_t> kMedia[] = {
        {"tc_kbmedia_msel", 0x04000021},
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
    for (const auto& [id, code] : kMedia) Plain(m, id, code, "tc_media");
    const auto& snip = gVar.ms.aSnipMenu;
    if (snip[0] != 0) {
        // Element 0 of the table is the switch, element 1 the count, and the positions start at
        // element 2. The count is also limited to the room after those two elements, so a stored
        // count that is too large cannot read past the end.
        const size_t count = std::min<size_t>(snip[1], std::min(kMaxSnipMenus, snip.size() - 2));
        for (size_t i = 0; i < count; ++i) {
            const uint32_t s = snip[2 + i];
            // The position goes into the second lowest byte of the code: s = 3 gives 0x080003A6.
            m.push_back({{},
                         std::to_string(ResolutionAt(gVar.sensor.nSensor, s)),
                         0x080000A6 + s * 256,
                         "tc_snipe"});
        }
    }
    return m;
}

namespace {

bool IsMacroClass(uint8_t cls) {
    return cls == uint8_t(FunClass::Macro) || cls == uint8_t(FunClass::Bullet);
}

// The distinct macros and bullets assigned in the current key sets of the three modes (first
// 20 entries), leaving out the button being assigned; only those their list holds count.
struct MacroCount {
    // Sets of ids, so a macro that sits on several buttons uses one place of the budget.
    std::set<uint32_t> macros, bullets;
};

MacroCount CountMacros(const ProfileRecord& profile, int button, const AssignContext& c) {
    MacroCount count;
    for (size_t mode = 0; mode < profile_layout::kModeCount; ++mode) {
        const ConstMouseMode m = profile.Ms().Mode(mode);
        for (size_t i = 0; i < 20; ++i) {
            // What this button holds is about to be replaced, so its macro must not use up a
            // place.
            if (int(mode) == c.modeIndex && int(i) == button) continue;
            const KeyInfo k = m.Key(m.KeySetIndex(), i);
            // An id counts only if its list is given and holds it; with a null list nothing of
            // that class counts.
            if (k.FunClass() == uint8_t(FunClass::Macro) && c.macros && c.macros->Find(k.MacroID))
                count.macros.insert(k.MacroID);
            if (k.FunClass() == uint8_t(FunClass::Bullet) && c.bullets &&
                c.bullets->Find(k.MacroID))
                count.bullets.insert(k.MacroID);
        }
    }
    return count;
}

bool OverBudget(const KeyInfo& e, const MacroCount& count, int32_t msFw) {
    const bool bullet = e.FunClass() == uint8_t(FunClass::Bullet);
    // An id that another button already uses adds nothing new, so it is accepted even when the
    // budget is full.
    if ((bullet ? count.bullets : count.macros).count(e.MacroID)) return false;
    const size_t m = count.macros.size(), b = count.bullets.size();
    // The low four bits of the firmware number choose the rule. In the default case the two
    // classes are limited separately: with 10 macros and 4 bullets, a new bullet still fits and a
    // new macro does not.
    switch (msFw & 0x0F) {
        case 1:
        case 3:
            return m + b >= 14 || b >= 8;
        case 4:
            return m + b > 20;
        default:
            return bullet ? b >= 10 : m >= 10;
    }
}

}  // namespace

AssignResult AssignKeyEntry(ProfileRecord& profile, int button, KeyInfo e, const AssignContext& c) {
    const size_t mode = size_t(std::clamp(c.modeIndex, 0, 2));
    const MouseMode current = profile.Ms().Mode(mode);
    const size_t set = current.KeySetIndex();
    // Storing a left click cannot remove the last one, so the search is needed only for other
    // functions. The button itself is left out because its content is about to be overwritten.
    if (e.FunID != kLeftClick) {
        bool elsewhere = false;
        for (int i = 0; i < c.buttonCount && i < int(profile_layout::kKeysPerSet); ++i)
            elsewhere |= i != button && current.Key(set, size_t(i)).FunID == kLeftClick;
        if (!elsewhere) return AssignResult::LeftClickNeeded;
    }
    if (IsMacroClass(e.FunClass()) && OverBudget(e, CountMacros(profile, button, c), c.msFw))
        return AssignResult::TooManyMacros;
    const size_t b = size_t(button);
    // The matrix position is taken from mode 0's defaults whichever mode is assigned; without a
    // table the entry keeps the one it came with.
    if (c.defaults) e.MatrixInx = (*c.defaults)[0][b].MatrixInx;
    const MouseMode m0 = profile.Ms().Mode(0), m1 = profile.Ms().Mode(1);
    if (e.FunID == kModeSwitch) {
        m0.SetKey(m0.KeySetIndex(), b, e);
        m1.SetKey(m1.KeySetIndex(), b, e);
        return AssignResult::Stored;
    }
    // Once either mode loses its switch, both go back to the default, so that neither keeps a
    // switch without its counterpart. This must come before the store below, which would otherwise
    // be overwritten when the assigned mode is 0 or 1.
    if (c.defaults && (m0.Key(m0.KeySetIndex(), b).FunID == kModeSwitch ||
                       m1.Key(m1.KeySetIndex(), b).FunID == kModeSwitch)) {
        m0.SetKey(m0.KeySetIndex(), b, (*c.defaults)[0][b]);
        m1.SetKey(m1.KeySetIndex(), b, (*c.defaults)[0][b]);
    }
    current.SetKey(set, b, e);
    return AssignResult::Stored;
}
