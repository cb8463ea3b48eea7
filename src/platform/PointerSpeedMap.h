#pragma once
// The one mapping between the pointer speed a mouse mode carries (1 to 20, 10 the default) with
// its precision switch, and libinput's acceleration speed (-1 to 1, 0 the default) with the
// adaptive or flat profile, which GNOME, KDE Plasma and the X11 libinput driver all use:
//
//   speed s  -> libinput v = (s - 10) / 9   for s <= 10,   (s - 10) / 10   for s > 10
//   libinput v -> speed s  = round(10 + 9 v) for v < 0,    round(10 + 10 v) for v >= 0
//   precision on -> adaptive profile, off -> flat profile
//
// So 1 is -1, 10 is 0 and 20 is 1; 10 with precision on is every desktop's default. Every speed
// reads back as itself through a double, a 32-bit float and a text with three decimals (the
// table in docs/pointer-settings.md). The map keeps the order of the speeds, not their feel.
#include <cstdint>

namespace platform {

constexpr int32_t kMinPointerSpeed = 1;
constexpr int32_t kMaxPointerSpeed = 20;
constexpr int32_t kDefaultPointerSpeed = 10;

constexpr bool IsPointerSpeed(int32_t speed) {
    return speed >= kMinPointerSpeed && speed <= kMaxPointerSpeed;
}

// libinput speed of a pointer speed; speeds outside 1..20 are taken as the nearest end.
double LibinputSpeedOf(int32_t speed);
// Pointer speed of a libinput speed (values outside -1..1 count as the nearest end).
int32_t PointerSpeedOf(double libinputSpeed);

}  // namespace platform
