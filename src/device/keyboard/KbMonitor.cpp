/*
 * Watches the keyboard for key-switch reports on a worker thread and passes the resulting index to
 * a sink. Open and Close swap the shared handle while the thread runs, and Start and Stop control
 * the thread itself. The mutex guards the handle, the sink and the stop flag; blocking reads and
 * sink calls happen outside it. ApplyKeySwitch is the separate step that changes the profile.
 */
#include "device/keyboard/KbMonitor.h"

#include <utility>

#include "core/GlobalVar.h"
#include "core/Log.h"
#include "profile/ProfileRecord.h"

namespace {
constexpr uint16_t kSwitchFirst = 0x3000;
constexpr uint16_t kSwitchEnd = 0x3100;
constexpr uint32_t kQuickKeysAndGeneral = 3;
constexpr size_t kKeySwitchMode = 1;
}  // namespace

int KeySwitchIndex(std::span<const uint8_t> report, const std::array<uint8_t, 3>& keySwVk) {
    if (report.size() < 3) return -1;
    // The value is least significant byte first: bytes 02 10 30 give 0x3010, whose code is 0x10.
    // If a code is listed twice, the lower index wins.
    const uint16_t v = uint16_t(report[1] | (report[2] << 8));
    if (v < kSwitchFirst || v >= kSwitchEnd) return -1;
    const uint8_t code = uint8_t(v);
    for (size_t i = 0; i < keySwVk.size(); ++i)
        if (keySwVk[i] == code) return int(i);
    return -1;
}

bool ApplyKeySwitch(ProfileRecord* current, int index,
                    const std::function<void(uint32_t flags)>& requestQuickApply) {
    if (!current || index < 0 || index > 2) return false;
    MouseSettings ms = current->Ms();
    MouseMode mode = ms.Mode(kKeySwitchMode);
    // In another mode the request is made even when the index is unchanged. The active mode number
    // is not altered here.
    if (ms.nMode() == int32_t(kKeySwitchMode) && mode.CurKeySet() == index) return false;
    mode.SetCurKeySet(index);
    if (requestQuickApply) requestQuickApply(kQuickKeysAndGeneral);
    return true;
}

CKbMonitor::CKbMonitor(std::shared_ptr<HidPort> port) : m_port(std::move(port)) {}

CKbMonitor::~CKbMonitor() {
    // The thread uses this object's members and must have ended before they are destroyed.
    Stop();
}

bool CKbMonitor::Open() {
    if (!m_port) return false;
    std::shared_ptr<HidHandle> handle;
    for (uint16_t pid : kProductIds) {
        handle = m_port->OpenHidDevice(
            kUsagePage, 1, HidDeviceText(kVendorId, pid),
            [](int, int input, int, int) { return input == kReportLength; }, 0, kHidAccessGenericRw,
            kHidFlagOverlapped);
        if (handle) break;
    }
    // On failure an interface opened earlier stays in use.
    if (!handle) return false;
    std::shared_ptr<HidHandle> old;
    {
        std::lock_guard lock(m_mutex);
        old = std::exchange(m_handle, handle);
    }
    // Cancelling the old read makes the thread come round and pick up the new handle. This is done
    // after the lock is released.
    if (old) old->CancelRead();
    m_changed.notify_all();
    return true;
}

void CKbMonitor::Close() {
    std::shared_ptr<HidHandle> old;
    {
        std::lock_guard lock(m_mutex);
        old = std::move(m_handle);
    }
    if (old) old->CancelRead();
}

bool CKbMonitor::IsOpen() const {
    return Handle() != nullptr;
}

std::shared_ptr<HidHandle> CKbMonitor::Handle() const {
    std::lock_guard lock(m_mutex);
    return m_handle;
}

void CKbMonitor::Start(KeySwitchSink sink) {
    std::lock_guard lock(m_mutex);
    m_sink = std::move(sink);
    // With a thread already present, only the sink is replaced.
    if (m_thread.joinable()) return;
    m_bStop = false;
    m_thread = std::thread([this] { Thread(); });
}

void CKbMonitor::Stop() {
    std::shared_ptr<HidHandle> handle;
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
        handle = m_handle;
    }
    m_changed.notify_all();
    if (handle) handle->CancelRead();
    // The join must happen without the lock, since the thread takes it to see m_bStop. Stop must
    // not be called from the sink, as a thread cannot join itself.
    if (m_thread.joinable()) m_thread.join();
}

void CKbMonitor::Thread() {
    DebugLog("KbMonitor Thread Start...");
    for (;;) {
        // The thread's own reference keeps the handle alive during a read, even if Close drops the
        // member meanwhile.
        std::shared_ptr<HidHandle> handle;
        {
            std::unique_lock lock(m_mutex);
            if (m_bStop) break;
            handle = m_handle;
            if (!handle) {
                m_changed.wait_for(lock, std::chrono::milliseconds(100));
                continue;
            }
        }
        std::array<uint8_t, kReportLength> buffer{kReportId, 0, 0};
        const ReadResult r = handle->ReadInput(buffer);
        if (r.status == ReadStatus::Gone) {
            std::lock_guard lock(m_mutex);
            // Open may have installed a new handle in the meantime, which must not be dropped.
            if (m_handle == handle) m_handle.reset();
            continue;
        }
        if (r.status == ReadStatus::Error) {
            // A failing interface is not read in a tight loop.
            std::unique_lock lock(m_mutex);
            // Stop ends this pause early; a notification from Open does not.
            m_changed.wait_for(lock, std::chrono::milliseconds(100), [&] { return m_bStop; });
            continue;
        }
        if (r.status != ReadStatus::Ok) continue;
        DebugLog("Buffer= %x %x, NumberOfBytesRead=%d", buffer[1], buffer[2], int(r.length));
        const int index = KeySwitchIndex(buffer, gVar.ms.aKeySwVk);
        if (index < 0) continue;
        KeySwitchSink sink;
        {
            std::lock_guard lock(m_mutex);
            // The sink is copied so that it runs without the lock and may itself call Open, Close
            // or Start.
            sink = m_sink;
        }
        if (sink) sink(index);
    }
    DebugLog("Thread exit!\n");
}
