#pragma once
// Simulated devices in the same process, without sockets: the backend of the unit tests.
// A transfer answered later than kSimTransferTimeoutMs fails as it would through the socket; a
// late answer within it waits. The time is taken from the backend's clock: on a manual clock
// nothing sleeps.

#include <memory>
#include <mutex>
#include <vector>

#include "device/hid/HidDevice.h"
#include "device/sim/SimDevice.h"

struct SimLocalSlot;

class SimLocalBackend : public HidBackend {
public:
    explicit SimLocalBackend(Clock& clock = SystemClock()) : m_clock(clock) {}
    std::string Name() const override { return "sim"; }
    std::vector<HidInterfaceInfo> Enumerate() override;
    std::shared_ptr<HidHandle> Open(const HidInterfaceInfo& info, int* error) override;

    // Plugs a device in; returns its index.
    size_t Plug(std::shared_ptr<SimDevice> device);
    // Unplugs it: its open handles fail from now on and pending reads end with Gone.
    void Unplug(size_t index);
    bool Plugged(size_t index) const;

private:
    struct Slot {
        std::shared_ptr<SimDevice> device;
        std::shared_ptr<SimLocalSlot> state;  // shared with the handles
    };
    Clock& m_clock;
    mutable std::mutex m_mutex;
    std::vector<Slot> m_slots;
};
