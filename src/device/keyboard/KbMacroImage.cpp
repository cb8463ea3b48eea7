/*
 * Encodes a recorded macro as the keyboard's fixed-size image in one pass over its events,
 * stopping at the first empty event or when the next one no longer fits.
 */
#include "device/keyboard/KbMacroImage.h"

#include <algorithm>

#include "core/Log.h"
#include "device/keyboard/KbKeyCode.h"

namespace {
constexpr uint32_t kShortDelayMax = 127;
constexpr uint32_t kMinDelay = 3;
}  // namespace

size_t KbEncodeMacro(const MacroRecord& macro, std::span<uint8_t, kKbMacroImageSize> out) {
    std::fill(out.begin(), out.end(), uint8_t(0));
    const auto bytes = macro.bytes();
    uint16_t repeat = le::U16(bytes, MacroRecord::kRepeatAt);
    // A stored count of 0 is sent as one run.
    if (repeat == 0) repeat = 1;
    out[0] = uint8_t(repeat >> 8);
    out[1] = uint8_t(repeat);

    size_t at = 2;
    for (size_t i = 0; i < MacroRecord::kMaxEvents; ++i) {
        const MacroEvent ev = macro.Event(i);
        if (ev.code == 0 && ev.amount == 0) break;
        const uint32_t d = ev.delay;
        const bool longDelay = d > kShortDelayMax;
        // A short event needs two bytes and a long one six. Both limits let the image grow to 126
        // bytes at most.
        if ((longDelay && at >= 121) || (!longDelay && at >= 125)) break;
        const uint8_t flag = ev.direction == 0 ? 0x80 : 0;
        const uint8_t usage = KbMacroKeyUsage(ev.code);
        if (usage == 0) {
            DebugLog("StMacro_To_HdMacro: get wrong hid");
            // The event is dropped together with its delay.
            continue;
        }
        if (!longDelay) {
            out[at++] = uint8_t(flag | std::max(d, kMinDelay));
            out[at++] = usage;
        } else {
            // A delay of 250 gives 50, usage, 0, 3, 0, 2. A remainder below 3 is raised to 3.
            const uint16_t q = uint16_t(d / 100);
            const uint32_t r = d % 100;
            out[at++] = uint8_t(flag | std::max(r, kMinDelay));
            out[at++] = usage;
            out[at++] = 0;
            out[at++] = 3;
            out[at++] = uint8_t(q >> 8);
            out[at++] = uint8_t(q & 0xFF);
        }
    }
    return at;
}
