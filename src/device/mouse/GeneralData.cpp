/*
 * Turns one mode of a profile into bytes at fixed positions of the caller's work block.
 * BuildGeneralData picks the path from msFw: protocol variant 4 has a layout of its own in
 * GeneralDataV4, while the others run DpiAndRate, one lighting writer and, if the description
 * shows lift-off, LiftOffRule. The steps hand results on through the block alone, and their order
 * counts because some bytes, such as 2 and 122, are written in parts by more than one step.
 * BuildLiftOffBlock fills a separate small block from scratch.
 */
#include "device/mouse/GeneralData.h"

#include <algorithm>

#include "config/SensorCfg.h"

namespace {

using Block = std::span<uint8_t, kGeneralWorkSize>;
using Index = std::array<uint8_t, 3>;

// idx says where each colour byte lands within the triple, starting with the low byte. With idx
// {2, 1, 0} the colour 0x112233 becomes 0x11, 0x22, 0x33; the modulo keeps the writes inside the
// three bytes whatever the description holds.
void PackColour(Block b, size_t at, uint32_t colour, const Index& idx) {
    b[at + (idx[0] % 3)] = uint8_t(colour);
    b[at + (idx[1] % 3)] = uint8_t(colour >> 8);
    b[at + (idx[2] % 3)] = uint8_t(colour >> 16);
}

uint8_t Nibble(int32_t v) {
    return uint8_t(v & 0x0F);
}
uint8_t LowByte(int32_t v) {
    return uint8_t(v & 0xFF);
}
uint8_t HighNibbleKeep(uint8_t old, uint8_t high) {
    return uint8_t(high * 16 + (old & 0x0F));
}
uint8_t LowNibbleSet(uint8_t old, uint8_t low) {
    return uint8_t((old & 0xF0) | (low & 0x0F));
}
uint8_t SpeedBrightness(const LightEffect& e) {
    return uint8_t(Nibble(e.brightness) * 16 + Nibble(e.speed));
}

// Colours kept by the effect's mask (from the first `limit`), packed into consecutive triples.
struct ColourList {
    std::array<uint8_t, 30> bytes{};
    int count = 0;
};
// Kept colours close up without gaps: mask 0b101 puts colour 0 in bytes 0 to 2 and colour 2 in
// bytes 3 to 5, with count 2, and the rest stays zero. limit must not pass 10, as the list holds
// 30 bytes.
ColourList MaskedColours(const LightEffect& e, size_t limit, const Index& idx) {
    ColourList list;
    std::array<uint8_t, kGeneralWorkSize> tmp{};
    for (size_t i = 0; i < limit; ++i) {
        if (!(e.colourMask & (1u << i))) continue;
        PackColour(tmp, size_t(list.count) * 3, e.colours[i], idx);
        ++list.count;
    }
    std::copy_n(tmp.begin(), list.bytes.size(), list.bytes.begin());
    return list;
}
// Copying a fixed length, zero tail included, also wipes colours left in the block by a longer
// list; bytes must not exceed the list's 30.
void CopyList(Block b, size_t at, const ColourList& list, size_t bytes) {
    std::copy_n(list.bytes.begin(), bytes, b.begin() + at);
}

// Position of the current level among the enabled levels (1-based), the number of all enabled
// levels when the current one is not enabled.
int DpiPosition(ConstMouseMode mode, size_t levels, int current) {
    // With levels 0, 2 and 3 enabled, current level 2 gives 2, while the disabled level 1 gives 3.
    // With no enabled level the result is 0.
    int position = 0, enabled = 0;
    for (size_t j = 0; j < levels; ++j) {
        if (mode.Dpi(j).disabled != 0) continue;
        ++enabled;
        if (int(j) <= current) ++position;
    }
    const bool currentEnabled =
        current >= 0 && size_t(current) < levels && mode.Dpi(size_t(current)).disabled == 0;
    return currentEnabled ? position : enabled;
}

// The level the mouse reported wins. If both are negative the result is negative too, and
// DpiPosition then returns the number of enabled levels.
int CurrentLevel(const GeneralDataInputs& in) {
    return in.curDpiLevel >= 0 ? in.curDpiLevel : in.defaultLevel;
}

void DpiAndRate(Block b, ConstMouseMode mode, const GeneralDataInputs& in) {
    const int variant = ProtocolVariant(in.msFw);
    b[0] = 0x64;
    if (in.reset) {
        if (in.defaultLevel >= 0) b[3] = HighNibbleKeep(b[3], uint8_t(in.defaultLevel + 1));
        b[variant == 3 ? 114 : 122] = 0;
    }
    b[2] = LowNibbleSet(b[2], RateCode(mode.ReportRate()));
    // Sixteen bytes cover eight X/Y pairs. Without separate axes only bytes 5 to 12 are filled
    // below, so 13 to 20 have to be cleared of earlier codes.
    std::fill(b.begin() + 5, b.begin() + 21, 0);
    const bool xy = mode.SeparateXY() != 0;
    size_t at = 5;
    uint8_t disabled = 0;
    int enabled = 0;
    for (size_t j = 0; j < 8; ++j) {
        const DpiLevel level = mode.Dpi(j);
        b[at++] = uint8_t(HardwareCode(in.sensorId, uint32_t(level.x)));
        if (xy) b[at++] = uint8_t(HardwareCode(in.sensorId, uint32_t(level.y)));
        if (level.disabled == 0)
            ++enabled;
        else
            disabled |= uint8_t(1u << j);
    }
    b[4] = disabled;
    // The low nibble counts the enabled levels and the high nibble is the position of the current
    // one: four enabled with the second current give 0x24.
    b[3] = uint8_t((enabled & 0x0F) + 16 * DpiPosition(mode, 8, CurrentLevel(in)));
    b[2] = uint8_t((b[2] & 0x7F) | (xy ? 0x80 : 0));
    for (size_t j = 0; j < 8; ++j)
        PackColour(b, 21 + 3 * j, mode.Dpi(j).colour, in.desc->aDPIRGBIndex);
}

// Lighting variant 0 and, with its own positions, protocol variant 3.
void LightingV0(Block b, ConstMouseMode mode, const GeneralDataInputs& in, bool protocol3) {
    const MouseDesc& d = *in.desc;
    const int e = mode.CurEffect();
    if (e < 0 || e >= int(MouseMode::kEffectCount)) return;
    const LightEffect E = mode.Effect(size_t(e));
    const ColourList list = MaskedColours(E, 8, d.aRGBIndex);
    // The last effect of the description is written as number 0, the others as index + 1: with
    // eight effects, index 7 gives 0 and index 2 gives 3.
    const int number = e + 1 == LedEffectCount(d) ? 0 : e + 1;
    const uint8_t sb = SpeedBrightness(E), B = Nibble(E.brightness), S = Nibble(E.speed);
    b[45] = uint8_t(number);
    if (!protocol3) b[122] = 0;
    switch (number) {
        case 0:
            if (!protocol3) b[122] = uint8_t(d.nLedOffVal);
            break;
        case 1:
            b[46] = sb;
            b[47] = E.direction == 3 ? 1 : 0;
            break;
        case 2:
            b[48] = HighNibbleKeep(b[48], B);
            CopyList(b, 49, list, 3);
            break;
        case 3:
            b[52] = sb;
            b[53] = uint8_t(list.count);
            CopyList(b, 54, list, 21);
            break;
        case 4:
            b[75] = sb;
            break;
        case 5:
            b[76] = sb;
            break;
        case 6:
            b[77] = HighNibbleKeep(b[77], B);
            CopyList(b, 78, list, 24);
            break;
        default:
            if (!protocol3) {
                if (number == 7) b[108] = sb, CopyList(b, 109, list, 6);
                if (number == 8) b[115] = sb;
                if (number == 9) b[116] = sb;
                if (number == 10) b[117] = LowNibbleSet(b[117], S);
                // Leaves the switch, not just this branch. The positions below belong to protocol
                // variant 3, where the bytes of numbers 7 to 10 start 6 earlier: 108 becomes 102.
                break;
            }
            if (number == 7) b[102] = sb, CopyList(b, 103, list, 6);
            if (number == 8) b[109] = sb;
            if (number == 9) b[110] = sb;
            if (number == 10) {
                b[111] = LowNibbleSet(b[111], S);
                if (d.nShowReaction == 2) {
                    // Bit 7 carries the value12 flag above the colour count: three colours with
                    // the flag set give 0x83.
                    b[112] = uint8_t(list.count + (E.value12 != 0 ? 0x80 : 0));
                    CopyList(b, 113, list, size_t(list.count) * 3);
                }
            }
            if (number == 11) b[112] = LowNibbleSet(b[112], S);
            break;
    }
}

// Kind 0 also covers negative and unknown effects. LightingV1 and LightingV2 return on it before
// they call mode.Effect, so this mapping doubles as their range check.
int EffectKind(int e) {
    switch (e) {
        case 1:
            return 1;
        case 2:
        case 3:
            return 2;
        case 4:
            return 3;
        default:
            return 0;
    }
}

void LightingV2(Block b, ConstMouseMode mode, const GeneralDataInputs& in) {
    const int e = mode.CurEffect();
    const int kind = EffectKind(e);
    b[45] = HighNibbleKeep(b[45], uint8_t(kind));
    if (kind == 0) {
        b[122] = 1;
        b[45] = 0;
        return;
    }
    b[122] = 0;
    const LightEffect E = mode.Effect(size_t(e));
    if (kind == 1) {
        b[48] = LowByte(E.brightness);
        PackColour(b, 49, E.colours[0], in.desc->aRGBIndex);
        b[46] = 1;
    } else if (kind == 2) {
        b[52] = LowByte(E.speed);
        if (e == 3) {
            b[46] = 3;
        } else {
            PackColour(b, 49, E.colours[0], in.desc->aRGBIndex);
            b[46] = 1;
        }
    } else {
        b[76] = LowByte(E.speed);
    }
    // Comes last because it clears only the low nibble, which until here still holds what the
    // block came with; the kind in the high nibble stays.
    if (in.desc->nShowDpiColor == 0) b[45] &= 0xF0;
}

void LightingV1(Block b, ConstMouseMode mode) {
    const int e = mode.CurEffect();
    const int kind = EffectKind(e);
    b[45] = HighNibbleKeep(b[45], uint8_t(kind));
    if (kind == 0) {
        b[122] = 1;
        b[45] = 0;
        return;
    }
    const LightEffect E = mode.Effect(size_t(e));
    const int32_t v = E.value64;
    b[122] = 0;
    b[46] = 2;
    if (kind == 1) {
        b[48] = LowByte(E.brightness);
        b[45] = LowNibbleSet(b[45], 1);
        return;
    }
    if (kind == 2) {
        b[52] = LowByte(E.speed);
        if (e == 3) b[46] = 3;
    } else {
        b[76] = LowByte(E.speed);
    }
    // The low byte of value64 decides how many of its further bytes are written: 0x050403 puts 3
    // in the low nibble of byte 45, 4 in byte 77 and 5 in byte 78, whereas a low byte of 2 writes
    // byte 77 only.
    b[45] = LowNibbleSet(b[45], Nibble(v));
    const uint8_t low = LowByte(v);
    if (low == 2 || low == 3) b[77] = uint8_t(v >> 8);
    if (low == 3) b[78] = uint8_t(v >> 16);
}

// Two lighting zones: zone 2 from entry 0 at bytes 79.., zone 1 from entry 1 at bytes 45...
void LightingV3Zone(Block b, ConstMouseMode mode, int value, size_t entry, size_t base,
                    const Index& idx) {
    // base = 45 (zone 1) or 79 (zone 2); the zones share one layout shifted by 34, except for
    // the speed copies.
    const LightEffect E = mode.Effect(entry);
    const int kind = value == 4 ? 0 : value + 1;
    b[base] = HighNibbleKeep(b[base], uint8_t(kind));
    b[base + 1] = value == 0 || value == 1 ? 1 : 2;
    // Beyond the first two bytes, zone 2 lies 33 bytes above zone 1: 48 and 81, 49 and 82, 54 and
    // 87.
    if (value == 0) PackColour(b, base == 45 ? 49 : 82, E.colours[0], idx);
    b[base == 45 ? 48 : 81] = LowByte(E.brightness);
    const uint8_t speed = LowByte(E.speed);
    if (base == 45)
        b[52] = b[75] = b[76] = speed;
    else
        b[85] = b[108] = b[109] = speed;
    // Seven is the limit because 21 bytes hold seven triples; more would run into the speed copies
    // at byte 75 or 108.
    const ColourList list = MaskedColours(E, 7, idx);
    CopyList(b, base == 45 ? 54 : 87, list, 21);
    b[base == 45 ? 53 : 86] = uint8_t(list.count);
}

void LightingV3(Block b, ConstMouseMode mode, const GeneralDataInputs& in) {
    // Two effect values share one number: 0x00040001 gives zone 2 the value 1 (kind 2) and zone 1
    // the value 4 (kind 0).
    const uint32_t cur = uint32_t(mode.CurEffect());
    LightingV3Zone(b, mode, int(cur & 0xFF), 0, 79, in.desc->aRGBIndex);
    LightingV3Zone(b, mode, int((cur >> 16) & 0xFF), 1, 45, in.desc->aRGBIndex);
}

// Has to follow the lighting step, which may write byte 122 whole, while this replaces its low
// nibble only. The values are written as stored; BuildLiftOffBlock converts them to hardware codes
// instead.
void LiftOffRule(Block b, ConstMouseMode mode) {
    b[122] = LowNibbleSet(b[122], uint8_t(mode.LodCount() % 16));
    b[123] = mode.LodMask();
    const size_t count = std::min<size_t>(mode.LodByteCount(), MouseMode::kLodValues);
    for (size_t i = 0; i < count; ++i) b[124 + i] = mode.LodValue(i);
}

void GeneralDataV4(Block b, ConstMouseMode mode, const GeneralDataInputs& in) {
    const MouseDesc& d = *in.desc;
    b[0] = 0x64;
    if (in.reset) b[3] = HighNibbleKeep(b[3], uint8_t(in.defaultLevel + 1));
    const bool xy = mode.SeparateXY() != 0;
    b[2] = uint8_t((b[2] & 0x70) | RateCode(mode.ReportRate()) | (xy ? 0x80 : 0));
    std::fill(b.begin() + 5, b.begin() + 35, 0);
    for (size_t i = 0; i < 10; ++i) {
        const DpiLevel level = mode.Dpi(i);
        const uint16_t x = HardwareCode(in.sensorId, uint32_t(level.x));
        // Codes are 16 bits wide here and split into planes of ten bytes: X low, X high, Y low, Y
        // high. A code of 0x0140 for level 2 puts 0x40 in byte 7 and 0x01 in byte 17.
        b[5 + i] = uint8_t(x);
        b[15 + i] = uint8_t(x >> 8);
        if (xy) {
            const uint16_t y = HardwareCode(in.sensorId, uint32_t(level.y));
            b[25 + i] = uint8_t(y);
            b[35 + i] = uint8_t(y >> 8);
        }
    }
    b[3] = uint8_t(Nibble(mode.DpiLevelCount()) + 16 * DpiPosition(mode, 10, CurrentLevel(in)));
    for (size_t i = 0; i < 10; ++i) PackColour(b, 45 + 3 * i, mode.Dpi(i).colour, d.aDPIRGBIndex);

    const int e = mode.CurEffect();
    if (e >= 0 && e < int(MouseMode::kEffectCount)) {
        const LightEffect E = mode.Effect(size_t(e));
        const size_t n = size_t(std::clamp(E.value64, 0, 8));
        std::array<uint8_t, 24> list{};
        std::array<uint8_t, kGeneralWorkSize> tmp{};
        for (size_t i = 0; i < n; ++i) PackColour(tmp, 3 * i, E.colours[i], d.aRGBIndex);
        std::copy_n(tmp.begin(), list.size(), list.begin());
        const int number = e + 1 == LedEffectCount(d) ? 0 : e + 1;
        const uint8_t sb = SpeedBrightness(E), B = Nibble(E.brightness), S = Nibble(E.speed);
        // Clears the whole field, then copies what both sides can hold: eight colours give two in
        // the 6-byte field and leave six zero bytes in the 30-byte one.
        auto putList = [&](size_t at, size_t zeroBytes) {
            std::fill_n(b.begin() + at, zeroBytes, 0);
            std::copy_n(list.begin(), std::min(zeroBytes, 3 * n), b.begin() + at);
        };
        b[75] = uint8_t(number);
        switch (number) {
            case 1:
                b[76] = sb;
                b[77] = E.direction == 3 ? 1 : 0;
                break;
            case 2:
                b[78] = HighNibbleKeep(b[78], B);
                std::copy_n(list.begin(), 3, b.begin() + 79);
                break;
            case 3:
                b[82] = sb;
                b[83] = uint8_t(n);
                putList(84, 21);
                break;
            case 4:
                b[105] = sb;
                break;
            case 5:
                b[106] = sb;
                break;
            case 6:
                b[107] = HighNibbleKeep(b[107], B);
                putList(108, 30);
                break;
            case 7:
                b[138] = sb;
                putList(139, 6);
                break;
            case 8:
                b[145] = sb;
                break;
            case 9:
                b[146] = sb;
                break;
            case 10:
                b[147] = LowNibbleSet(b[147], S);
                break;
            default:
                break;
        }
    }

    const int32_t j = mode.TripleIndex();
    b[153] = LowByte(j);
    const bool valid = j >= 0 && j < 3;
    const auto triple = valid ? mode.Triple(size_t(j)) : std::array<int32_t, 3>{};
    // Index 1 takes byte 154 from the first value of triple 1 and the colour from its third. Index
    // 0 forces byte 154 to 0 but still writes the colour of triple 0.
    b[154] = (j % 256) != 0 ? LowByte(triple[0]) : 0;
    PackColour(b, 155, uint32_t(triple[2]), d.aRGBIndex);
}

}  // namespace

