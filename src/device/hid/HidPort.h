#pragma once
// The HID port: what the device families ask of the HID access library. It searches the
// interfaces of every backend (real devices, and the simulator when enabled) and opens the
// first one of the wanted device that the caller's filter accepts.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/hid/HidDevice.h"

// Sees one candidate interface: its usage and its input, output and feature report lengths
// (id byte included); returns true to accept it.
using HidFilter =
    std::function<bool(int usage, int inputLength, int outputLength, int featureLength)>;

// Desired access values of the call sites (kept for the log; every handle can read and write).
constexpr uint32_t kHidAccessDefault = 0;
constexpr uint32_t kHidAccessReadWrite = 0x12019F;
constexpr uint32_t kHidAccessGenericRw = 0xC0000000;
constexpr uint32_t kHidFlagOverlapped = 0x40000000;

// "VID_%04x&PID_%04x"
std::string HidDeviceText(uint16_t vendorId, uint16_t productId);

// A handle as the logs show it ("m_hCmd=0x%x"): its address, 0 for none.
inline unsigned HandleLogId(const std::shared_ptr<HidHandle>& handle) {
    return unsigned(reinterpret_cast<uintptr_t>(handle.get()));
}

class HidPort {
public:
    HidPort() = default;
    explicit HidPort(std::vector<std::shared_ptr<HidBackend>> backends)
        : m_backends(std::move(backends)) {}

    // The port of the program: real devices, plus the simulator when simulate is set.
    static std::shared_ptr<HidPort> CreateDefault(bool simulate);

    void AddBackend(std::shared_ptr<HidBackend> backend) {
        m_backends.push_back(std::move(backend));
    }
    bool Empty() const { return m_backends.empty(); }
    const std::vector<std::shared_ptr<HidBackend>>& Backends() const { return m_backends; }

    std::vector<HidInterfaceInfo> Enumerate() const;

    // Opens the first interface whose device text contains deviceText (compared without
    // regard to case), with the usage page and usage, that passes the filter. debug non-zero
    // logs every candidate. *result (when given) receives the number of candidates that
    // matched device, page and usage. Null when none could be opened.
    std::shared_ptr<HidHandle> OpenHidDevice(uint16_t usagePage, uint16_t usage,
                                             std::string_view deviceText, const HidFilter& filter,
                                             int debug, uint32_t desiredAccess, uint32_t flags,
                                             uint32_t* result = nullptr) const;

private:
    std::vector<std::shared_ptr<HidBackend>> m_backends;
};

// True when VORLYN_SIMULATE=1 is set in the environment.
bool SimulateFromEnvironment();
