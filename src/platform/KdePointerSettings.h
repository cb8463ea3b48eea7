#pragma once
// KDE Plasma's pointer settings, as Plasma's own mouse settings keep them:
// - double-click time and wheel lines: "DoubleClickInterval" and "WheelScrollLines" of group
//   [KDE] in kdeglobals (absent keys are Plasma's defaults, 400 ms and 3 lines);
// - X11 session: pointer speed and precision in group [Mouse] of kcminputrc
//   ("XLbInptPointerAcceleration", libinput speed; "XLbInptAccelProfileFlat", precision off),
//   which Plasma applies to every pointer that is not a touchpad at login; they are also set
//   at once on those devices' libinput properties, as Plasma's settings page does;
// - Wayland session: pointer speed and precision of the mouse's devices in KWin
//   (org.kde.KWin.InputDevice over D-Bus), which applies them and keeps them in kcminputrc.
// Every write is announced with KDE's settings-change signal for the mouse category
// (org.kde.KGlobalSettings.notifyChange(3, 0)): running programs re-read the wheel lines and
// double-click time and KWin re-reads its input settings, without a new login. Plasma has no
// "one screen at a time" scrolling and no trails.
#include <mutex>
#include <string>

#include "platform/KdeBus.h"
#include "platform/PointerBackends.h"
#include "platform/X11LibinputPointers.h"

namespace platform {

struct KdeOptions {
    std::string configHome;  // the folder of kcminputrc and kdeglobals, ending in '/'
    bool wayland = false;
    std::string busAddress;  // empty: the session bus
    std::string display;     // X11: the display whose devices change at once; empty: $DISPLAY
    // Wayland: KWin's devices of this mouse (0 and 0: every pointer that is not a touchpad).
    uint16_t vendor = 0;
    uint16_t product = 0;
};

class KdePointerSettings : public SystemPointerSettings {
public:
    KdePointerSettings(KdeOptions options, PointerLog log);

    std::string Name() const override;
    PointerSupport Support() const override;
    std::optional<PointerValue> Get(PointerSetting setting) override;
    bool Set(PointerSetting setting, const PointerValue& value) override;
    void Announce(PointerSetting setting) override;

    // File names, groups and keys.
    static constexpr const char* kGlobals = "kdeglobals";
    static constexpr const char* kGlobalsGroup = "KDE";
    static constexpr const char* kDoubleClickKey = "DoubleClickInterval";
    static constexpr const char* kWheelLinesKey = "WheelScrollLines";
    static constexpr const char* kInput = "kcminputrc";
    static constexpr const char* kMouseGroup = "Mouse";
    static constexpr const char* kAccelerationKey = "XLbInptPointerAcceleration";
    static constexpr const char* kFlatKey = "XLbInptAccelProfileFlat";
    static constexpr int kDefaultDoubleClick = 400;
    static constexpr int kDefaultWheelLines = 3;

private:
    std::optional<PointerValue> GetGlobal(PointerSetting setting);
    bool SetGlobal(PointerSetting setting, int32_t value);
    std::optional<PointerValue> GetX11(PointerSetting setting);
    bool SetX11(PointerSetting setting, const PointerValue& value);
    std::optional<PointerValue> GetWayland(PointerSetting setting);
    bool SetWayland(PointerSetting setting, const PointerValue& value);
    bool WriteKey(const char* file, const char* group, const char* key, const std::string& value);
    void Log(const std::string& line) const;

    KdeOptions m_options;
    PointerLog m_log;
    KdeBus m_bus;
    X11LibinputPointers m_x11;
    std::mutex m_mutex;
};

}  // namespace platform
