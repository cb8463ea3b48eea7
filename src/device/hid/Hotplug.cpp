/*
 * Turns udev events and file changes in the simulator folder into HotplugEvents for one sink. The
 * constructor sets up the sources, either of which may be missing, and then starts a thread. Run
 * waits on them and on a stop eventfd, and passes ready input to ReadUdev or ReadInotify, which
 * call the sink directly. Both share m_names, which remembers a path's name from arrival to
 * removal. It needs no lock, because the constructor fills it before the thread starts and only
 * the thread uses it afterwards.
 */
#include "device/hid/Hotplug.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/AtomicFile.h"
#include "core/Log.h"
#include "device/sim/SimDirectory.h"

namespace {

// The identity of a hidraw node from its HID parent ("HID_ID=0003:0000258A:00001007").
std::string UdevDeviceName(udev_device* device) {
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
    const char* id = hid ? udev_device_get_property_value(hid, "HID_ID") : nullptr;
    unsigned bus = 0, vendor = 0, product = 0;
    // All three fields must parse. "0003:0000258A:00001007" gives vendor 0x258a and product
    // 0x1007, so the name is "USB#VID_258a&PID_1007".
    if (!id || std::sscanf(id, "%x:%x:%x", &bus, &vendor, &product) != 3) return "";
    return HotplugDeviceName(uint16_t(vendor), uint16_t(product));
}

}  // namespace

std::string HotplugDeviceName(uint16_t vendorId, uint16_t productId) {
    char text[40];
    std::snprintf(text, sizeof text, "USB#VID_%04x&PID_%04x", vendorId, productId);
    return text;
}

HotplugMonitor::HotplugMonitor(HotplugSink sink, std::string simDir, bool watchHidraw)
    : m_sink(std::move(sink)), m_simDir(std::move(simDir)) {
    m_stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (watchHidraw && (m_udev = udev_new())) {
        // The "udev" source reports a device after udevd has run its rules, so the node's
        // permissions are already set when the sink hears of it.
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
        if (m_monitor &&
            udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) >= 0 &&
            udev_monitor_enable_receiving(m_monitor) >= 0) {
            m_udevFd = udev_monitor_get_fd(m_monitor);
        } else {
            DebugLog("HotplugMonitor: udev monitor unavailable");
        }
    }
    if (!m_simDir.empty()) {
        if (m_simDir.back() != '/') m_simDir += '/';
        mkdir(m_simDir.c_str(), 0700);
        m_inotifyFd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        // The watch starts before the folder is read below, so a device announced in between still
        // raises an event.
        if (m_inotifyFd >= 0 &&
            inotify_add_watch(m_inotifyFd, m_simDir.c_str(),
                              IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM) < 0) {
            DebugLog("HotplugMonitor: cannot watch %s, err=%d", m_simDir.c_str(), errno);
            close(m_inotifyFd);
            m_inotifyFd = -1;
        }
        // Devices already announced are known, so their removal carries their name.
        for (const SimAnnouncement& a : ReadAnnouncements(m_simDir))
            m_names[m_simDir + a.name + ".sock"] = HotplugDeviceName(a.vendorId, a.productId);
    }
    // Started last, since Run uses the descriptors and m_names set up above.
    m_thread = std::thread([this] { Run(); });
}

HotplugMonitor::~HotplugMonitor() {
    const uint64_t one = 1;
    [[maybe_unused]] auto ignored = write(m_stopFd, &one, sizeof one);
    // Join before releasing anything the thread polls or reads. The sink must not destroy the
    // monitor, as the thread would then join itself.
    if (m_thread.joinable()) m_thread.join();
    // This also closes m_udevFd, which belongs to the monitor.
    if (m_monitor) udev_monitor_unref(m_monitor);
    if (m_udev) udev_unref(m_udev);
    if (m_inotifyFd >= 0) close(m_inotifyFd);
    close(m_stopFd);
}

void HotplugMonitor::Run() {
    for (;;) {
        // poll ignores negative descriptors, so a source that was not opened just stays silent.
        pollfd fds[3] = {{m_stopFd, POLLIN, 0}, {m_udevFd, POLLIN, 0}, {m_inotifyFd, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[0].revents) return;
        if (fds[1].revents & POLLIN) ReadUdev();
        if (fds[2].revents & POLLIN) ReadInotify();
    }
}

void HotplugMonitor::ReadUdev() {
    // Takes one device per call; if more are queued, the next poll returns at once.
    udev_device* device = udev_monitor_receive_device(m_monitor);
    if (!device) return;
    const char* action = udev_device_get_action(device);
    const char* node = udev_device_get_devnode(device);
    if (action && node) {
        HotplugEvent e;
        e.backend = "hidraw";
        e.path = node;
        const std::string a = action;
        if (a == "add") {
            e.kind = HotplugEvent::Kind::Arrival;
            e.name = UdevDeviceName(device);
            m_names[e.path] = e.name;
            m_sink(e);
        } else if (a == "remove") {
            e.kind = HotplugEvent::Kind::Removal;
            auto it = m_names.find(e.path);
            // The stored name comes first, because the HID parent may already be gone from sysfs
            // when the node is removed.
            e.name = it != m_names.end() ? it->second : UdevDeviceName(device);
            m_names.erase(e.path);
            m_sink(e);
        }
    }
    udev_device_unref(device);
}

void HotplugMonitor::ReadInotify() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = read(m_inotifyFd, buffer, sizeof buffer);
        // The descriptor is non-blocking, so the loop drains the queue and ends here when nothing
        // is left.
        if (n <= 0) return;
        for (ssize_t at = 0; at < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buffer + at);
            // Step on before any check, so that a continue below moves to the next record. Records
            // vary in size, as len counts the name with its padding.
            at += ssize_t(sizeof(inotify_event) + ev->len);
            const std::string file = ev->len ? ev->name : "";
            if (file.size() <= 4 || file[0] == '.' || file.compare(file.size() - 4, 4, ".dev") != 0)
                continue;
            const std::string stem = file.substr(0, file.size() - 4);
            HotplugEvent e;
            e.backend = "sim";
            // The file watched is the announcement, but the path reported is the socket: "m1.dev"
            // becomes "m1.sock" in the same folder.
            e.path = m_simDir + stem + ".sock";
            if (ev->mask & (IN_MOVED_TO | IN_CLOSE_WRITE)) {
                // Regular files only: opening a FIFO of such a name would wait for a writer.
                std::string text;
                // A file that has vanished or cannot be read raises no event.
                if (!ReadWholeFile(m_simDir + file, text)) continue;
                const auto a = ParseAnnouncement(stem, text);
                if (!a) continue;
                e.kind = HotplugEvent::Kind::Arrival;
                e.name = HotplugDeviceName(a->vendorId, a->productId);
                m_names[e.path] = e.name;
            } else {
                e.kind = HotplugEvent::Kind::Removal;
                auto it = m_names.find(e.path);
                if (it == m_names.end()) continue;  // never seen arriving
                e.name = it->second;
                m_names.erase(it);
            }
            m_sink(e);
        }
    }
}
