#pragma once
// The libinput driver's properties of X11 pointer devices, through XInput 2: "libinput Accel
// Speed" (FLOAT, -1..1) and "libinput Accel Profile Enabled" (8-bit [adaptive, flat], newer
// drivers add a third flag, custom). They hold for the X session only and a device loses them
// when it is plugged in again. Each call opens its own connection to the display, so any
// thread may call; a device or server that goes away in between is a failure, not a crash.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class X11LibinputPointers {
public:
    // Devices of the mouse with these USB ids ("Device Product ID"); 0 and 0: every libinput
    // pointer that is not a touchpad. An empty display name takes $DISPLAY.
    X11LibinputPointers(std::string display, uint16_t vendor, uint16_t product);

    struct State {
        double speed = 0;
        bool adaptive = true;
    };
    // The first matching device's values; nothing when no device matches or the display is
    // unreachable (the reason goes to failure).
    std::optional<State> Read(std::string& failure) const;
    // Sets every matching device; false when none was set.
    bool WriteSpeed(double speed, std::string& failure) const;
    bool WriteProfile(bool adaptive, std::string& failure) const;

    // The XInput property names.
    static constexpr const char* kSpeed = "libinput Accel Speed";
    static constexpr const char* kProfile = "libinput Accel Profile Enabled";
    static constexpr const char* kProductId = "Device Product ID";
    static constexpr const char* kTapping = "libinput Tapping Enabled";  // touchpads only

private:
    std::string m_display;
    uint16_t m_vendor;
    uint16_t m_product;
};

}  // namespace platform
