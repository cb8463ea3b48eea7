/*
 * Turns button assignments into the mouse's 32-bit codes and arranges them as a key matrix.
 * ReadKeySet decodes the assignments of one key set from the profile, and BuildKeyMatrix passes
 * them one at a time to keyinfo_to_hardware_code, which picks an encoding by function class. A
 * code that cannot be formed travels back as an empty optional and is reported there, not in the
 * encoder. Once the entries are placed, those of type 0x60 are numbered, which needs the finished
 * matrix.
 */
#include "device/mouse/MouseKeyEncoding.h"

#include <cstdio>

#include "config/SensorCfg.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "device/mouse/VkToHid.h"
#include "profile/KeyFunctions.h"
#include "profile/MacroStore.h"

namespace {

// Mode bits of a macro code: loop mode 0 -> 1, 1 -> 2, 2 -> 4.
uint32_t MacroModeBits(int32_t loopMode) {
    switch (loopMode) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
            return 4;
        default:
            return 0;
    }
}

uint32_t MacroDeviceCode(uint32_t type, const MacroRecord& macro) {
    // A repeat count of 0 is sent as 1. With type 0x70, loop mode 1 and repeat 3 the code is
    // 0x03020070.
    const uint32_t repeat = macro.Repeat() == 0 ? 1 : macro.Repeat();
    return type + MacroModeBits(macro.LoopMode()) * 0x10000 + repeat * 0x1000000;
}

// The flag is only ever cleared here, so the caller must set it to true beforehand. It is needed
// because the return value alone does not mark an unknown function.
uint32_t MouseFunctionCode(uint32_t f, bool& ok) {
    switch (f) {
        case 17:
            return 0x111;
        case 18:
            return 0x411;
        case 19:
            return 0x211;
        case 20:
            return 0x1011;
        case 21:
            return 0x811;
        case 22:
            return 0x2320131;
        case 23:
            return 0x3320131;
        case 24:
            return 0x112;
        case 25:
            return 0xFF12;
        default:
            ok = false;
            return 0;
    }
}

// Key with repeat (class 8, function 164): button, modifier or key, then the repeat bytes.
uint32_t RepeatKeyCode(const KeyInfo& key) {
    const uint8_t vk = uint8_t(key.param >> 16);  // KeyInfo byte 34
    // The default is an ordinary key, sent as its HID usage. The switch replaces both type and
    // value for modifiers and mouse buttons.
    uint32_t type = 0x32, value = VkToHid(vk);
    switch (vk) {
        // Left and right modifier keys become single bits in the order of the HID modifier byte:
        // Ctrl, Shift, Alt and Windows, left keys in bits 0 to 3 and right keys in bits 4 to 7.
        case 162:
            type = 0x33, value = 0x01;
            break;
        case 160:
            type = 0x33, value = 0x02;
            break;
        case 164:
            type = 0x33, value = 0x04;
            break;
        case 91:
            type = 0x33, value = 0x08;
            break;
        case 163:
            type = 0x33, value = 0x10;
            break;
        case 161:
            type = 0x33, value = 0x20;
            break;
        case 165:
            type = 0x33, value = 0x40;
            break;
        case 92:
            type = 0x33, value = 0x80;
            break;
        case 240:
            type = 0x31, value = 0x01;
            break;
        case 241:
            type = 0x31, value = 0x02;
            break;
        case 242:
            type = 0x31, value = 0x04;
            break;
        // Codes 243 and 244 take 0x10 and 0x08, not ascending bits. Functions 20 and 21 in
        // MouseFunctionCode have the same order.
        case 243:
            type = 0x31, value = 0x10;
            break;
        case 244:
            type = 0x31, value = 0x08;
            break;
        default:
            break;
    }
    const uint32_t byte2 = (key.param >> 8) & 0xFF;  // KeyInfo byte 33
    const uint32_t byte3 = key.param & 0xFF;         // KeyInfo byte 32
    // The two low parameter bytes change places. Parameter 0x00A20A05 has key 162, so type 0x33
    // and value 1, and gives 0x050A0133.
    return type | value << 8 | byte2 << 16 | byte3 << 24;
}

