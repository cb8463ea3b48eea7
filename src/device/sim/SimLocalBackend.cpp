/*
 * Runs simulated devices inside the calling process, passing transfers from a handle directly to
 * the SimDevice and mapping the outcome to errno values. Plugging adds a slot, enumeration lists
 * the plugged ones, and opening creates a handle that shares the device and the slot state. Input
 * reports go the other way: the device's listener puts them in the handle's queue, where ReadInput
 * waits. Unplugging, by the caller or through a disconnect fault, marks the slot and wakes the
 * readers of its handles.
 */
#include "device/sim/SimLocalBackend.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>

#include "device/sim/SimBackend.h"

namespace {

// Shared between a handle and the device's input listener.
struct InputQueue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<uint8_t>> reports;
    // Ends one read: ReadInput clears it again, unlike gone, which stays set.
    bool cancelled = false;
    bool gone = false;
};

class LocalHandle : public HidHandle {
public:
    LocalHandle(HidInterfaceInfo info, std::shared_ptr<SimDevice> device,
                std::shared_ptr<SimLocalSlot> slot, Clock& clock)
        : HidHandle(std::move(info)),
          m_device(std::move(device)),
          m_slot(std::move(slot)),
          m_clock(clock),
          m_queue(std::make_shared<InputQueue>()) {
        RegisterQueue();
        const int iface = Info().interfaceNumber;
        // The listener holds the queue weakly and does not touch the handle, so a call that comes
        // while the handle is being destroyed either finds no queue or keeps it alive until the
        // push is done.
        std::weak_ptr<InputQueue> weak = m_queue;
        m_listener = m_device->AddInputListener([weak, iface](const SimInput& input) {
            auto queue = weak.lock();
            if (!queue || input.interfaceNumber != iface) return;
            std::lock_guard lock(queue->mutex);
            queue->reports.push_back(input.report);
            queue->changed.notify_all();
        });
    }
    ~LocalHandle() override { m_device->RemoveInputListener(m_listener); }

    bool SetFeature(std::span<const uint8_t> report) override {
        if (!Alive()) return Fail(ENODEV);
        return Outcome(m_device->SetFeature(Info().interfaceNumber, report));
    }

    bool GetFeature(std::span<uint8_t> report) override {
        if (!Alive()) return Fail(ENODEV);
        if (report.empty()) return Fail(EINVAL);
        // Byte 0 of the caller's buffer names the report and its size is the length asked for. The
        // buffer changes only on success, and it is zeroed first: an 8-byte answer in a 520-byte
        // buffer leaves bytes 8 to 519 zero.
        std::vector<uint8_t> request(report.size(), 0);
        request[0] = report[0];
        const SimTransfer t = m_device->GetFeature(Info().interfaceNumber, request);
        if (!Outcome(t)) return false;
        std::fill(report.begin(), report.end(), 0);
        std::copy_n(t.answer.begin(), std::min(t.answer.size(), report.size()), report.begin());
        return true;
    }

    std::string ProductString() override { return Info().product; }

    ReadResult ReadInput(std::span<uint8_t> buffer) override {
        std::unique_lock lock(m_queue->mutex);
        m_queue->changed.wait(
            lock, [&] { return !m_queue->reports.empty() || m_queue->cancelled || m_queue->gone; });
        // Cancellation wins over waiting reports, and one set before the read began ends it at
        // once. Reports queued before an unplug are still delivered; Gone comes when the queue is
        // empty.
        if (m_queue->cancelled) {
            m_queue->cancelled = false;
            return {ReadStatus::Cancelled, 0};
        }
        if (m_queue->reports.empty()) return {ReadStatus::Gone, 0};
        const std::vector<uint8_t> report = std::move(m_queue->reports.front());
        m_queue->reports.pop_front();
        // A report longer than the buffer is cut and its tail is lost, since it has left the
        // queue.
        const size_t n = std::min(report.size(), buffer.size());
        std::copy_n(report.begin(), n, buffer.begin());
        return {ReadStatus::Ok, n};
    }

    void CancelRead() override {
        std::lock_guard lock(m_queue->mutex);
        m_queue->cancelled = true;
        m_queue->changed.notify_all();
    }

