/*
 * Turns the keyboard settings and the device description into three sets of bytes: the profile
 * part, the effect colour table and the LED transfers. The three builders share no state and can
 * be called in any order. Offsets into the profile part are checked in PutProfileByte, the colour
 * byte order in ColourOrder, and LED and colour positions in FillGroup. A LED transfer holds two
 * colour groups one after the other, which BuildPair fills with two FillGroup calls.
 */
#include "device/keyboard/KbLighting.h"

#include <algorithm>

#include "core/Log.h"
#include "device/keyboard/KbDefaults.h"
#include "profile/KeyFunctions.h"

using namespace kb_layout;

namespace {

constexpr uint8_t kBlockTail0 = 0x5A;
constexpr uint8_t kBlockTail1 = 0xA5;
// A non-zero colour for one of these LED positions is written to all three, see FillGroup.
constexpr std::array<size_t, 3> kLinkedLeds = {35, 57, 100};

struct DirectionCodes {
    uint8_t first = 0;
    uint8_t second = 8;
};

// The two direction codes of an effect code ("Direct%d" triples); 0 and 8 for other effects.
DirectionCodes DirectionsOf(const KeyboardDesc& desc, uint8_t effectCode) {
    for (const auto& t : desc.aDirect)
        if (t[0] == effectCode) return {t[1], t[2]};
    return {};
}

// Writes one byte of the 64-byte profile part; positions outside it are logged and skipped.
// Offsets come from cfg.ini and are added in 64 bits, so no value can wrap.
void PutProfileByte(std::span<uint8_t, kKbConfigBlockSize> block, int64_t at, uint8_t value) {
    if (at < 0 || uint64_t(at) >= kKbProfilePartSize) {
        DebugLog("Profile part offset %lld out of range", static_cast<long long>(at));
        return;
    }
    // Offsets count from the start of the profile part: 0 is block byte 8 and 63 is block byte 71.
    block[kKbProfilePartAt + size_t(at)] = value;
}

// The low byte of a sum; device bytes wrap like the firmware's.
uint8_t LowByte(int64_t a, int64_t b) {
    // Unsigned addition lets a negative operand wrap: 3 and -1 give 2, while 250 and 10 give 4.
    return uint8_t(uint64_t(a) + uint64_t(b));
}

// RGBIndex as byte positions of red, green and blue; the default order when it is not a
// permutation of 0, 1, 2 (a wrong cfg.ini value must not write outside the colour).
std::array<size_t, 3> ColourOrder(const KeyboardDesc& desc) {
    const auto& idx = desc.aRGBIndex;
    std::array<bool, 3> seen{};
    for (uint8_t i : idx) {
        // The range test must come first, because seen has only three entries.
        if (i > 2 || seen[i]) {
            DebugLog("RGBIndex %d,%d,%d invalid, using 2,1,0", idx[0], idx[1], idx[2]);
            return {2, 1, 0};
        }
        seen[i] = true;
    }
    return {idx[0], idx[1], idx[2]};
}

void PutColour(std::array<uint8_t, kKbLedTransferBytes>& out, size_t groupAt, size_t led,
               uint32_t colour) {
    // The colour is 0x00BBGGRR. For LED 35 of the second group (groupAt 396) the bytes written are
    // 431, 563 and 695.
    out[groupAt + led] = uint8_t(colour >> 16);               // blue plane
    out[groupAt + kKbLedPlane + led] = uint8_t(colour >> 8);  // green plane
    out[groupAt + 2 * kKbLedPlane + led] = uint8_t(colour);   // red plane
}

// The LED position comes from the key in the settings, but the description's key at the same index
// decides whether the key exists and which colour it takes. LEDs that no key reaches stay 0,
// because the transfer starts zeroed.
void FillGroup(std::array<uint8_t, kKbLedTransferBytes>& out, size_t groupAt, size_t g,
               ConstKbSettings kb, const KeyboardDesc& desc) {
    // A negative key count becomes 0, and a large one stops at the 150 entries of the key table.
    const size_t keys = std::min<size_t>(size_t(std::max(desc.nKeyNum, 0)), kKeyCount);
    for (size_t k = 0; k < keys; ++k) {
        const KeyInfo& descKey = desc.aKey[k];
        if (descKey.FunID == 0) continue;
        const KeyInfo key = kb.Key(k);
        const int led = key.LedPosition();
        const int pos = descKey.MatrixInx;
        // The limits differ: an LED must fit a plane of 132 bytes, a colour position the 150
        // colours of a group.
        if (led < 0 || size_t(led) >= kMatrixKeys || pos < 0 || size_t(pos) >= kGroupColours) {
            DebugLog("ERROR: GET Key(Func=%s, MatrixInx=%d)", FunctionName(key).c_str(), pos);
            continue;
        }
        const uint32_t colour = kb.GroupColour(g, size_t(pos));
        PutColour(out, groupAt, size_t(led), colour);
        const bool linked =
            std::find(kLinkedLeds.begin(), kLinkedLeds.end(), size_t(led)) != kLinkedLeds.end();
        // Black is not spread, so a dark member does not clear the other two. Among non-zero
        // colours the later key in the table wins.
        if (linked && colour != 0)
            for (size_t other : kLinkedLeds) PutColour(out, groupAt, other, colour);
    }
}

// Pair t covers groups 2t and 2t + 1: t = 2 gives groups 4 and 5 at the base address plus 8. With
// ten groups in the settings, t must stay below 5.
KbLedTransfer BuildPair(ConstKbSettings kb, const KeyboardDesc& desc, size_t t) {
    KbLedTransfer tr;
    tr.address = LowByte(desc.nGaoshouAddr, 4 * int64_t(t));
    FillGroup(tr.bytes, 0, 2 * t, kb, desc);
    FillGroup(tr.bytes, kKbLedGroupBytes, 2 * t + 1, kb, desc);
    if (gDebugLevel != 0) {
        for (size_t half = 0; half < 2; ++half) {
            DebugLog("ColorGroup[%d]: Addr=%x", int(2 * t + half), tr.address);
            LogHexDump(tr.bytes.data() + half * kKbLedGroupBytes, kKbLedGroupBytes, 44, "");
        }
    }
    return tr;
}

}  // namespace