uint8_t RateCode(int32_t rate) {
    // The cases are hexadecimal: a decimal 1000 is 0x3E8, matches none of them and gets code 3.
    switch (rate) {
        case 0x125:
            return 1;
        case 0x250:
            return 2;
        case 0x500:
            return 3;
        case 0x1000:
            return 4;
        default:
            return 3;
    }
}

int LedEffectCount(const MouseDesc& desc) {
    return int(std::count_if(desc.aLedEffect.begin(), desc.aLedEffect.end(),
                             [](const LedEffect& e) { return e.bPresent; }));
}

void BuildGeneralData(std::span<uint8_t, kGeneralWorkSize> block, ConstMouseMode mode,
                      int modeNumber, const GeneralDataInputs& in) {
    if (modeNumber < 1 || modeNumber > 3 || !in.desc) return;
    const int variant = ProtocolVariant(in.msFw);
    // Variant 4 must not reach LiftOffRule: its colour list for effect number 6 takes bytes 108 to
    // 137, which include the bytes that rule writes.
    if (variant == 4) {
        GeneralDataV4(block, mode, in);
        return;
    }
    DpiAndRate(block, mode, in);
    if (variant == 3) {
        LightingV0(block, mode, in, true);
    } else {
        switch (LightingVariant(in.msFw)) {
            case 3:
                LightingV3(block, mode, in);
                break;
            case 0:
                LightingV0(block, mode, in, false);
                break;
            case 2:
                LightingV2(block, mode, in);
                break;
            default:
                LightingV1(block, mode);
                break;
        }
    }
    if (in.desc->nShowLOD != 0) LiftOffRule(block, mode);
}

