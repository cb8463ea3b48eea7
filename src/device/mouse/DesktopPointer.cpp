/*
 * Links the desktop's pointer settings to the mouse defaults. A backend is created for the
 * configured mouse, its values are read into five fixed slots, and a function wraps that reading
 * for use by later resets.
 */
#include "device/mouse/DesktopPointer.h"

#include "core/GlobalVar.h"
#include "core/Log.h"
#include "platform/PointerBackends.h"

std::unique_ptr<SystemPointerSettings> CreateDesktopPointerSettings() {
    // Without a product id the mouse cannot be told from other pointers: all of them then.
    const bool known = gVar.nMsFw != 0 && gVar.ms.nPID != 0;
    const auto environment = platform::PointerEnvironment::FromProcess(
        known ? gVar.ms.nVID : uint16_t(0), known ? gVar.ms.nPID : uint16_t(0));
    return platform::CreateSystemPointerSettings(
        environment, [](const std::string& line) { DebugLog("%s", line.c_str()); });
}

SystemMouseValues ReadSystemMouseValues(SystemPointerSettings& pointer) {
    // A setting the backend does not report leaves its slot empty without affecting the others.
    auto one = [&](PointerSetting setting) -> std::optional<int32_t> {
        const auto value = pointer.Get(setting);
        if (!value) return std::nullopt;
        return (*value)[0];
    };
    SystemMouseValues values;
    values[0] = one(PointerSetting::WheelScrollLines);
    values[1] = one(PointerSetting::DoubleClickTime);
    values[2] = one(PointerSetting::Speed);
    if (const auto triple = pointer.Get(PointerSetting::Mouse))
        values[3] = PrecisionOf(*triple) ? 1 : 0;
    values[4] = one(PointerSetting::Trails);
    return values;
}

SystemMouseSettings SystemMouseSettingsOf(SystemPointerSettings* pointer) {
    if (!pointer) return {};
    // Holds the bare pointer and reads at the time of the call, so the settings object must
    // outlive the returned function.
    return [pointer] { return ReadSystemMouseValues(*pointer); };
}
