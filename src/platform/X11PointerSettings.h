#pragma once
// An X11 session without GNOME or KDE Plasma: pointer speed and precision go to the libinput
// properties of the mouse's pointer devices through XInput 2. They last for this X session
// (and while the mouse stays plugged in); X11 has no system-wide double-click time, wheel
// lines or trails, each toolkit keeps its own. Property changes reach every client through
// the server, so there is nothing else to announce.
#include <mutex>

#include "platform/PointerBackends.h"
#include "platform/X11LibinputPointers.h"

namespace platform {

class X11PointerSettings : public SystemPointerSettings {
public:
    X11PointerSettings(X11LibinputPointers devices, PointerLog log);

    std::string Name() const override { return "X11"; }
    PointerSupport Support() const override;
    std::optional<PointerValue> Get(PointerSetting setting) override;
    bool Set(PointerSetting setting, const PointerValue& value) override;
    void Announce(PointerSetting) override {}

private:
    X11LibinputPointers m_devices;
    PointerLog m_log;
    std::mutex m_mutex;
};

// Shared by the X11 and KDE Plasma (X11) backends: the speed or precision of the devices as
// a value of the setting, and a write of it.
std::optional<PointerValue> ReadLibinputSetting(const X11LibinputPointers& devices,
                                                PointerSetting setting, std::string& failure);
bool WriteLibinputSetting(const X11LibinputPointers& devices, PointerSetting setting,
                          const PointerValue& value, std::string& failure);

}  // namespace platform
