/*
 * Translates between the program's pointer settings and the libinput properties of the mouse. The
 * two free functions do the conversion and hand back a failure text, and the class methods call
 * them under a mutex and log that text. Speed and precision are the two settings that reach a
 * device.
 */
#include "platform/PointerSpeedMap.h"
#include "platform/X11PointerSettings.h"

namespace platform {

std::optional<PointerValue> ReadLibinputSetting(const X11LibinputPointers& devices,
                                                PointerSetting setting, std::string& failure) {
    // Other settings return nothing and leave failure empty, which lets Get tell an unsupported
    // setting from a failed read and stay quiet about it.
    if (setting != PointerSetting::Speed && setting != PointerSetting::Mouse) return std::nullopt;
    const auto state = devices.Read(failure);
    if (!state) return std::nullopt;
    // The value has three numbers; speed uses the first and leaves the others 0.
    if (setting == PointerSetting::Speed) return PointerValue{PointerSpeedOf(state->speed), 0, 0};
    return state->adaptive ? kPrecisionOn : kPrecisionOff;
}

bool WriteLibinputSetting(const X11LibinputPointers& devices, PointerSetting setting,
                          const PointerValue& value, std::string& failure) {
    switch (setting) {
        case PointerSetting::Speed:
            // The range is checked before the conversion, so a speed of 0 or 21 is refused without
            // opening an X connection.
            if (!IsPointerSpeed(value[0])) {
                failure = "speed " + std::to_string(value[0]) + " is outside 1 to 20";
                return false;
            }
            return devices.WriteSpeed(LibinputSpeedOf(value[0]), failure);
        case PointerSetting::Mouse:
            return devices.WriteProfile(PrecisionOf(value), failure);
        // Unlike reading, writing an unsupported setting sets a failure text, so Set logs it.
        default:
            failure = "no such setting";
            return false;
    }
}

X11PointerSettings::X11PointerSettings(X11LibinputPointers devices, PointerLog log)
    : m_devices(std::move(devices)), m_log(std::move(log)) {
    // Uses the member because the log parameter has already been moved from.
    m_log(
        "X11 pointer settings: double-click time and wheel lines have no system-wide setting "
        "on X11; pointer speed and precision go to the mouse's libinput properties for this "
        "session");
}

PointerSupport X11PointerSettings::Support() const {
    return {PointerFeature::Precision, PointerFeature::Speed};
}

std::optional<PointerValue> X11PointerSettings::Get(PointerSetting setting) {
    std::lock_guard lock(m_mutex);
    std::string failure;
    auto value = ReadLibinputSetting(m_devices, setting, failure);
    if (!value && !failure.empty())
        m_log(std::string("X11 pointer settings: ") + PointerSettingName(setting) +
              " not read: " + failure);
    return value;
}

bool X11PointerSettings::Set(PointerSetting setting, const PointerValue& value) {
    std::lock_guard lock(m_mutex);
    std::string failure;
    // A true result returns without logging, even when one of several devices refused and left a
    // text in failure.
    if (WriteLibinputSetting(m_devices, setting, value, failure)) return true;
    m_log(std::string("X11 pointer settings: ") + PointerSettingName(setting) +
          " not written: " + failure);
    return false;
}

}  // namespace platform
