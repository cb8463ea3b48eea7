/*
 * Opens the companion keyboard on demand and passes matrix updates on to it. The family number
 * selects a matching device and driver, which m_dev then owns together. Opening has to succeed
 * before a refresh does anything, and an empty first key-switch slot turns both off.
 */
#include "device/keyboard/Companion.h"

#include "config/MouseDesc.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "device/keyboard/DevNol.h"
#include "device/keyboard/DevTov.h"

namespace {

std::unique_ptr<CHidDev> MakePair(int32_t chip, std::shared_ptr<HidPort> port, Clock& clock) {
    std::unique_ptr<CHidDev> dev;
    if (chip == kKbChipFamilyA) {
        dev = std::make_unique<CDevNol>();
        dev->SetDrv(std::make_unique<CDrvNol>(std::move(port), clock));
    } else if (chip == kKbChipFamilyB) {
        dev = std::make_unique<CDevTov>();
        dev->SetDrv(std::make_unique<CDrvTov>(std::move(port), clock));
    }
    return dev;
}

}  // namespace

CCompanionKeyboard::CCompanionKeyboard(std::shared_ptr<HidPort> port, Clock& clock)
    : m_port(std::move(port)), m_clock(clock) {}

bool CCompanionKeyboard::IsOpen() const {
    return m_dev && m_dev->Drv() && m_dev->Drv()->CommandHandle() != nullptr;
}

int CCompanionKeyboard::OpenCompanionKeyboard() {
    if (gVar.ms.aKeySwVk[0] == 0) return 0;
    if (IsOpen()) return 1;
    // Replaces a pair left over from a failed search, so each call starts afresh. The port is
    // passed as a copy of the shared pointer and stays available for the next attempt.
    m_dev = MakePair(gVar.ms.nKbIC, m_port, m_clock);
    if (!m_dev) {
        DebugLog("OpenCompanionKeyboard: unknown KbIC 0x%x", unsigned(gVar.ms.nKbIC));
        return 0;
    }
    if (!m_dev->Drv()->Start(nullptr)) return 0;
    return m_dev->Drv()->FindDev();
}

int CCompanionKeyboard::RefreshCompanionMatrix(int flag, bool hasCurrentProfile) {
    if (!m_dev || gVar.ms.aKeySwVk[0] == 0 || !hasCurrentProfile || !IsOpen()) return 0;
    if (m_dev->UpdateMatrix(flag)) return 1;
    m_clock.SleepMs(kRetryPauseMs);
    return m_dev->UpdateMatrix(flag);
}
