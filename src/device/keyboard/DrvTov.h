#pragma once
// CDrvTov: the transport of keyboard family B, used only as the companion keyboard. One
// vendor interface carries the key matrix: feature report id 9, 505 bytes ([9] and 126 codes of
// four bytes, kept as they are sent). Transfers are tried three times with 200 ms pauses.

#include <array>
#include <functional>
#include <mutex>

#include "device/HidDrv.h"

namespace tov {
constexpr uint8_t kMatrixReportId = 9;
constexpr size_t kMatrixReportSize = 505;
constexpr size_t kMatrixBytes = 504;
constexpr size_t kMatrixCodes = 126;
}  // namespace tov

using TovMatrix = std::array<uint8_t, tov::kMatrixBytes>;

class CDrvTov : public CHidDrv {
public:
    explicit CDrvTov(std::shared_ptr<HidPort> port, Clock& clock = SystemClock());
    ~CDrvTov() override;

    int FindDev() override;
    uint32_t Probe() override;
    std::shared_ptr<HidHandle> CommandHandle() const override;
    void ClearHandle() override;

    int GetMatrix(TovMatrix& out);
    int SetMatrix(const TovMatrix& matrix);

private:
    int Retry(const std::function<bool(HidHandle&)>& attempt);

    mutable std::mutex m_mutex;  // guards the handles
    // Only the matrix interface is ever opened; the other three stay closed.
    std::shared_ptr<HidHandle> m_hMatrix;
    std::shared_ptr<HidHandle> m_hLed;
    std::shared_ptr<HidHandle> m_hColor;
    std::shared_ptr<HidHandle> m_hMacro;
};
