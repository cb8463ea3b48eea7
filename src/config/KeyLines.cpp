/*
 * Turns the hexadecimal button lines of the configuration into KeyInfo records and provides the
 * key-combination helpers for keyboard keys. The class in a line decides which fields of the
 * record its code and parameter fill. Recoil aid and extra keys take values from gVar.ms, so that
 * record must be filled before the lines are parsed; a custom-key line in turn stores its
 * parameter there.
 */
#include "config/KeyLines.h"

#include "config/IniFile.h"
#include "config/ValueReaders.h"
#include "core/GlobalVar.h"
#include "core/Messages.h"
#include "core/TextUtil.h"

namespace {

constexpr size_t kLineChars = 50;  // "K%d_%d" values are read up to 49 characters

constexpr uint32_t kClassCombo = 2;
constexpr uint32_t kClassMacro = 5;
constexpr uint32_t kClassSpecial = 8;
constexpr uint32_t kClassHardware = 9;
constexpr uint32_t kClassExKey = 11;
constexpr uint32_t kClassBullet = 12;

constexpr uint32_t kIdMouseCombo = 0xA1;
constexpr uint32_t kIdKeyboardCombo = 0xA0;
constexpr uint32_t kIdFire = 0xA4;
constexpr uint32_t kIdSnipe = 0xA6;
constexpr uint32_t kIdCustomKey = 0xAD;
constexpr uint32_t kIdKeySnipe = 0xAF;
constexpr uint32_t kIdRecoilAid = 0xC0;

constexpr int32_t kDefaultShootRate = 25;

// Recoil aid: weapon (bits 0-3), scope (4-7), colour index (8-11), strength (16-23) and rate
// (24-31). A zero strength or rate takes the configured default.
void DecodeRecoilAid(uint32_t param, KeyInfo& key) {
    const MouseDesc& ms = gVar.ms;
    const uint32_t weapon = param & 0x0F;
    const uint32_t scope = (param >> 4) & 0x0F;
    const uint32_t colourIndex = (param >> 8) & 0x0F;
    uint32_t strength = (param >> 16) & 0xFF;
    uint32_t rate = param >> 24;
    if (strength == 0) {
        // The table holds three entries per weapon: weapon 2 with scope 1 reads entry 7. An index
        // past the table leaves the strength at 0.
        const uint32_t index = weapon * 3 + scope;
        if (index < kGunValues) {
            strength = ms.aGunValue[index];
        } else {
            ReportWarning(Format("Wrong gun value index: %u", index));
        }
    }
    // A configured speed of 1 or less counts as unset and gives 25.
    if (rate == 0) rate = ms.nShootSpeed > 1 ? uint32_t(ms.nShootSpeed) & 0xFF : kDefaultShootRate;
    // The colour index is left out of the packed value, because the colour itself goes into
    // key.colour.
    key.param = (rate << 24) | (strength << 16) | (scope << 4) | weapon;
    if (colourIndex < kGunColours) {
        key.colour = ms.clrGunColor[colourIndex];
    } else {
        ReportWarning(Format("Wrong gun colour index: %u", colourIndex));
        key.colour = 0;
    }
}

void ApplyExKey(uint32_t code, KeyInfo& key) {
    key.param = 0;  // codes without an extra key entry send nothing
    if (code < kExKeys) {
        key.param = uint32_t(gVar.ms.aExKey[code]);
        // Messages here do not reject the line: the key keeps its FunID and the line still counts
        // as valid.
        if (key.param == 0) ReportError("UnSet ExKey Value");
    }
    if (code > 4) ReportError("Wrong ExKey Index");
}

}  // namespace

bool ParseDefaultAssignment(std::string_view text, KeyInfo& key) {
    // Up to five numbers are requested so that a fifth one is noticed and the line refused,
    // instead of being cut to four.
    const auto n = SplitNumbers(CutToBuffer(text, kLineChars), 16, 5);
    if (n.size() != 4) return false;
    const uint32_t cls = uint32_t(n[0]) & 0xFF;
    const uint32_t code = uint32_t(n[1]);
    const uint32_t param = uint32_t(n[2]);
    key.FunID = KeyInfo::MakeFunID(cls, code & 0xFF);
    key.MatrixInx = n[3] & 0xFF;
    switch (cls) {
        case kClassCombo:
            // The code carries two keys rather than an id: 0x0504 gives key1 0x04 and key2 0x05.
            // The FunID set above is therefore replaced by the fixed combination id.
            key.FunID = KeyInfo::MakeFunID(kClassCombo, kIdMouseCombo);
            key.key1 = uint8_t(code);
            key.key2 = uint8_t(code >> 8);
            key.modifiers = uint8_t(param & 0x0F);
            break;
        case kClassMacro:
        case kClassBullet:
            // The code is ignored for these classes; the parameter alone names the macro.
            key.FunID = KeyInfo::MakeFunID(cls, 0);
            key.MacroID = param;
            break;
        case kClassSpecial:
            switch (code & 0xFF) {
                case kIdFire:
                case kIdSnipe:
                case kIdKeySnipe:
                    key.param = param;
                    break;
                case kIdCustomKey:
                    key.param = param;
                    // This is shared state, so the last custom-key line parsed decides the value.
                    gVar.ms.nCustomKey = param;
                    break;
                case kIdRecoilAid:
                    DecodeRecoilAid(param, key);
                    break;
                default:
                    break;
            }
            break;
        case kClassHardware:
            if (code > 3) ReportError("Wrong FUN_HW Index");
            key.param = param;
            break;
        case kClassExKey:
            ApplyExKey(code, key);
            break;
        default:
            break;
    }
    return true;
}

int ParseDefaultAssignments(const IniFile& cfg, const std::string& section, int mode,
                            ModeKeys& table) {
    // Clearing first keeps keys of an earlier read from showing through where a line is missing or
    // invalid.
    table = ModeKeys{};
    int valid = 0;
    for (size_t k = 1; k <= kMaxKeysPerMode; ++k) {
        const auto text = cfg.Find(section, Format("K%d_%d", int(k), mode));
        // A gap does not end the scan, and line k always goes to slot k - 1. With only K1 and K3
        // valid the result is 2, which is a count and not the highest key.
        if (!text || text->empty()) continue;
        if (ParseDefaultAssignment(*text, table[k - 1])) ++valid;
    }
    return valid;
}

// The low four bits stand for Ctrl, Shift, Alt and Win, the high four for the right-hand keys in
// the same order. The codes without a side (16 to 18) share the bit of the left key.
uint8_t LoneModifierBit(uint8_t vk) {
    switch (vk) {
        case 17:
        case 162:
            return 0x01;
        case 16:
        case 160:
            return 0x02;
        case 18:
        case 164:
            return 0x04;
        case 91:
            return 0x08;
        case 163:
            return 0x10;
        case 161:
            return 0x20;
        case 165:
            return 0x40;
        case 92:
            return 0x80;
        default:
            return 0;
    }
}

void SetKeyboardCombo(KeyInfo& key, uint8_t vk, uint8_t modifiers) {
    key.FunID = KeyInfo::MakeFunID(kClassCombo, kIdKeyboardCombo);
    key.modifiers = modifiers;
    key.key1 = vk;
    key.key2 = 0;
    key.modifierKey = 0;
    // Left Ctrl (162) with modifiers 0x02 ends as modifiers 0x03, modifierKey 162 and key1 0.
    if (const uint8_t bit = LoneModifierBit(vk)) {
        key.modifiers |= bit;
        key.modifierKey = vk;
        key.key1 = 0;
    }
}