// Sniper DPI: the DPI-lock code of the resolution the parameter names (1-based, as the
// function's name shows it).
uint32_t SnipeCode(uint32_t param, uint32_t sensorId) {
    uint32_t code = 0;
    // An unknown sensor or a parameter outside 1 to nCount leaves the lock code at 0, and the
    // result is then plain 0x42. Otherwise the low byte of the lock code is used: 0x112 gives
    // 0x1242.
    if (const SensorResolution* res = FindResolutions(sensorId);
        res && param >= 1 && param <= res->nCount)
        code = res->aLockCode[param - 1];
    return 0x42 + (code % 256) * 0x100;
}

// Fire key: weapon and scope, speed and gun value of the parameter.
uint32_t FireKeyCode(uint32_t p) {
    const uint32_t weapon = p & 0x0F;
    const uint32_t scope = (p >> 4) & 0x0F;
    // Scopes above 2 do not exist; the byte keeps its low nibble for the weapon.
    const uint32_t byte1 = ((scope * 16) + weapon + 1) & 0xFF;
    // The two upper parameter bytes are swapped on the way. For 0x05030012 the weapon is 2 and the
    // scope 1, byte 1 is 16 + 2 + 1 = 0x13, and the code is 0x03051360.
    return 0x60 | byte1 << 8 | ((p >> 24) & 0xFF) << 16 | ((p >> 16) & 0xFF) << 24;
}

std::optional<uint32_t> SpecialCode(const KeyInfo& key, const KeyEncodeContext& ctx) {
    switch (key.FunIndex()) {
        case 162:
            return 0x150;
        case 164:
            return RepeatKeyCode(key);
        case 166:
            return SnipeCode(key.param, ctx.sensorId);
        case 167:
            return 0x250;
        case 168:
            return 0x141;
        case 169:
            return 0x241;
        case 170:
            return 0x41;
        case 171:
            return 0x650;
        case 172:
            return 0x450;
        case 173:
            // The parameter already is the complete device code and passes through unchanged.
            return key.param;
        case 174:
            return 0x750;
        case 175:
            return 0x950;
        case 192:
            return FireKeyCode(key.param);
        case 194:
            return 0x850;
        case 208:
            return 0x10450;
        case 209:
            return 0x20450;
        default:
            return std::nullopt;
    }
}

const MacroRecord* FindMacro(const MacroList* list, uint32_t id) {
    return list ? list->Find(id) : nullptr;
}

}  // namespace

std::optional<uint32_t> keyinfo_to_hardware_code(const KeyInfo& key, const KeyEncodeContext& ctx) {
    const uint32_t f = key.FunIndex();
    switch (key.FunClass()) {
        case 1: {
            bool ok = true;
            const uint32_t code = MouseFunctionCode(f, ok);
            return ok ? std::optional(code) : std::nullopt;
        }
        case 2:
            // Modifiers go in byte 1 and the two keys in bytes 2 and 3. Modifiers 1 with HID
            // usages 0x06 and 0 give 0x00060121.
            return 0x21 + key.modifiers * 0x100u + VkToHid(key.key1) * 0x10000u +
                   VkToHid(key.key2) * 0x1000000u;
        case 3:
        case 4:
            // The mask sits above the type byte, so bit 3 gives 0x822.
            if (const auto bit = ConsumerMaskBit(f)) return 0x22 + (1u << *bit) * 0x100u;
            return std::nullopt;
        case 5: {
            // Class 5 looks only in the ordinary list and class 12 only in the recoil list, so an
            // ID is resolved by the class of its key. A null list counts as not found.
            const MacroRecord* macro = FindMacro(ctx.macros, key.MacroID);
            if (!macro) {
                DebugLog("keyinfo_to_hardware_code can't find macro id 0x%x", key.MacroID);
                return std::nullopt;
            }
            return MacroDeviceCode(0x70, *macro);
        }
        case 8:
            return SpecialCode(key, ctx);
        case 9:
        case 11:
            DebugLog("FUN_HW dwHdCode=0x%x", key.param);
            return key.param;
        case 12: {
            const MacroRecord* macro = FindMacro(ctx.bullets, key.MacroID);
            if (!macro) {
                DebugLog("get_macro_by_id_mcb can't find macro id 0x%x", key.MacroID);
                return std::nullopt;
            }
            return MacroDeviceCode(0x60, *macro);
        }
        default:
            return std::nullopt;
    }
}

