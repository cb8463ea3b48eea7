#pragma once
// The hot-plug events of the HID port as Qt signals on the user-interface thread: real devices
// through the udev monitor, simulated ones through the simulator's runtime folder. Each event
// carries a device name that contains "USB#VID_%04X&PID_%04X", which the main window matches
// against its devices.
#include <QObject>
#include <QString>
#include <memory>
#include <string>

class HotplugMonitor;
struct HotplugEvent;

class DeviceWatcher : public QObject {
    Q_OBJECT
public:
    // Watches real devices, and the simulator's folder when simDir is not empty.
    DeviceWatcher(bool watchReal, std::string simDir, QObject* parent = nullptr);
    ~DeviceWatcher() override;

    bool Active() const;
    // The name an event carries: the device's identity, then where it lives.
    static QString DeviceName(const HotplugEvent& event);

signals:
    void deviceArrived(const QString& name);
    void deviceRemoved(const QString& name);

private:
    std::unique_ptr<HotplugMonitor> m_monitor;
};