    int LastError() const override { return m_error; }

private:
    // Defined after SimLocalSlot, which is still an incomplete type here.
    void RegisterQueue();
    bool Alive() const;
    bool Fail(int error) {
        m_error = error;
        return false;
    }
    // Runs after the device has answered, so a write that times out here has already reached the
    // device. A delay equal to the limit counts as a timeout, and the clock then moves by the
    // limit, not by the longer delay.
    bool Outcome(const SimTransfer& t) {
        if (t.outcome == SimOutcome::Disconnect) {
            UnplugSlot();
            return Fail(ENODEV);
        }
        if (t.outcome == SimOutcome::Fail) return Fail(EPIPE);
        if (t.delayMs >= kSimTransferTimeoutMs) {
            m_clock.SleepMs(kSimTransferTimeoutMs);
            return Fail(ETIMEDOUT);
        }
        // A late answer keeps the transfer waiting (on a manual clock it only moves the time).
        if (t.delayMs > 0) m_clock.SleepMs(t.delayMs);
        return true;
    }

    std::shared_ptr<SimDevice> m_device;
    void UnplugSlot();
    std::shared_ptr<SimLocalSlot> m_slot;
    Clock& m_clock;
    std::shared_ptr<InputQueue> m_queue;
    int m_listener = 0;
    std::atomic<int> m_error = 0;
};

}  // namespace

// Plugged state of one device, shared by the backend and the device's handles.
struct SimLocalSlot {
    std::atomic<bool> plugged = true;
    std::mutex mutex;
    std::vector<std::weak_ptr<InputQueue>> queues;

    // plugged is cleared before the list is walked. A handle registering at the same time is then
    // either in that list or sees plugged false in RegisterQueue, so its reader does not wait for
    // ever. Locks are taken slot first, then queue.
    void Unplug() {
        plugged = false;
        std::lock_guard lock(mutex);
        for (const auto& weak : queues) {
            if (auto queue = weak.lock()) {
                std::lock_guard qlock(queue->mutex);
                queue->gone = true;
                queue->changed.notify_all();
            }
        }
    }
};

namespace {
void LocalHandle::RegisterQueue() {
    std::lock_guard lock(m_slot->mutex);
    m_slot->queues.push_back(m_queue);
    if (!m_slot->plugged) m_queue->gone = true;
}
bool LocalHandle::Alive() const {
    return m_slot->plugged;
}
void LocalHandle::UnplugSlot() {
    m_slot->Unplug();
}
}  // namespace

size_t SimLocalBackend::Plug(std::shared_ptr<SimDevice> device) {
    std::lock_guard lock(m_mutex);
    m_slots.push_back({std::move(device), std::make_shared<SimLocalSlot>()});
    // The index stays valid because slots are never erased, even after Unplug.
    return m_slots.size() - 1;
}

void SimLocalBackend::Unplug(size_t index) {
    std::shared_ptr<SimLocalSlot> slot;
    {
        std::lock_guard lock(m_mutex);
        if (index >= m_slots.size()) return;
        slot = m_slots[index].state;
    }
    slot->Unplug();
}

bool SimLocalBackend::Plugged(size_t index) const {
    std::lock_guard lock(m_mutex);
    return index < m_slots.size() && m_slots[index].state->plugged;
}

std::vector<HidInterfaceInfo> SimLocalBackend::Enumerate() {
    std::lock_guard lock(m_mutex);
    std::vector<HidInterfaceInfo> list;
    for (size_t s = 0; s < m_slots.size(); ++s) {
        if (!m_slots[s].state->plugged) continue;
        const auto& device = m_slots[s].device;
        for (const SimInterface& i : device->Interfaces()) {
            HidInterfaceInfo info;
            info.backend = Name();
            info.path = "local:" + std::to_string(s);
            info.vendorId = device->VendorId();
            info.productId = device->ProductId();
            info.interfaceNumber = i.number;
            info.product = device->Product();
            const HidDescriptorParse parse = ParseReportDescriptor(i.descriptor);
            info.usesReportIds = parse.usesReportIds;
            // One entry per top-level collection; an interface whose descriptor yields none is not
            // listed. The path names just the slot, and interfaceNumber tells its interfaces
            // apart.
            for (const HidTopCollection& c : parse.collections) {
                info.usagePage = c.usagePage;
                info.usage = c.usage;
                info.lengths = c.lengths;
                list.push_back(info);
            }
        }
    }
    return list;
}

std::shared_ptr<HidHandle> SimLocalBackend::Open(const HidInterfaceInfo& info, int* error) {
    std::lock_guard lock(m_mutex);
    // Skips the six characters of "local:", so "local:1" gives slot 1. stoul throws on a path
    // without a number there.
    const size_t s = std::stoul(info.path.substr(6));
    if (s >= m_slots.size() || !m_slots[s].state->plugged) {
        if (error) *error = ENODEV;
        return nullptr;
    }
    if (const int refused = m_slots[s].device->OpenError(); refused != 0) {
        if (error) *error = refused;
        return nullptr;
    }
    return std::make_shared<LocalHandle>(info, m_slots[s].device, m_slots[s].state, m_clock);
}
