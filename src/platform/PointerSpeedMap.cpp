/*
 * Each direction clamps first and then scales the two sides of the default separately, since nine
 * steps lie below it and ten above.
 */
#include "platform/PointerSpeedMap.h"

#include <algorithm>
#include <cmath>

namespace platform {

double LibinputSpeedOf(int32_t speed) {
    const int32_t s = std::clamp(speed, kMinPointerSpeed, kMaxPointerSpeed);
    const int32_t offset = s - kDefaultPointerSpeed;
    return offset <= 0 ? offset / 9.0 : offset / 10.0;
}

int32_t PointerSpeedOf(double libinputSpeed) {
    // NaN would pass through std::clamp unchanged and has no meaningful rounding, so it is
    // answered first.
    if (std::isnan(libinputSpeed)) return kDefaultPointerSpeed;
    const double v = std::clamp(libinputSpeed, -1.0, 1.0);
    const double s = kDefaultPointerSpeed + (v < 0 ? 9.0 * v : 10.0 * v);
    return std::clamp(int32_t(std::lround(s)), kMinPointerSpeed, kMaxPointerSpeed);
}

}  // namespace platform
