#pragma once
// CHidDrv: the transport of a device family. It finds the device through the HID port and
// moves its reports; the protocol code never opens a device itself, it is handed the port
// (real devices, the simulator, or a test backend) and a clock for its pauses.

#include <cstdint>
#include <functional>
#include <memory>

#include "device/Clock.h"
#include "device/hid/HidPort.h"

// Receives the mouse's event reports, packed into 32 bits, on the reader thread. The user
// interface turns the call into a queued signal.
using DeviceEventSink = std::function<void(uint32_t packedReport)>;

class CHidDrv {
public:
    explicit CHidDrv(std::shared_ptr<HidPort> port, Clock& clock = SystemClock())
        : m_port(std::move(port)), m_clock(clock) {}
    virtual ~CHidDrv() = default;
    CHidDrv(const CHidDrv&) = delete;
    CHidDrv& operator=(const CHidDrv&) = delete;

    // 1 ready, 0 not found or not usable (retry later), -1 found but refused (do not retry).
    virtual int FindDev() { return 1; }
    virtual uint32_t Probe() { return 0; }
    // Checks that the HID port is usable ("load dll failed." otherwise); 1 on success.
    virtual int Start(DeviceEventSink owner);
    virtual int Stop() { return 1; }
    // The command interface, null when the device is not open.
    virtual std::shared_ptr<HidHandle> CommandHandle() const { return nullptr; }
    virtual void ClearHandle() {}
    virtual int SetMode(int /*mode*/, int /*unused*/ = 0, int /*unused*/ = 0) { return 1; }

    HidPort* Port() const { return m_port.get(); }
    Clock& GetClock() const { return m_clock; }

    // Every transfer of every family: up to three tries, each failed one followed by a pause.
    static constexpr int kTransferTries = 3;
    static constexpr int kTransferPauseMs = 200;

protected:
    // Runs the transfer on the handle until it succeeds. False without a handle or after the
    // last try; `lastError` (when given) then holds the handle's error of the last failed try
    // (0 without a handle) and is cleared on success.
    bool RetryTransfer(HidHandle* handle, const std::function<bool(HidHandle&)>& attempt,
                       int* lastError = nullptr);

    std::shared_ptr<HidPort> m_port;
    Clock& m_clock;
};
