#pragma once
// CDrvNol: the transport of keyboard family A. Two vendor interfaces of one device: the
// command interface (report id 5: [5][command][sub-command][0][0][0][0]) and the data
// interface (report id 6, 1032 bytes: [6] and a 1031-byte block; the block holds function,
// address, 0, 64 for tables, three zero bytes and up to 1024 payload bytes).
//
// Every send and read is tried three times with a 200 ms pause after each failure; a read is
// preceded by its command report and a 20 ms wait. Pauses come from the injected clock.

#include <array>
#include <functional>
#include <mutex>
#include <span>

#include "device/HidDrv.h"
#include "device/keyboard/KbLighting.h"
#include "device/keyboard/KbMatrix.h"

namespace nol {
constexpr uint8_t kCmdReportId = 5;
constexpr size_t kCmdReportSize = 7;
constexpr size_t kPasswordReportSize = 9;
constexpr uint8_t kDataReportId = 6;
constexpr size_t kDataReportSize = 1032;
constexpr size_t kBlockSize = kDataReportSize - 1;
constexpr size_t kPayloadAt = 7;
constexpr size_t kMaxPayload = 1024;
// Feature report lengths the interfaces are found by.
constexpr int kCmdFeatureLength = 6;
constexpr int kDataFeatureLength = 1032;

constexpr uint8_t kSetPassword = 1;
constexpr uint8_t kSetProfile = 3;
constexpr uint8_t kSetKeyMatrix = 4;
constexpr uint8_t kSetMacroData = 5;
constexpr uint8_t kSetColourTable = 8;
constexpr uint8_t kSetLedMatrix = 9;
constexpr uint8_t kGetProfile = 0x83;
constexpr uint8_t kGetKeyMatrix = 0x84;
constexpr uint8_t kMatrixAddress = 200;
constexpr uint8_t kColourTableAddress = 168;
constexpr uint8_t kTableMark = 64;
constexpr size_t kColourTableGap = 21;
constexpr size_t kMaxColourTable = kMaxPayload - kColourTableGap;  // 1003

using DataReport = std::array<uint8_t, kDataReportSize>;
// The data report of a block: [6][function][address][0][tableMark][0][0][0] + payload.
DataReport BuildDataReport(uint8_t function, uint8_t address, uint8_t tableMark,
                           std::span<const uint8_t> payload);
}  // namespace nol

class CDrvNol : public CHidDrv {
public:
    static constexpr int kReplyDelayMs = 20;

    explicit CDrvNol(std::shared_ptr<HidPort> port, Clock& clock = SystemClock());
    ~CDrvNol() override;

    int FindDev() override;
    uint32_t Probe() override;
    // The data interface (the handle the apply worker checks).
    std::shared_ptr<HidHandle> CommandHandle() const override;
    void ClearHandle() override;

    // Transfers: 1 on success, 0 on failure (LastError then holds the system error).
    int SetPassword(std::span<const uint8_t, 4> code);
    int GetProfile(KbConfigBlock& out);
    int SetProfile(std::span<const uint8_t, kKbConfigBlockSize> block);
    int GetKeyMatrix(std::array<uint8_t, kKbMatrixBytes>& out);
    int SetKeyMatrix(std::span<const uint8_t, kKbMatrixBytes> matrix);
    int SetColourTable(std::span<const uint8_t> table);
    int SetLedMatrix(uint8_t address, std::span<const uint8_t, kKbLedTransferBytes> leds);
    int SetMacroData(uint8_t address, std::span<const uint8_t, nol::kMaxPayload> images);

    int LastError() const { return m_nLastError; }
    std::shared_ptr<HidHandle> DataHandle() const;
    std::shared_ptr<HidHandle> CmdHandle() const;

private:
    int Retry(const std::function<bool(HidHandle&)>& attempt,
              const std::shared_ptr<HidHandle>& handle);
    int SendCommand(uint8_t command, uint8_t sub);
    int SendBlock(const nol::DataReport& report);
    // Command, reply wait, then the data report into out.
    int Query(uint8_t command, uint8_t sub, nol::DataReport& out);

    mutable std::mutex m_mutex;  // guards the handles
    std::shared_ptr<HidHandle> m_hDevice;
    std::shared_ptr<HidHandle> m_hCmd;
    int m_nLastError = 0;
};
