/*
 * Exchanges feature reports with the keyboard over two handles, one for short commands and one for
 * the long data reports. A read sends a command, waits and fetches the answer from the data handle
 * (Query); most writes pack their payload into one data report and pass it to SendBlock. FindDev
 * has to open both handles first. The mutex guards only the two pointers: each transfer works on
 * its own shared copy, so ClearHandle can run meanwhile without destroying a handle in use.
 */
#include "device/keyboard/DrvNol.h"

#include <algorithm>
#include <cstdio>

#include "core/GlobalVar.h"
#include "core/Log.h"
#include "device/keyboard/KbDeviceText.h"

using namespace nol;

namespace {

constexpr uint16_t kVendorPage = 0xFF00;
constexpr uint16_t kVendorUsage = 1;

// Both interfaces are searched with the same page, usage and device text, so the feature report
// length is what tells them apart. The length is captured by value, which keeps the filter valid
// after this function returns.
HidFilter FeatureLength(int length) {
    return [length](int, int, int, int feature) { return feature == length; };
}

}  // namespace

// The payload offset counts from the byte after the report id, hence the extra 1. Bytes not set
// here stay zero, and a payload longer than kMaxPayload is cut without notice.
DataReport nol::BuildDataReport(uint8_t function, uint8_t address, uint8_t tableMark,
                                std::span<const uint8_t> payload) {
    DataReport r{};
    r[0] = kDataReportId;
    r[1] = function;
    r[2] = address;
    r[4] = tableMark;
    std::copy_n(payload.begin(), std::min(payload.size(), kMaxPayload), r.begin() + 1 + kPayloadAt);
    return r;
}

CDrvNol::CDrvNol(std::shared_ptr<HidPort> port, Clock& clock) : CHidDrv(std::move(port), clock) {}

CDrvNol::~CDrvNol() {
    ClearHandle();
}

int CDrvNol::FindDev() {
    ClearHandle();
    if (!m_port) return 0;
    const std::string text = KeyboardDeviceText();
    DebugLog("FindDev: looking for %s", text.c_str());
    auto device =
        m_port->OpenHidDevice(kVendorPage, kVendorUsage, text, FeatureLength(kDataFeatureLength),
                              gDebugLevel, kHidAccessDefault, kHidFlagOverlapped);
    auto cmd =
        m_port->OpenHidDevice(kVendorPage, kVendorUsage, text, FeatureLength(kCmdFeatureLength), 0,
                              kHidAccessDefault, kHidFlagOverlapped);
    DebugLog("m_hDevice=0x%x, m_hCmd=0x%x", HandleLogId(device), HandleLogId(cmd));
    // Both handles or none: CommandHandle looks at the data handle alone, so a half-open pair
    // could pass for an open keyboard.
    if (!device || !cmd) {
        ClearHandle();
        return 0;
    }
    // Taken only for the exchange, after the slow opening. ClearHandle locks the same mutex itself
    // and so is called before this point.
    std::lock_guard lock(m_mutex);
    m_hDevice = std::move(device);
    m_hCmd = std::move(cmd);
    return 1;
}

// Opens the data interface just for the result value. The returned handle is dropped at once, and
// the stored handles stay as they are.
uint32_t CDrvNol::Probe() {
    if (!m_port) return 0;
    uint32_t result = 0;
    m_port->OpenHidDevice(kVendorPage, kVendorUsage, KeyboardDeviceText(),
                          FeatureLength(kDataFeatureLength), gDebugLevel, kHidAccessDefault,
                          kHidFlagOverlapped, &result);
    return result;
}

std::shared_ptr<HidHandle> CDrvNol::CommandHandle() const {
    // Despite the name this is the data handle, not m_hCmd. Callers use it to see whether the
    // keyboard is open.
    return DataHandle();
}

std::shared_ptr<HidHandle> CDrvNol::DataHandle() const {
    std::lock_guard lock(m_mutex);
    return m_hDevice;
}

std::shared_ptr<HidHandle> CDrvNol::CmdHandle() const {
    std::lock_guard lock(m_mutex);
    return m_hCmd;
}

void CDrvNol::ClearHandle() {
    DebugLog("CDrvNol::ClearHandle");
    std::lock_guard lock(m_mutex);
    m_hDevice.reset();
    m_hCmd.reset();
}

