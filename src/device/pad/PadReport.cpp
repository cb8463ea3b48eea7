/*
 * Encodes the current effect of the pad settings into the general block. The settings hold one
 * entry per effect, and speed, brightness, direction and colours are all read from the entry of
 * the effect being sent.
 */
#include "device/pad/PadReport.h"

#include <algorithm>

#include "core/Log.h"

using namespace pad_entry;

uint8_t PadBrightnessCode(uint32_t brightness) {
    switch (brightness) {
        case 0x20:
            return 1;
        case 0x50:
            return 2;
        case 0x70:
            return 3;
        default:
            return 4;
    }
}

void BuildPadBlock(std::span<uint8_t, kPadBlockSize> block, ConstPadSettings pad) {
    std::fill(block.begin() + 2, block.end(), uint8_t(0));
    int32_t effect = pad.CurEffect();
    if (effect < 0 || effect > kPadEffectOff) {
        DebugLog("Pad effect %d out of range, sent as off", effect);
        effect = kPadEffectOff;
    }
    const size_t k = size_t(effect);
    const uint8_t number = effect == kPadEffectOff ? 0 : uint8_t(effect + 1);
    block[2] = number;
    const uint32_t speed = pad.EntryValue(k, kSpeedAt);
    const uint32_t brightness = pad.EntryValue(k, kBrightnessAt);
    // Speed 3 with brightness 0x50 gives 0x23: code 2 in the high half, speed in the low half.
    block[3] = uint8_t((speed & 0x0F) | (PadBrightnessCode(brightness) << 4));

    const uint32_t mask = pad.EntryValue(k, kMaskAt);
    size_t sent = 0;
    for (size_t c = 0; c < kPadColours; ++c) {
        if ((mask & (1u << c)) == 0) continue;
        const uint32_t colour = pad.EntryValue(k, kColoursAt + 4 * c);
        // Chosen colours are packed without gaps: mask 0b101 puts colour 0 at byte 5 and colour 2
        // at byte 8. All seven end exactly at byte 25.
        const size_t at = 5 + 3 * sent;
        block[at] = uint8_t(colour);
        block[at + 1] = uint8_t(colour >> 8);
        block[at + 2] = uint8_t(colour >> 16);
        ++sent;
    }
    if (number == 4)
        block[4] = uint8_t(sent);
    else if (number == 1 || number == 3)
        block[4] = pad.EntryValue(k, kDirectionAt) == 6 ? 0x80 : 0;
}
