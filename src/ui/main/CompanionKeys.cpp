// The main window and the companion keyboard: up to three of its keys are given key-switch
// codes while the program runs; the key-switch monitor turns their presses into key set changes
// of the mouse (mode 1), each followed by a quick Apply of the mouse. At exit the keys get their
// plain codes back.
#include <QMetaObject>

#include "core/GlobalVar.h"
#include "core/Log.h"
#include "device/keyboard/Companion.h"
#include "device/keyboard/KbMonitor.h"
#include "ui/main/VorlynDlg.h"

// Start-up with key-switch keys: the companion keyboard, its keys and the monitor thread.
void CVorlynDlg::StartCompanion() {
    if (!m_pCompanion || gVar.ms.aKeySwVk[0] == 0) return;
    m_pCompanion->OpenCompanionKeyboard();
    m_pKbMonitor = std::make_unique<CKbMonitor>(m_services.port);
    OpenKeySwitchMonitor();
    // The monitor thread only hands the index over; the profile changes on this thread.
    m_pKbMonitor->Start([this](int index) {
        QMetaObject::invokeMethod(
            this, [this, index] { OnKeySwitch(index); }, Qt::QueuedConnection);
    });
}

// A keyboard arrived: the companion is opened again (when it was closed) and, once its
// key-switch interface is back, its keys are programmed again. True when the companion is open.
bool CVorlynDlg::ReopenCompanion() {
    if (!m_pCompanion || gVar.ms.aKeySwVk[0] == 0) return false;
    if (m_pCompanion->OpenCompanionKeyboard() != 1) return false;
    OpenKeySwitchMonitor();
    return true;
}

void CVorlynDlg::OpenKeySwitchMonitor() {
    if (!m_pKbMonitor || m_pKbMonitor->IsOpen() || !m_pKbMonitor->Open()) return;
    m_pCompanion->RefreshCompanionMatrix(1, m_store.Current() != nullptr);
}

void CVorlynDlg::OnKeySwitch(int keySet) {
    ProfileRecord* profile = m_store.Current();
    if (!profile || m_bClosing) return;
    uint32_t quickFlags = 0;
    bool changed = false;
    {
        std::lock_guard lock(m_profileLock);
        changed = ApplyKeySwitch(profile, keySet, [&](uint32_t flags) { quickFlags = flags; });
    }
    if (!changed) return;
    if (quickFlags != 0) m_workers.RequestQuickApply(quickFlags);
    SwitchKeyMode(keySet);
}

void CVorlynDlg::OnMonitorNotify(uint32_t value) {
    DebugLog("OnMonitorNotify  nMajor=%x, nMinor=%x", value & 0xFFu, (value >> 8) & 0xFFu);
}
