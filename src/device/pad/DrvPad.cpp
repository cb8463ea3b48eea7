/*
 * Opens the pad's vendor interface and moves its general block in and out as one feature report.
 * Opening counts as successful only after a first read works and the access code fits; otherwise
 * the handle is dropped again. The handle is shared between threads under a mutex, and transfers
 * work on their own reference to it.
 */
#include "device/pad/DrvPad.h"

#include <algorithm>

#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"

namespace {

constexpr uint16_t kVendorPage = 0xFF00;
constexpr uint16_t kVendorUsage = 1;

}  // namespace

bool PadAccessCodeMismatch(const PadBlock& block) {
    const auto& psd = gVar.pad.aPsd;
    // A zero in either configured byte turns the check off: 5 and 0 accept any pad, while 5 and 7
    // accept only a block starting with 5, 7.
    if (psd[0] == 0 || psd[1] == 0) return false;
    return psd[0] != block[0] || psd[1] != block[1];
}

CDrvPad::CDrvPad(std::shared_ptr<HidPort> port, Clock& clock) : CHidDrv(std::move(port), clock) {}

CDrvPad::~CDrvPad() {
    ClearHandle();
}

int CDrvPad::FindDev() {
    return Adopt(*Discover());
}

std::unique_ptr<DiscoveryFindings> CDrvPad::Discover() {
    auto found = std::make_unique<DiscoveryFindings>();
    found->result = Open(found->messages);
    return found;
}

int CDrvPad::Open(std::vector<DeviceMessage>& messages) {
    ClearHandle();
    if (!m_port) return 0;
    const std::string text = HidDeviceText(gVar.pad.nVID, gVar.pad.nPID);
    DebugLog("CDrvPad  FindDev: looking for %s", text.c_str());
    auto general = m_port->OpenHidDevice(
        kVendorPage, kVendorUsage, text,
        [](int, int, int, int feature) { return feature == int(kPadReportSize); }, gDebugLevel,
        kHidAccessDefault, kHidFlagOverlapped);
    DebugLog("m_hGeneral=0x%x", HandleLogId(general));
    if (!general) {
        ClearHandle();
        return 0;
    }
    {
        // The lock must end before GetCommand below, which takes the same non-recursive mutex
        // through CommandHandle.
        std::lock_guard lock(m_mutex);
        m_hGeneral = std::move(general);
    }
    PadBlock block{};
    if (!GetCommand(block)) {
        DebugLog("FindDev: Get general data error, err=0x%x", m_nLastError);
        ClearHandle();
        return 0;
    }
    if (PadAccessCodeMismatch(block)) {
        // Neither code is shown or logged.
        DebugLog("FindDev: pad access code mismatch");
        messages.push_back(
            {DeviceMessage::Kind::Warning, "The access code of the mouse pad does not match."});
        ClearHandle();
        return 0;
    }
    return 1;
}

// Returns a counted reference, so a ClearHandle on another thread cannot destroy the handle in the
// middle of a transfer.
std::shared_ptr<HidHandle> CDrvPad::CommandHandle() const {
    std::lock_guard lock(m_mutex);
    return m_hGeneral;
}

void CDrvPad::ClearHandle() {
    DebugLog("CDrvPad::ClearHandle");
    std::lock_guard lock(m_mutex);
    m_hGeneral.reset();
}

int CDrvPad::SendCommand(std::span<const uint8_t, kPadBlockSize> block) {
    std::array<uint8_t, kPadReportSize> report{};
    report[0] = kPadReportId;
    std::copy(block.begin(), block.end(), report.begin() + 1);
    const auto ok = RetryTransfer(
        CommandHandle().get(), [&](HidHandle& h) { return h.SetFeature(report); }, &m_nLastError);
    if (!ok) DebugLog("SendCommand err=%d", m_nLastError);
    return ok ? 1 : 0;
}

int CDrvPad::GetCommand(PadBlock& out) {
    std::array<uint8_t, kPadReportSize> report{};
    const auto ok = RetryTransfer(
        CommandHandle().get(),
        [&](HidHandle& h) {
            // Each attempt starts from a clean buffer with the report id in front, so nothing from
            // a failed try remains.
            report.fill(0);
            report[0] = kPadReportId;
            return h.GetFeature(report);
        },
        &m_nLastError);
    if (!ok) {
        DebugLog("GetCommand err=%d", m_nLastError);
        return 0;
    }
    std::copy(report.begin() + 1, report.end(), out.begin());
    return 1;
}
