/*
 * Wraps a HotplugMonitor and turns its named events into arrival or removal signals, each carrying
 * one string.
 */
#include "ui/main/DeviceWatcher.h"

#include "device/hid/Hotplug.h"

DeviceWatcher::DeviceWatcher(bool watchReal, std::string simDir, QObject* parent)
    : QObject(parent) {
    // The monitor calls from its own thread; the signals are queued to this object's thread.
    m_monitor = std::make_unique<HotplugMonitor>(
        [this](const HotplugEvent& event) {
            // An event without a name is dropped: the string would lack the identity that
            // receivers match on.
            if (event.name.empty()) return;
            if (event.kind == HotplugEvent::Kind::Arrival)
                emit deviceArrived(DeviceName(event));
            else
                emit deviceRemoved(DeviceName(event));
        },
        std::move(simDir), watchReal);
}

DeviceWatcher::~DeviceWatcher() {
    // The monitor goes while this object is whole, since its callback captures this.
    m_monitor.reset();
}

bool DeviceWatcher::Active() const {
    return m_monitor && m_monitor->Active();
}

QString DeviceWatcher::DeviceName(const HotplugEvent& event) {
    // Name "A", backend "b" and path "/p" give "A#b:/p".
    return QString::fromStdString(event.name + "#" + event.backend + ":" + event.path);
}