bool KbIsGroupEffect(ConstKbSettings kb, const KeyboardDesc& desc) {
    // The comparison uses the effect number as stored, before nEffectBase is added for the device.
    return int(kb.CurEffect() & 0xFF) == desc.nGaoshouIndex;
}

void KbBuildProfilePart(std::span<uint8_t, kKbConfigBlockSize> block, ConstKbSettings kb,
                        const KeyboardDesc& desc) {
    const int e = kb.CurEffect() & 0xFF;
    const int64_t s = desc.nLedModeSelectOffset;
    const int64_t o = desc.nEffectOffset;
    PutProfileByte(block, s, KbIsGroupEffect(kb, desc) ? 1 : 0);
    PutProfileByte(block, s + 1, LowByte(e, desc.nEffectBase));
    PutProfileByte(block, s + 2, LowByte(kb.GroupIndex(), desc.nStartGp));
    for (size_t i = 0; i < KbEffectCount(desc); ++i) {
        const KbEffect fx = kb.Effect(i);
        // Each effect takes the direction codes of its own effect code.
        const DirectionCodes dir = DirectionsOf(desc, LowByte(int64_t(i), desc.nEffectBase));
        // Every direction value other than 2 takes the first code.
        const uint8_t dirCode = fx.direction == 2 ? dir.second : dir.first;
        const uint8_t colour = fx.fullColour != 0 ? 7 : uint8_t(fx.colourIndex & 0x0F);
        const int64_t at = o + 2 * int64_t(i);
        const uint8_t speed = LowByte(fx.speed, -1), brightness = LowByte(fx.brightness, -1);
        // Codes sit in the high half of each byte. Direction code 8 with full colour gives 0x87;
        // speed 3 and brightness 4 are sent one lower, as 0x23.
        PutProfileByte(block, at, uint8_t((dirCode << 4) | colour));
        PutProfileByte(block, at + 1, uint8_t((speed << 4) | (brightness & 0x0F)));
    }
    // The tail is written last, so it wins over an effect entry whose offset reaches positions 62
    // or 63.
    PutProfileByte(block, 62, kBlockTail0);
    PutProfileByte(block, 63, kBlockTail1);
}

std::vector<uint8_t> KbBuildColourTable(ConstKbSettings kb, const KeyboardDesc& desc) {
    const size_t effects = KbEffectCount(desc);
    const auto order = ColourOrder(desc);
    std::vector<uint8_t> table(effects * kKbColourTableEntry, 0);
    for (size_t i = 0; i < effects; ++i) {
        const KbEffect fx = kb.Effect(i);
        for (size_t j = 0; j < fx.colours.size(); ++j) {
            const uint32_t c = fx.colours[j];
            // Seven colours of three bytes fill the 21-byte entry exactly.
            const size_t at = i * kKbColourTableEntry + j * 3;
            // With order 2,1,0 the colour 0x00112233 is stored as 11 22 33.
            table[at + order[0]] = uint8_t(c);
            table[at + order[1]] = uint8_t(c >> 8);
            table[at + order[2]] = uint8_t(c >> 16);
        }
    }
    return table;
}

std::vector<KbLedTransfer> KbBuildLedTransfers(ConstKbSettings kb, const KeyboardDesc& desc,
                                               bool customPairOnly) {
    std::vector<KbLedTransfer> out;
    if (customPairOnly) {
        const size_t v = kb.GroupIndex();
        if (v >= kGroupCount) {
            DebugLog("Custom group index %d out of range", int(v));
            return out;
        }
        // Custom group 5 gives pair 2, which holds groups 4 and 5.
        out.push_back(BuildPair(kb, desc, v / 2));
        return out;
    }
    const size_t groups =
        size_t(std::clamp<int32_t>(desc.nGaoshouGroupNum, 0, int32_t(kGroupCount)));
    // An odd count is rounded up: 3 groups give two transfers, and the second also carries group
    // 3.
    for (size_t t = 0; t < (groups + 1) / 2; ++t) out.push_back(BuildPair(kb, desc, t));
    return out;
}