KeyMatrix BuildKeyMatrix(const KeySetKeys& keys, std::span<const int32_t, 21> positions,
                         const KeyEncodeContext& ctx) {
    KeyMatrix matrix;
    matrix.fill(kUnusedKeyCode);
    // Only the first 20 of the 21 assignments are encoded, since the matrix has no entry for the
    // last.
    for (size_t i = 0; i < kMatrixEntries; ++i) {
        const KeyInfo& key = keys[i];
        if (key.FunID == 0) continue;
        const auto code = keyinfo_to_hardware_code(key, ctx);
        if (!code) {
            char text[200];
            std::snprintf(text, sizeof text, "Invalid key %d: FunID=0x%x, MacroID=0x%x, Name=%s",
                          int(i), key.FunID, key.MacroID, FunctionName(key).c_str());
            ReportMessage("", text);
            continue;
        }
        const int32_t p = positions[i];
        // A position outside 1 to 20 drops the code without a report. If two buttons share a
        // position, the later one stays.
        if (p >= 1 && p <= int32_t(kMatrixEntries)) matrix[size_t(p - 1)] = *code;
    }
    uint32_t number = 1;
    for (uint32_t& entry : matrix)
        if ((entry & 0xFF) == 0x60) entry = (entry & ~0x0Fu) | (number++ & 0x0F);
    return matrix;
}

namespace {

// One body serves const and mutable profiles; the return type follows the constness of Record. The
// span is a view and owns no bytes.
template <class Record>
auto KeySetOf(Record& profile, int mode, int set)
    -> std::optional<decltype(profile.Ms().Mode(0).KeySet(0))> {
    auto ms = profile.Ms();
    // The mode is settled first because the current key set is read from that mode. Stored values
    // that replace -1 go through the same range checks, so a bad one gives none.
    if (mode == -1) mode = ms.nMode();
    if (mode < 0 || mode >= int(profile_layout::kModeCount)) return std::nullopt;
    auto block = ms.Mode(size_t(mode));
    if (set == -1) set = block.CurKeySet();
    if (set < 0 || set >= int(profile_layout::kKeySets)) return std::nullopt;
    return block.KeySet(size_t(set));
}

}  // namespace

std::optional<std::span<uint8_t, profile_layout::kKeySetSize>> GetKeySet(ProfileRecord& profile,
                                                                         int mode, int set) {
    return KeySetOf(profile, mode, set);
}

std::optional<std::span<const uint8_t, profile_layout::kKeySetSize>> GetKeySet(
    const ProfileRecord& profile, int mode, int set) {
    return KeySetOf(profile, mode, set);
}

std::optional<KeySetKeys> ReadKeySet(const ProfileRecord& profile, int mode, int set) {
    const auto bytes = GetKeySet(profile, mode, set);
    if (!bytes) return std::nullopt;
    KeySetKeys keys;
    // Assignments lie back to back, KeyInfo::kSize bytes each. They are decoded into a separate
    // array, so editing the result does not change the profile.
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = KeyInfo::Decode(bytes->subspan(i * KeyInfo::kSize).first<KeyInfo::kSize>());
    return keys;
}
