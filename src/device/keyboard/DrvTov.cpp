/*
 * Opens the one vendor interface that carries the key matrix and exchanges the matrix with it as a
 * 505-byte feature report. FindDev has to succeed before GetMatrix or SetMatrix can do anything
 * useful, because both reach the device through Retry, which takes the handle that FindDev stored.
 * The mutex guards the handle members only and is not held during a transfer.
 */
#include "device/keyboard/DrvTov.h"

#include <algorithm>
#include <cstdio>

#include "core/GlobalVar.h"
#include "core/Log.h"
#include "device/keyboard/KbDeviceText.h"

using namespace tov;

namespace {

constexpr uint16_t kVendorPage = 0xFF00;
constexpr uint16_t kVendorUsage = 1;

// Accepts an interface by its feature report length alone, 505 bytes; the other three values are
// ignored.
bool MatrixFilter(int, int, int, int feature) {
    return feature == int(kMatrixReportSize);
}

}  // namespace

CDrvTov::CDrvTov(std::shared_ptr<HidPort> port, Clock& clock) : CHidDrv(std::move(port), clock) {}

CDrvTov::~CDrvTov() {
    ClearHandle();
}

int CDrvTov::FindDev() {
    ClearHandle();
    if (!m_port) return 0;
    const std::string text = KeyboardDeviceText();
    DebugLog("FindDev: looking for %s", text.c_str());
    auto matrix = m_port->OpenHidDevice(kVendorPage, kVendorUsage, text, MatrixFilter, gDebugLevel,
                                        kHidAccessDefault, kHidFlagOverlapped);
    std::lock_guard lock(m_mutex);
    m_hMatrix = std::move(matrix);
    DebugLog("m_hMatrix=0x%x, m_hLed=0x%x, m_hColor=0x%x, m_hMacro=0x%x", HandleLogId(m_hMatrix),
             HandleLogId(m_hLed), HandleLogId(m_hColor), HandleLogId(m_hMacro));
    return m_hMatrix ? 1 : 0;
}

uint32_t CDrvTov::Probe() {
    // The result arrives through the last argument. The returned handle is dropped at once, so a
    // probe leaves the stored handles as they were.
    if (!m_port) return 0;
    uint32_t result = 0;
    m_port->OpenHidDevice(kVendorPage, kVendorUsage, KeyboardDeviceText(), MatrixFilter,
                          gDebugLevel, kHidAccessDefault, kHidFlagOverlapped, &result);
    return result;
}

std::shared_ptr<HidHandle> CDrvTov::CommandHandle() const {
    std::lock_guard lock(m_mutex);
    return m_hMatrix;
}

void CDrvTov::ClearHandle() {
    DebugLog("CDrvTov::ClearHandle");
    std::lock_guard lock(m_mutex);
    m_hMatrix.reset();
    m_hLed.reset();
    m_hColor.reset();
    m_hMacro.reset();
}

int CDrvTov::Retry(const std::function<bool(HidHandle&)>& attempt) {
    // The temporary shared pointer lives until RetryTransfer returns, so a ClearHandle on another
    // thread cannot destroy the handle in mid-transfer.
    return RetryTransfer(CommandHandle().get(), attempt) ? 1 : 0;
}

int CDrvTov::GetMatrix(TovMatrix& out) {
    std::array<uint8_t, kMatrixReportSize> report{};
    const int ok = Retry([&](HidHandle& h) {
        // Rebuilt for each attempt, since a failed read may have left the buffer changed and the
        // id must be in byte 0.
        report.fill(0);
        report[0] = kMatrixReportId;
        return h.GetFeature(report);
    });
    // Drops the id byte: 505 - 1 = 504. On failure out keeps its old content.
    if (ok) std::copy(report.begin() + 1, report.end(), out.begin());
    return ok;
}

int CDrvTov::SetMatrix(const TovMatrix& matrix) {
    std::array<uint8_t, kMatrixReportSize> report{};
    report[0] = kMatrixReportId;
    std::copy(matrix.begin(), matrix.end(), report.begin() + 1);
    return Retry([&](HidHandle& h) { return h.SetFeature(report); });
}
