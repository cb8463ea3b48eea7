/*
 * Converts one 56-byte lighting effect entry between its little-endian bytes and a KbEffect, with
 * both directions using the same offsets.
 */
#include "device/keyboard/KbSettings.h"

#include "core/Endian.h"

KbEffect KbEffect::Decode(std::span<const uint8_t, kSize> b) {
    KbEffect e;
    e.speed = le::I32(b, 0);
    e.brightness = le::I32(b, 4);
    e.direction = le::I32(b, 8);
    e.fullColour = le::I32(b, 12);
    // The seven colours take bytes 16 to 43.
    for (size_t j = 0; j < e.colours.size(); ++j) e.colours[j] = le::U32(b, 16 + 4 * j);
    e.reserved44 = le::U32(b, 44);
    e.colourIndex = le::I32(b, 48);
    e.reserved52 = le::U32(b, 52);
    return e;
}

void KbEffect::Encode(std::span<uint8_t, kSize> b) const {
    le::PutI32(b, 0, speed);
    le::PutI32(b, 4, brightness);
    le::PutI32(b, 8, direction);
    le::PutI32(b, 12, fullColour);
    for (size_t j = 0; j < colours.size(); ++j) le::Put32(b, 16 + 4 * j, colours[j]);
    // Reserved values are written back as read, so decoding and encoding an entry leaves its bytes
    // unchanged.
    le::Put32(b, 44, reserved44);
    le::PutI32(b, 48, colourIndex);
    le::Put32(b, 52, reserved52);
}
