#pragma once
// The key-switch monitor ("KbMonitor"): reads the companion keyboard's consumer-page reports
// (id 2, two bytes) on its own thread and hands every key-switch report (0x3000 + one of the
// KeySwVk codes) to its owner as the key set index 0 to 2. The owner, on its own thread,
// changes the current profile and asks for the mouse's quick Apply (ApplyKeySwitch): the
// monitor never touches a profile.

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "device/Clock.h"
#include "device/hid/HidPort.h"

class ProfileRecord;

// Receives the key set index of a key-switch report, on the monitor thread.
using KeySwitchSink = std::function<void(int index)>;

// The key set index (0 to 2) a report (id at byte 0) asks for, -1 when it asks for none.
int KeySwitchIndex(std::span<const uint8_t> report, const std::array<uint8_t, 3>& keySwVk);

// Owner side of a key switch: mode block 1's current key set := index and the mouse's quick
// Apply with flags 3 is requested, unless that key set is already current in mode 1. True when
// it changed (the main window then shows the new key set).
bool ApplyKeySwitch(ProfileRecord* current, int index,
                    const std::function<void(uint32_t flags)>& requestQuickApply);

class CKbMonitor {
public:
    static constexpr uint16_t kVendorId = 0x258A;
    static constexpr std::array<uint16_t, 2> kProductIds = {0x0016, 0x002A};
    static constexpr uint16_t kUsagePage = 0x0C;
    static constexpr int kReportLength = 3;
    static constexpr uint8_t kReportId = 2;

    explicit CKbMonitor(std::shared_ptr<HidPort> port);
    ~CKbMonitor();
    CKbMonitor(const CKbMonitor&) = delete;
    CKbMonitor& operator=(const CKbMonitor&) = delete;

    // Opens the key-switch interface (start-up and keyboard arrival); true when it is open.
    // The caller then programs the keys (RefreshCompanionMatrix with flag 1).
    bool Open();
    // Drops the interface (keyboard removal); the thread idles until the next Open.
    void Close();
    bool IsOpen() const;

    void Start(KeySwitchSink sink);
    // Ends a pending read and waits for the thread.
    void Stop();

private:
    void Thread();
    std::shared_ptr<HidHandle> Handle() const;

    std::shared_ptr<HidPort> m_port;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::shared_ptr<HidHandle> m_handle;
    KeySwitchSink m_sink;
    bool m_bStop = false;
    std::thread m_thread;
};
