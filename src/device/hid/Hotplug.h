#pragma once
// Arrival and removal of HID devices: hidraw nodes (through a libudev monitor) and, when
// simulating, the announcements of vorlyn-devsim in the runtime folder. Events reach the
// sink on the monitor's own thread; the user interface turns them into queued signals.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

struct HotplugEvent {
    enum class Kind { Arrival, Removal };
    Kind kind = Kind::Arrival;
    std::string backend;  // "hidraw" or "sim"
    std::string path;     // /dev/hidrawN, or the simulated device's socket
    // "USB#VID_%04x&PID_%04x" of the device (what device names are matched against); empty
    // when the identity could not be read.
    std::string name;
};

using HotplugSink = std::function<void(const HotplugEvent&)>;

// "USB#VID_%04x&PID_%04x"
std::string HotplugDeviceName(uint16_t vendorId, uint16_t productId);

class HotplugMonitor {
public:
    // simDir empty: real devices only. Starts watching at once.
    HotplugMonitor(HotplugSink sink, std::string simDir, bool watchHidraw = true);
    ~HotplugMonitor();  // stops and joins the thread
    HotplugMonitor(const HotplugMonitor&) = delete;
    HotplugMonitor& operator=(const HotplugMonitor&) = delete;

    // False when neither udev nor the simulator folder could be watched.
    bool Active() const { return m_udevFd >= 0 || m_inotifyFd >= 0; }

private:
    void Run();
    void ReadUdev();
    void ReadInotify();

    HotplugSink m_sink;
    std::string m_simDir;
    struct udev* m_udev = nullptr;
    struct udev_monitor* m_monitor = nullptr;
    int m_udevFd = -1;
    int m_inotifyFd = -1;
    int m_stopFd = -1;
    std::map<std::string, std::string> m_names;  // path -> name, for removals
    std::thread m_thread;
};
