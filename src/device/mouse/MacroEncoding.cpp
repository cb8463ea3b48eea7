/*
 * Encodes a macro's events into an image: a two-byte count, high byte first, then three bytes per
 * event for type and upper delay bits, lower delay bits, and value. Bit 7 of an event's first byte
 * marks a release. Both encoders translate key codes through KeyTypeValue and write through
 * ImageWriter, which counts along and puts the count in front at Finish. The ordinary encoder
 * writes one event for each macro event; the bullet encoder may drop an event or split it in two.
 */
#include "device/mouse/MacroEncoding.h"

#include <algorithm>
#include <optional>

#include "core/Log.h"
#include "device/mouse/VkToHid.h"
#include "profile/MacroRecord.h"

namespace {

enum EventType : uint8_t {
    kButton = 1,
    kMoveX = 2,
    kMoveY = 3,
    kWheel = 4,
    kKey = 5,
    kModifier = 6,
};

struct TypedValue {
    uint8_t type = 0;
    uint8_t value = 0;
    bool releases = true;  // the release bit applies
};

// Type and value of a key, button or modifier code (everything but wheel and movement).
TypedValue KeyTypeValue(uint8_t code) {
    // Left and right variants of a modifier share one bit, so the image no longer tells them
    // apart.
    switch (code) {
        case 16:
        case 160:
        case 161:
            return {kModifier, 2};
        case 17:
        case 162:
        case 163:
            return {kModifier, 1};
        case 18:
        case 164:
        case 165:
            return {kModifier, 4};
        case 91:
        case 92:
            return {kModifier, 8};
        case 240:
            return {kButton, 1};
        case 241:
            return {kButton, 2};
        case 242:
            return {kButton, 4};
        case 243:
            return {kButton, 8};
        case 244:
            return {kButton, 16};
        default:
            return {kKey, VkToHid(code)};
    }
}

TypedValue OrdinaryTypeValue(const MacroEvent& e) {
    // The opposite direction is the two's complement: an amount of 5 becomes 0xFB.
    const uint8_t up = e.amount, down = uint8_t(-int(e.amount));
    switch (e.code) {
        case 245:
            return {kWheel, up, false};
        case 246:
            return {kWheel, down, false};
        case 247:
            return {kMoveY, down, false};
        case 248:
            return {kMoveY, up, false};
        case 249:
            return {kMoveX, down, false};
        case 250:
            return {kMoveX, up, false};
        default:
            return KeyTypeValue(e.code);
    }
}

void PutCount(std::span<uint8_t, kMacroImageSize> out, size_t count) {
    out[0] = uint8_t(count / 256);
    out[1] = uint8_t(count % 256);
}

// Writes events into an image, keeping the count.
class ImageWriter {
public:
    explicit ImageWriter(std::span<uint8_t, kMacroImageSize> out) : m_out(out) {}
    size_t Offset() const { return m_offset; }
    size_t Count() const { return m_count; }
    // Does not check for space; the encoders compare Offset with their limits before they write.
    void Put(uint8_t b0, uint8_t b1, uint8_t value) {
        m_buf[m_offset] = b0;
        m_buf[m_offset + 1] = b1;
        m_buf[m_offset + 2] = value;
        m_offset += 3;
        ++m_count;
    }
    // Byte 1 of the last event written.
    uint8_t* LastDelayByte() { return m_count ? &m_buf[m_offset - 2] : nullptr; }
    // Copies only the bytes used, count included, so the rest of the output keeps its contents;
    // AssignArea zeroes the image beforehand.
    size_t Finish() {
        PutCount(m_buf, m_count);
        std::copy_n(m_buf.begin(), m_offset, m_out.begin());
        return m_offset;
    }

private:
    std::span<uint8_t, kMacroImageSize> m_out;
    std::array<uint8_t, kMacroImageSize> m_buf{};
    size_t m_offset = 2;
    size_t m_count = 0;
};

// Delays keep 12 bits: 300 (0x12C) splits into 1 and 0x2C, while 5000 would come out as 904.
uint8_t DelayHigh(uint32_t delay) {
    return uint8_t((delay >> 8) & 0x0F);
}
uint8_t DelayLow(uint32_t delay) {
    return uint8_t(delay & 0xFF);
}

}  // namespace

