#pragma once
// CHidDrv: the transport of a device family. It finds the device through the HID port and
// moves its reports; the protocol code never opens a device itself, it is handed the port
// (real devices, the simulator, or a test backend) and a clock for its pauses.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/Clock.h"
#include "device/hid/HidPort.h"

// Receives the mouse's event reports, packed into 32 bits, on the reader thread. The user
// interface turns the call into a queued signal.
using DeviceEventSink = std::function<void(uint32_t packedReport)>;

// A message a discovery has for the user: a warning box ("Psd Unmatch") or a program message
// of the message dialog ("Sensor %04x is not supported").
struct DeviceMessage {
    enum class Kind { Warning, Program } kind = Kind::Warning;
    std::string text;
    bool operator==(const DeviceMessage&) const = default;
};
using DeviceMessageSink = std::function<void(const DeviceMessage&)>;

// What a discovery found. It is made on the thread that talks to the device and adopted on the
// thread that owns the program's state: the messages and the readings (per family) wait in it.
struct DiscoveryFindings {
    virtual ~DiscoveryFindings() = default;
    int result = 0;  // as FindDev
    std::vector<DeviceMessage> messages;
    // Not found, but a device of the vendor is there that may not be opened: what to do, and
    // whether another program holds it (else this user lacks the permission).
    std::string accessProblem;
    bool accessHeld = false;
};

// While it lives, the transfers of this thread are called off once `cancelled` is set: each
// one then fails at once, without further tries or pauses. Discovery runs inside one, so that
// a device unplugged or a window closing does not wait for its remaining tries.
class TransferCancelScope {
public:
    explicit TransferCancelScope(const std::atomic<bool>& cancelled);
    ~TransferCancelScope();
    TransferCancelScope(const TransferCancelScope&) = delete;
    TransferCancelScope& operator=(const TransferCancelScope&) = delete;
    // True when a scope of this thread has been called off.
    static bool Cancelled();

private:
    const std::atomic<bool>* m_previous;
};

class CHidDrv {
public:
    explicit CHidDrv(std::shared_ptr<HidPort> port, Clock& clock = SystemClock())
        : m_port(std::move(port)), m_clock(clock) {}
    virtual ~CHidDrv() = default;
    CHidDrv(const CHidDrv&) = delete;
    CHidDrv& operator=(const CHidDrv&) = delete;

    // 1 ready, 0 not found or not usable (retry later), -1 found but refused (do not retry).
    // Families whose discovery reads or reports more split it into Discover and Adopt and
    // run both here, on the calling thread.
    virtual int FindDev() { return 1; }
    // The device-side half of FindDev: opens the interfaces and reads what the family reads,
    // but changes no program state and shows nothing; safe on a device thread. The base runs
    // FindDev, for families whose discovery only opens their interfaces.
    virtual std::unique_ptr<DiscoveryFindings> Discover();
    // The program-side half: takes over what Discover read and reports its messages (to the
    // sink, or to the message reporter without one); returns the result. On the thread that
    // owns the program state.
    virtual int Adopt(const DiscoveryFindings& findings, const DeviceMessageSink& sink = {});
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
