#pragma once
// The D-Bus calls of the KDE Plasma backend, over GIO: the settings-change signal every KDE
// program and KWin listen for, and KWin's input devices (Wayland sessions), with their
// pointer acceleration and profile. One private connection, opened on first use and again
// after it closed; every call waits at most kTimeoutMs.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class KdeBus {
public:
    static constexpr int kTimeoutMs = 2000;
    // org.kde.KGlobalSettings.notifyChange: change type SettingsChanged, category mouse.
    static constexpr int kSettingsChanged = 3;
    static constexpr int kSettingsMouse = 0;

    // An empty address takes the session bus.
    explicit KdeBus(std::string address);
    ~KdeBus();
    KdeBus(const KdeBus&) = delete;
    KdeBus& operator=(const KdeBus&) = delete;

    // Sends notifyChange(type, category) on /KGlobalSettings to everybody and waits until it
    // has left.
    bool NotifyChange(int type, int category, std::string& failure);

    struct KWinPointer {
        std::string sysName;  // "event5": the object /org/kde/KWin/InputDevice/event5
        std::string name;
        uint32_t vendor = 0;
        uint32_t product = 0;
        double acceleration = 0;  // libinput speed
        bool adaptive = true;     // profile adaptive (else flat)
        bool supportsFlat = false;
        bool supportsAdaptive = false;
    };
    // KWin's pointers that are no touchpad and support acceleration, of the mouse with these
    // ids (0 and 0: all); nothing when KWin cannot be asked.
    std::optional<std::vector<KWinPointer>> KWinPointers(uint16_t vendor, uint16_t product,
                                                         std::string& failure);
    // Sets a property of org.kde.KWin.InputDevice; KWin applies and keeps it.
    bool SetKWinProperty(const std::string& sysName, const char* property, double value,
                         std::string& failure);
    bool SetKWinProperty(const std::string& sysName, const char* property, bool value,
                         std::string& failure);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
