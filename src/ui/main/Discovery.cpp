// Discovery of the devices without blocking the window. The device-side half (FindDev's
// transfers with their reply pauses and tries) runs on the family's apply worker, so that it
// never meets an Apply of the same family; its findings come back as a queued call and the
// window takes them over on its own thread (current sensor, mode, levels, status, buttons) and
// shows the messages they carry. A removal or the window closing calls a running discovery off:
// its transfers stop at once and its outcome is dropped.
#include <QMetaObject>
#include <QTimer>

#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "device/HidDev.h"
#include "device/hid/HidAccess.h"
#include "text/Catalogue.h"
#include "ui/main/MainDialogs.h"
#include "ui/main/UiTrace.h"
#include "ui/main/VorlynDlg.h"
#include "ui/pages/MsSettingDlg.h"

namespace {

constexpr int kMouseBit = 1, kKeyboardBit = 2, kPadBit = 4;

int BitOf(int device) {
    return device == CVorlynDlg::kDevMouse      ? kMouseBit
           : device == CVorlynDlg::kDevKeyboard ? kKeyboardBit
                                                : kPadBit;
}

DeviceFamily FamilyOf(int device) {
    return device == CVorlynDlg::kDevKeyboard ? DeviceFamily::Keyboard
           : device == CVorlynDlg::kDevPad    ? DeviceFamily::Pad
                                              : DeviceFamily::Mouse;
}

const char* NameOf(int device) {
    return device == CVorlynDlg::kDevMouse      ? "mouse"
           : device == CVorlynDlg::kDevKeyboard ? "keyboard"
                                                : "pad";
}

}  // namespace

CHidDev* CVorlynDlg::DeviceOf(int device) const {
    switch (device) {
        case kDevMouse:
            return m_pDevMs.get();
        case kDevKeyboard:
            return m_pDevKb.get();
        case kDevPad:
            return m_pDevPad.get();
        default:
            return nullptr;
    }
}

bool CVorlynDlg::Discovering(int device) const {
    if (device == kDevNone) {
        for (const DiscoveryState& state : m_discovery)
            if (state.running > 0) return true;
        return false;
    }
    return device >= kDevMouse && device <= kDevPad && m_discovery[size_t(device - 1)].running > 0;
}

int CVorlynDlg::DiscoveryGeneration(int device) const {
    return m_discovery[size_t(device - 1)].generation;
}

void CVorlynDlg::StartDiscovery(int device, DiscoveryDone done) {
    CHidDev* dev = DeviceOf(device);
    if (!dev || !dev->Drv()) return;
    DiscoveryState& state = m_discovery[size_t(device - 1)];
    ApplyWorker* worker = m_workers.Worker(FamilyOf(device));
    if (!worker) {
        // A family without a worker has no device thread: it is discovered here.
        const int result = dev->Drv()->FindDev();
        if (done) done(result);
        return;
    }
    ++state.running;
    state.cancel = std::make_shared<std::atomic<bool>>(false);
    if (device == kDevMouse) SetDevStatusSearching();
    UiTrace("discovering %s", NameOf(device));
    CHidDrv* drv = dev->Drv();
    // The worker ends before the window is destroyed (Teardown), so `this` outlives the job.
    worker->Post([this, drv, device, generation = state.generation, cancel = state.cancel,
                  done = std::move(done)] {
        std::shared_ptr<DiscoveryFindings> found;
        {
            TransferCancelScope scope(*cancel);
            found = drv->Discover();
        }
        // Called off while it ran: whatever it opened is closed again before the next job.
        if (*cancel) drv->ClearHandle();
        // A mouse that did not open may be there without the user's permission (no udev rule)
        // or held by another program.
        if (device == kDevMouse && found && found->result != 1 && !*cancel)
            NoteMouseAccessProblem(*found);
        QMetaObject::invokeMethod(
            this,
            [this, device, generation, found, done] {
                OnDiscovered(device, generation, found, done);
            },
            Qt::QueuedConnection);
    });
}

