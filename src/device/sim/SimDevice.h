#pragma once
// A simulated device as the transport sees it: the model plus fault injection and a
// transcript of every transfer ("T+<ms> <interface> <SET|GET|IN> <report bytes in hex>").
// Thread-safe; shared by the socket server of vorlyn-devsim and the in-process test backend.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/Clock.h"
#include "device/sim/SimModel.h"

enum class SimOutcome { Ok, Fail, Disconnect };

struct SimTransfer {
    SimOutcome outcome = SimOutcome::Ok;
    int delayMs = 0;              // the answer leaves the device this late
    std::vector<uint8_t> answer;  // GET: the report (id at byte 0)
};

struct SimFaults {
    int failNext = 0;             // the next N transfers are stalled
    int lateMs = 0;               // answer this late ...
    int lateCount = 0;            // ... for the next N transfers
    bool disconnectNext = false;  // the device goes away in the middle of the next transfer
    int latencyMs = 0;            // every answer this late (the bus), unless a late one is due
};

class SimDevice {
public:
    SimDevice(std::unique_ptr<SimModel> model, Clock& clock = SystemClock());

    uint16_t VendorId() const;
    uint16_t ProductId() const;
    std::string Product() const;
    std::vector<SimInterface> Interfaces() const;

    SimTransfer SetFeature(int interfaceNumber, std::span<const uint8_t> report);
    SimTransfer GetFeature(int interfaceNumber, std::span<const uint8_t> request);

    // Input reports leave the device through the listeners (one per open event interface).
    using InputListener = std::function<void(const SimInput&)>;
    int AddInputListener(InputListener listener);
    void RemoveInputListener(int id);
    void SendInput(const SimInput& input);

    // Why opening the device fails, 0 when it does not: "access=denied" stands for a device node
    // without the udev rule (EACCES), "access=busy" for a node another program holds (EBUSY);
    // such a device is listed all the same.
    int OpenError() const;

    void SetFaults(const SimFaults& faults);
    SimFaults Faults() const;
    bool Set(std::string_view key, std::string_view value, std::string& error);

    // Runs a text command ("fail 2", "late 500", "latency 2", "disconnect", "transcript", "dump",
    // "clear", or a model command). Returns false with the reason in reply when refused.
    // plug/unplug/quit belong to the host and are not handled here.
    bool Control(const std::string& line, std::string& reply);

    std::vector<std::string> Transcript() const;
    void ClearTranscript();
    std::string DumpState() const;
    // Called with each new transcript line (e.g. to append it to a file).
    void SetTranscriptSink(std::function<void(const std::string&)> sink);

private:
    // Takes the next transfer's fault; caller holds the mutex.
    SimTransfer TakeFault();
    void Record(int interfaceNumber, const char* kind, std::span<const uint8_t> bytes,
                const char* note);
    std::string InterfaceName(int interfaceNumber) const;

    mutable std::mutex m_mutex;
    std::unique_ptr<SimModel> m_model;
    Clock& m_clock;
    int64_t m_start;
    SimFaults m_faults;
    int m_openError = 0;
    std::vector<std::string> m_transcript;
    std::function<void(const std::string&)> m_sink;
    std::vector<std::pair<int, InputListener>> m_listeners;
    int m_nextListener = 1;
};

// "05 02 01 00" (lower-case hex, one space between bytes).
std::string HexText(std::span<const uint8_t> bytes);
// Splits a command line into words.
std::vector<std::string> SplitWords(const std::string& line);
