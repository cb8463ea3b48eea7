#pragma once
// The one place where colours change their form.
//   Colour (profile, cfg.ini, messages, the colour panel's presets): 0x00BBGGRR, red low.
//   QRgb (Qt pictures and pixels): 0xAARRGGBB.
//   The colour dialog's palette and rainbow stops are written 0xRRGGBB.
#include <QRgb>
#include <cstdint>

#include "core/Geometry.h"

namespace colour {

constexpr int Red(Colour c) {
    return int(c & 0xFF);
}
constexpr int Green(Colour c) {
    return int((c >> 8) & 0xFF);
}
constexpr int Blue(Colour c) {
    return int((c >> 16) & 0xFF);
}

// Opaque.
inline QRgb ToQRgb(Colour c) {
    return qRgb(Red(c), Green(c), Blue(c));
}
// The alpha channel is dropped.
inline Colour FromQRgb(QRgb rgb) {
    return MakeColour(uint32_t(qRed(rgb)), uint32_t(qGreen(rgb)), uint32_t(qBlue(rgb)));
}

constexpr Colour FromRgbHex(uint32_t rrggbb) {
    return MakeColour(rrggbb >> 16, rrggbb >> 8, rrggbb);
}
constexpr uint32_t ToRgbHex(Colour c) {
    return (uint32_t(Red(c)) << 16) | (uint32_t(Green(c)) << 8) | uint32_t(Blue(c));
}

}  // namespace colour
