#pragma once
// The pointer-settings backend of the running session, chosen once at start from the session's
// environment (XDG_CURRENT_DESKTOP, XDG_SESSION_TYPE):
//   GNOME (X11 or Wayland)       -> GnomePointerSettings: GSettings
//   KDE Plasma (X11 or Wayland)  -> KdePointerSettings: kcminputrc, kdeglobals, KWin
//   another X11 session          -> X11PointerSettings: libinput properties of the mouse
//   anything else                -> UnsupportedPointerSettings
// docs/pointer-settings.md lists what each one offers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/SystemPointerSettings.h"

namespace platform {

// Where the backends write their notes and failures (the program's log).
using PointerLog = std::function<void(const std::string& line)>;

enum class PointerBackendKind { Gnome, Kde, X11, None };

struct PointerEnvironment {
    std::string currentDesktop;  // XDG_CURRENT_DESKTOP: names separated by ':'
    std::string sessionType;     // XDG_SESSION_TYPE: "x11", "wayland", ...
    std::string display;         // DISPLAY
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string configHome;      // the user's configuration folder, ending in '/'
    // The mouse whose pointer devices are set where a desktop keeps settings per device; 0 and
    // 0: every pointer that is not a touchpad.
    uint16_t vendor = 0;
    uint16_t product = 0;

    // This process's environment (configHome from XDG_CONFIG_HOME, else ~/.config/).
    static PointerEnvironment FromProcess(uint16_t vendor, uint16_t product);
};

PointerBackendKind ChoosePointerBackend(const PointerEnvironment& environment);
// True for a Wayland session (XDG_SESSION_TYPE, or WAYLAND_DISPLAY when the type is not told).
bool IsWaylandSession(const PointerEnvironment& environment);

// The backend for the environment; never null (UnsupportedPointerSettings when no desktop
// backend fits or the desktop lacks what its backend needs). Logs which one it chose.
std::unique_ptr<SystemPointerSettings> CreateSystemPointerSettings(
    const PointerEnvironment& environment, const PointerLog& log);

// A session without a desktop backend: every setting unsupported, nothing read or written.
class UnsupportedPointerSettings : public SystemPointerSettings {
public:
    std::string Name() const override { return "none"; }
    PointerSupport Support() const override { return {}; }
    std::optional<PointerValue> Get(PointerSetting) override { return std::nullopt; }
    bool Set(PointerSetting, const PointerValue&) override { return false; }
    void Announce(PointerSetting) override {}
};

}  // namespace platform
