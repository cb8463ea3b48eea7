/*
 * Fills a keyboard settings record from the device description and looks up matrix positions by
 * key code. KbInitProfile wipes the record and copies the keys, then hands over to
 * KbResetLighting, which can also run alone and leaves the key table untouched. Counts taken from
 * the description are clamped before they serve as loop limits, so negative or oversized values
 * cannot run past the record.
 */
#include "device/keyboard/KbDefaults.h"

#include <algorithm>

#include "core/Log.h"
#include "profile/VirtualKeys.h"

using namespace kb_layout;

namespace {

// Unpacks two bytes: s holds speed and brightness, both stored from 0 and kept from 1, and f holds
// direction and the colour mode. For example f = 0x87, s = 0x24 gives speed 3, brightness 5,
// direction 2 and fullColour 1.
KbEffect EffectFromParam(uint8_t f, uint8_t s) {
    KbEffect e;
    e.speed = (s >> 4) + 1;
    e.brightness = (s & 0x0F) + 1;
    e.direction = (f & 0xF0) == 0x80 ? 2 : 1;
    e.fullColour = (f & 0x0F) == 7 ? 1 : 0;
    e.colours = kKbDefaultColours;
    return e;
}

void ApplyDefLed(KbSettings kb, const KeyboardDesc& desc) {
    const auto& d = desc.aDefLed;
    // Four zeros mean that no default is given; d[4] plays no part in this test.
    if (d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == 0) return;
    const int32_t effect = d[0];
    kb.SetCurEffect(effect);
    if (effect < 0 || size_t(effect) >= KbEffectCount(desc)) {
        DebugLog("DefLed: effect %d out of range", effect);
        return;
    }
    // Starts from the existing entry so that its colours survive; only the four fields below
    // change.
    KbEffect e = kb.Effect(size_t(effect));
    e.speed = d[1];
    e.brightness = d[2];
    e.direction = d[3] == 0 ? 1 : d[3];
    e.fullColour = d[4];
    kb.SetEffect(size_t(effect), e);
}

size_t GroupCount(const KeyboardDesc& desc) {
    return size_t(std::clamp<int32_t>(desc.nGaoshouGroupNum, 0, int32_t(kGroupCount)));
}

void FillKeyGroups(KbSettings kb, const KeyboardDesc& desc) {
    for (size_t g = 0; g < GroupCount(desc); ++g) {
        // A group is blanked when its first listed key is met, so a group without listed keys
        // keeps the colours it had.
        bool cleared = false;
        for (size_t i = 0; i < kMatrixKeys; ++i) {
            const uint8_t c = desc.aGaoshouKey[g][i];
            if (c == 0) continue;
            if (!cleared) {
                for (size_t p = 0; p < kGroupColours; ++p) kb.SetGroupColour(g, p, 0);
                cleared = true;
            }
            const int pos = KbFindMatrixByCode(desc, c);
            if (pos < 0 || size_t(pos) >= kGroupColours) {
                DebugLog("Error Value: GaoshouKey[%d][%d]=0x%x", int(g), int(i), c);
                continue;
            }
            kb.SetGroupColour(g, size_t(pos), desc.clrGaoshou);
        }
    }
}

}  // namespace

size_t KbEffectCount(const KeyboardDesc& desc) {
    return size_t(std::clamp<int32_t>(desc.nEffectNum, 0, int32_t(kMaxEffects)));
}

void KbInitProfile(KbSettings kb, const KeyboardDesc& desc) {
    std::fill(kb.bytes().begin(), kb.bytes().end(), uint8_t(0));
    kb.SetSelector(0);
    for (size_t k = 0; k < kMatrixKeys; ++k) kb.SetKey(k, desc.aKey[k]);
    KbResetLighting(kb, desc);
}

void KbResetLighting(KbSettings kb, const KeyboardDesc& desc) {
    // Each effect takes two bytes. Effects beyond the last full pair keep their present entry,
    // which is all zeros after KbInitProfile.
    const size_t pairs = desc.aLEDParam.size() / 2;
    for (size_t i = 0; i < KbEffectCount(desc) && i < pairs; ++i)
        kb.SetEffect(i, EffectFromParam(desc.aLEDParam[2 * i], desc.aLEDParam[2 * i + 1]));
    // Has to follow the loop above, which would otherwise overwrite the entry changed here.
    ApplyDefLed(kb, desc);
    kb.SetGroupIndex(0);
    for (size_t g = 0; g < GroupCount(desc); ++g) kb.SetGroupFlag(g, 1);
    FillKeyGroups(kb, desc);
    for (size_t i = 0; i < kGestureCount; ++i) kb.SetGesture(i, desc.aGest[i]);
}

uint8_t KbModifierBit(uint8_t vkCode) {
    switch (vkCode) {
        case vk::kShift:
        case vk::kLShift:
            return 0x02;
        case vk::kControl:
        case vk::kLControl:
            return 0x01;
        case vk::kMenu:
        case vk::kLMenu:
            return 0x04;
        case vk::kLWin:
            return 0x08;
        case vk::kRWin:
            return 0x80;
        case vk::kRShift:
            return 0x20;
        case vk::kRControl:
            return 0x10;
        case vk::kRMenu:
            return 0x40;
        default:
            return 0;
    }
}

int KbFindMatrixByCode(const KeyboardDesc& desc, uint8_t vkCode) {
    const uint8_t bit = KbModifierBit(vkCode);
    // A negative nKeyNum becomes 0 before the conversion; as size_t it would turn into a huge
    // count.
    const size_t count = std::min<size_t>(size_t(std::max(desc.nKeyNum, 0)), desc.aKey.size());
    for (size_t k = 0; k < count; ++k) {
        const KeyInfo& key = desc.aKey[k];
        if (key.FunID == 0) continue;
        const bool plainKey = key.modifiers == 0 && key.key1 == vkCode;
        // Sharing one bit is enough, and the first match wins. The generic and the left Shift code
        // both give 0x02, so they find the same key. An ordinary code has bit 0 and can match only
        // through key1.
        const bool modifierKey = key.modifiers != 0 && (key.modifiers & bit) != 0;
        // The result is the key's matrix index, not its place in the table.
        if (plainKey || modifierKey) return key.MatrixInx;
    }
    return -1;
}