int CDrvNol::Retry(const std::function<bool(HidHandle&)>& attempt,
                   const std::shared_ptr<HidHandle>& handle) {
    // The callers' temporary shared pointer lives until this call returns, so the raw pointer
    // stays valid through all attempts.
    return RetryTransfer(handle.get(), attempt, &m_nLastError) ? 1 : 0;
}

int CDrvNol::SendCommand(uint8_t command, uint8_t sub) {
    const std::array<uint8_t, kCmdReportSize> report{kCmdReportId, command, sub, 0, 0, 0, 0};
    return Retry([&](HidHandle& h) { return h.SetFeature(report); }, CmdHandle());
}

int CDrvNol::SendBlock(const DataReport& report) {
    return Retry([&](HidHandle& h) { return h.SetFeature(report); }, DataHandle());
}

int CDrvNol::Query(uint8_t command, uint8_t sub, DataReport& out) {
    if (!SendCommand(command, sub)) return 0;
    // Gives the keyboard time to prepare the answer before it is fetched from the other handle.
    m_clock.SleepMs(kReplyDelayMs);
    return Retry(
        [&](HidHandle& h) {
            // Repeated for each attempt, so nothing from a failed read remains. The first byte
            // must name the report to be fetched.
            out.fill(0);
            out[0] = kDataReportId;
            return h.GetFeature(out);
        },
        DataHandle());
}

int CDrvNol::SetPassword(std::span<const uint8_t, 4> code) {
    // Sent on the command handle with a report size of its own, so it cannot go through
    // SendCommand.
    const std::array<uint8_t, kPasswordReportSize> report{
        kCmdReportId, kSetPassword, code[0], code[1], code[2], code[3], 0, 0, 0};
    return Retry([&](HidHandle& h) { return h.SetFeature(report); }, CmdHandle());
}

int CDrvNol::GetProfile(KbConfigBlock& out) {
    DataReport report{};
    if (!Query(kGetProfile, 0, report)) return 0;
    // The answer must repeat the function number; otherwise it belongs to something else. The last
    // error is set to 0 because the transfer itself worked.
    if (report[1] != kGetProfile) {
        DebugLog("GetProfile: answer 0x%x", report[1]);
        m_nLastError = 0;
        return 0;
    }
    std::copy_n(report.begin() + 1 + kPayloadAt, out.size(), out.begin());
    return 1;
}

int CDrvNol::SetProfile(std::span<const uint8_t, kKbConfigBlockSize> block) {
    return SendBlock(BuildDataReport(kSetProfile, 0, 0, block));
}

int CDrvNol::GetKeyMatrix(std::array<uint8_t, kKbMatrixBytes>& out) {
    DataReport report{};
    // On failure out is left untouched.
    if (!Query(kGetKeyMatrix, kMatrixAddress, report)) return 0;
    std::copy_n(report.begin() + 1 + kPayloadAt, out.size(), out.begin());
    return 1;
}

int CDrvNol::SetKeyMatrix(std::span<const uint8_t, kKbMatrixBytes> matrix) {
    return SendBlock(BuildDataReport(kSetKeyMatrix, kMatrixAddress, kTableMark, matrix));
}

int CDrvNol::SetColourTable(std::span<const uint8_t> table) {
    // Refused here because BuildDataReport would silently cut the table.
    if (table.size() > kMaxColourTable) {
        DebugLog("SetColourTable: %d bytes too many", int(table.size()));
        m_nLastError = 0;
        return 0;
    }
    std::array<uint8_t, kMaxPayload> payload{};
    // The colours follow kColourTableGap zero bytes, and the length sent below counts that gap
    // too.
    std::copy(table.begin(), table.end(), payload.begin() + kColourTableGap);
    return SendBlock(BuildDataReport(kSetColourTable, kColourTableAddress, kTableMark,
                                     std::span(payload).first(kColourTableGap + table.size())));
}

int CDrvNol::SetLedMatrix(uint8_t address, std::span<const uint8_t, kKbLedTransferBytes> leds) {
    return SendBlock(BuildDataReport(kSetLedMatrix, address, kTableMark, leds));
}

// The fixed span size means the images fill the whole payload, so nothing is cut; shorter data has
// to be padded by the caller.
int CDrvNol::SetMacroData(uint8_t address, std::span<const uint8_t, kMaxPayload> images) {
    return SendBlock(BuildDataReport(kSetMacroData, address, kTableMark, images));
}
