#pragma once
// CDrvPad: the pad transport. One vendor interface with one feature report (id 0x30, 27 bytes:
// the id and the 26-byte general block). Transfers are tried three times with 200 ms pauses.
// The pad sends nothing on its own, so there is no reader thread.

#include <mutex>

#include "device/HidDrv.h"
#include "device/pad/PadReport.h"

class CDrvPad : public CHidDrv {
public:
    explicit CDrvPad(std::shared_ptr<HidPort> port, Clock& clock = SystemClock());
    ~CDrvPad() override;

    int FindDev() override;
    std::unique_ptr<DiscoveryFindings> Discover() override;
    std::shared_ptr<HidHandle> CommandHandle() const override;
    void ClearHandle() override;

    // 1 on success, 0 on failure (LastError then holds the system error).
    int SendCommand(std::span<const uint8_t, kPadBlockSize> block);
    int GetCommand(PadBlock& out);
    int LastError() const { return m_nLastError; }

private:
    // Opens the interface and checks the access code; the messages are kept for Adopt.
    int Open(std::vector<DeviceMessage>& messages);

    mutable std::mutex m_mutex;  // guards the handle
    std::shared_ptr<HidHandle> m_hGeneral;
    int m_nLastError = 0;
};

// True when the configured access code is set (both bytes non-zero) and differs from the
// pad's (block bytes 0 and 1).
bool PadAccessCodeMismatch(const PadBlock& block);