void CVorlynDlg::OnDiscovered(int device, int generation,
                              const std::shared_ptr<DiscoveryFindings>& found,
                              const DiscoveryDone& done) {
    DiscoveryState& state = m_discovery[size_t(device - 1)];
    --state.running;
    if (device == kDevMouse && generation == state.generation) {
        m_bMouseAccessDenied = found && !found->accessProblem.empty();
        m_bMouseHeld = m_bMouseAccessDenied && found->accessHeld;
    }
    CHidDev* dev = DeviceOf(device);
    int result = kDiscoveryCalledOff;
    if (!m_bClosing && generation == state.generation && dev && dev->Drv())
        result =
            dev->Drv()->Adopt(*found, [this](const DeviceMessage& m) { ShowDeviceMessage(m); });
    UiTrace("discovered %s %d", NameOf(device), result);
    if (done) done(result);
    emit discovered(device, result);
    // After the state line says so: the message waits for the user.
    if (result == 0 && found) ReportAccessProblem(found->accessProblem);
    if (m_bApplyAfterDiscovery && !m_bClosing && !Discovering()) {
        m_bApplyAfterDiscovery = false;
        QTimer::singleShot(0, this, &CVorlynDlg::OnApply);
    }
}

void CVorlynDlg::NoteMouseAccessProblem(DiscoveryFindings& found) const {
    if (!m_services.port) return;
    const HidAccessCheck check = CheckVendorAccess(*m_services.port, gVar.ms.nVID);
    found.accessProblem = AccessProblemText(check, gVar.ms.nVID, UdevRulePlacesFor(gExeDir));
    found.accessHeld = check.state == HidAccessCheck::State::Busy;
}

void CVorlynDlg::ReportAccessProblem(const std::string& problem) {
    // Said once per run and node: a mouse plugged in again brings no second message.
    if (problem.empty() || problem == m_accessProblemShown) return;
    m_accessProblemShown = problem;
    DebugLog("%s", problem.c_str());
    UiTrace("access problem");
    m_dialogs.ShowMessage(this, problem);
}

void CVorlynDlg::CancelDiscovery(int device) {
    DiscoveryState& state = m_discovery[size_t(device - 1)];
    ++state.generation;
    m_nOpenTries &= ~BitOf(device);
    if (state.cancel) *state.cancel = true;
}

void CVorlynDlg::ShowDeviceMessage(const DeviceMessage& message) {
    if (message.kind == DeviceMessage::Kind::Program)
        m_dialogs.ShowMessage(this, message.text);
    else
        m_dialogs.MessageBox(this, message.text, "Warning");
}

// ---------------------------------------------------------------------------------------------
// Start

void CVorlynDlg::DiscoverAtStart() {
    // The pages were built for the configured sensor; a mouse may bring its own ("AutoSw").
    const uint32_t builtFor = gVar.sensor.nSensor;
    for (int device : {kDevMouse, kDevKeyboard, kDevPad}) {
        if (!DeviceOf(device)) continue;
        ++m_nStartPending;
        StartDiscovery(device, [this, device, builtFor](int result) {
            if (result == 1) m_nStartOpened |= BitOf(device);
            if (device == kDevMouse && result != kDiscoveryCalledOff) {
                if (result == 1) {
                    FollowSensor(builtFor);
                    SyncMode();
                }
                SetDevStatus(result == 1);
            }
            if (--m_nStartPending == 0) StartDiscovered(m_nStartOpened);
        });
    }
    if (m_nStartPending == 0) StartDiscovered(0);
}

void CVorlynDlg::FollowSensor(uint32_t builtFor) {
    if (!m_pMsDlg || gVar.ms.nAutoSw == 0 || builtFor == gVar.sensor.nSensor) return;
    DebugLog("Init UI Layout for 0x%x", unsigned(gVar.sensor.nSensor));
    m_pMsDlg->RebuildKeyList();
    m_pMsDlg->SetupForSensor();
    RefreshPages();
}

// Every family has answered: what the start decided from the devices that opened.
void CVorlynDlg::StartDiscovered(int opened) {
    if (m_bClosing) return;
    if (opened == 0 && gVar.nSuwnd == 0) {
        m_dialogs.ShowMessage(this, Text("tc_msg13"));
        m_bClosing = true;
        hide();
        done(0);
        return;
    }
    if (!(opened & kMouseBit) && CurrentDevice() == kDevMouse) {
        if (opened & kKeyboardBit)
            SelectDevice(kDevKeyboard);
        else if (opened & kPadBit)
            SelectDevice(kDevPad);
    }
    ArrangeDeviceButtons();
}