void ApplyGameModeRate(std::span<uint8_t, kGeneralWorkSize> block, int modeIndex, int32_t msFw,
                       const MouseDesc& desc) {
    // Clears bits 0, 2 and 3 and sets bit 1, so 0x83 becomes 0x82 and the separate-axes flag
    // survives. It has to run after BuildGeneralData, which rewrites the low nibble.
    if (GameModeBits(msFw) != 0 && modeIndex == 1 && desc.aShowUsbRateForPUBG[0] == 0)
        block[2] = uint8_t((block[2] & ~0x0Du) | 0x02);
}

uint8_t LiftOffCode(uint8_t value, const MouseDesc& desc) {
    for (size_t i = 0; i < desc.aLODSet.size(); ++i)
        if (desc.aLODSet[i] == value) return desc.aLODHw[i];
    return 1;
}

std::array<uint8_t, kLiftOffBlockSize> BuildLiftOffBlock(ConstMouseMode mode, int curLodLevel,
                                                         const MouseDesc& desc) {
    std::array<uint8_t, kLiftOffBlockSize> lod{};
    lod[0] = mode.LodFlag() == 0 ? 1 : 0;
    // The level goes into the high nibble, counted from 1: level 1 with a count of 3 gives 0x23.
    lod[1] = uint8_t((curLodLevel + 1) * 16 + mode.LodCount() % 16);
    for (size_t i = 2; i < lod.size(); ++i) lod[i] = LiftOffCode(mode.LodValue(i - 2), desc);
    return lod;
}