size_t StMacro_To_HdMacro(const MacroRecord& macro, std::span<uint8_t, kMacroImageSize> out) {
    ImageWriter w(out);
    for (size_t i = 0; i < MacroRecord::kMaxEvents && w.Offset() < kMacroImageEnd; ++i) {
        const MacroEvent e = macro.Event(i);
        if (e.IsEnd()) break;
        const TypedValue tv = OrdinaryTypeValue(e);
        if (tv.value == 0) DebugLog("StMacro_To_HdMacro: get wrong hid");
        uint8_t b0 = uint8_t(tv.type * 16 + DelayHigh(e.delay));
        if (tv.releases && e.direction == 0) b0 += 0x80;
        // A low byte of 0 is raised to 1, so delay 0 becomes 1 and delay 256 becomes 257.
        const uint8_t b1 = DelayLow(e.delay) == 0 ? 1 : DelayLow(e.delay);
        w.Put(b0, b1, tv.value);
    }
    return w.Finish();
}

size_t StMacro_To_HdMacro_Bullet(const MacroRecord& macro,
                                 std::span<uint8_t, kMacroImageSize> out) {
    // The highest offsets at which one event, or two, still end by byte 505. A pair is checked as
    // a whole, so it is never cut in half.
    constexpr size_t kLastSingle = 503, kLastPair = 500;
    ImageWriter w(out);
    for (size_t i = 0; i < MacroRecord::kMaxEvents; ++i) {
        const MacroEvent e = macro.Event(i);
        const uint8_t hi = DelayHigh(e.delay), lo = DelayLow(e.delay);
        if (e.IsEnd()) {
            // Unlike in the ordinary encoder, a zero low byte is raised only on the last event
            // written, and only when an end event is reached.
            if (uint8_t* last = w.LastDelayByte(); last && *last == 0) *last = 1;
            break;
        }
        const uint8_t byte2 = uint8_t(e.direction), byte3 = uint8_t(e.direction >> 8);
        if (e.code == 245 || e.code == 246) {
            if (byte2 == 0) continue;
            if (w.Offset() > kLastSingle) break;
            w.Put(uint8_t(kWheel * 16 + hi), lo, byte2);
            continue;
        }
        if (e.code == kMacroMoveXY) {
            // With both axes, X is written with delay 0 and Y carries the delay, so it counts
            // once. With neither, a zero X move keeps a nonzero delay from being lost.
            const int events = (byte2 != 0) + (byte3 != 0);
            if (events == 0 && e.delay == 0) continue;
            if (w.Offset() > (events == 2 ? kLastPair : kLastSingle)) break;
            if (byte2 != 0) {
                const bool both = byte3 != 0;
                w.Put(uint8_t(kMoveX * 16 + (both ? 0 : hi)), both ? 0 : lo, byte2);
            }
            if (byte3 != 0) w.Put(uint8_t(kMoveY * 16 + hi), lo, byte3);
            if (events == 0) w.Put(uint8_t(kMoveX * 16 + hi), lo, 0);
            continue;
        }
        const TypedValue tv = KeyTypeValue(e.code);
        if (tv.value == 0) {
            DebugLog("StMacro_To_HdMacro: get wrong hid");
            continue;
        }
        const uint8_t type = uint8_t(tv.type * 16);
        if (e.amount != 0) {
            if (w.Offset() > kLastSingle) break;
            w.Put(uint8_t(type + hi + (e.direction == 0 ? 0x80 : 0)), lo, tv.value);
        } else if (e.direction == 0) {
            if (w.Offset() > kLastSingle) break;
            w.Put(type, lo, tv.value);
        } else {
            if (w.Offset() > kLastPair) break;
            // Amount 0 with a nonzero direction means press, hold, release. For a key with hold
            // 300 and delay 20 the press starts 0x51, 0x2C and the release 0xD0, 0x14, each
            // followed by the key's value.
            const uint16_t hold = e.direction;
            w.Put(uint8_t(type + ((hold >> 8) & 0x0F)), uint8_t(hold), tv.value);
            w.Put(uint8_t(type + 0x80 + hi), lo, tv.value);
        }
    }
    return w.Finish();
}
