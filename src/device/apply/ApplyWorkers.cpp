/*
 * Turns the requests of the pages into flags for the right family's worker, and supplies the
 * function that the mouse worker runs. That function copies the profile and macro lists under the
 * editing lock and then works from the copy, so editing is not blocked during the transfers. The
 * kWindow flag decides whether progress is reported and is removed before the mouse sequence gets
 * its flags.
 */
#include "device/apply/ApplyWorkers.h"

#include "core/GlobalVar.h"
#include "core/Log.h"
#include "device/HidDev.h"
#include "device/mouse/DrvDace.h"

namespace {
// Appends to `to`, so the result equals the source only when `to` starts empty; a null source adds
// nothing.
void CopyList(const MacroList* from, MacroList& to) {
    if (!from) return;
    for (size_t i = 0; i < from->Count(); ++i) to.Add(*from->At(i));
}
const char* FamilyName(DeviceFamily family) {
    switch (family) {
        case DeviceFamily::Mouse:
            return "mouse";
        case DeviceFamily::Keyboard:
            return "keyboard";
        case DeviceFamily::Pad:
            return "pad";
    }
    return "";
}
}  // namespace

std::unique_ptr<ApplySnapshot> TakeSnapshot(const ApplySource& source) {
    std::unique_lock<std::mutex> lock;
    // Locked before currentProfile is asked, so that the record cannot change between the lookup
    // and the end of the copy. Without a mutex the copy is unguarded, and the caller must keep
    // edits away.
    if (source.lock) lock = std::unique_lock(*source.lock);
    const ProfileRecord* current = source.currentProfile ? source.currentProfile() : nullptr;
    if (!current) return nullptr;
    auto snapshot = std::make_unique<ApplySnapshot>();
    snapshot->profile = *current;
    CopyList(source.macros, snapshot->macros);
    CopyList(source.bullets, snapshot->bullets);
    return snapshot;
}

// The returned function holds a reference to the device and the raw pointers in `source` and
// `pointer`, so what they refer to must outlive the worker.
ApplyWorker::Runner MouseApplyRunner(CHidDev& device, ApplySource source,
                                     SystemPointerSettings* pointer) {
    return [&device, source = std::move(source), pointer](uint32_t flags,
                                                          const ApplyProgress& progress) {
        auto* drv = dynamic_cast<CDrvDace*>(device.Drv());
        // Held until the run ends, so that FailureOutcome can still read its last error.
        const auto handle = drv ? drv->CommandHandle() : nullptr;
        const bool window = (flags & apply_flags::kWindow) != 0;
        DebugLog("Start Apply: hDevice=0x%x, nFlag=0x%x, hWnd=0x%x, bGoNoDev=%x", handle ? 1u : 0u,
                 flags, window ? 1u : 0u, unsigned(gVar.nGoWithNoDev));
        // With nGoWithNoDev set the run goes on with a null handle; a failure then counts as
        // Failed, not Disconnected.
        if (!handle && gVar.nGoWithNoDev == 0) return ApplyOutcome::NoDevice;
        auto snapshot = TakeSnapshot(source);
        MouseApplyRequest request;
        request.profile = snapshot ? &snapshot->profile : nullptr;
        request.macros = snapshot ? &snapshot->macros : nullptr;
        request.bullets = snapshot ? &snapshot->bullets : nullptr;
        request.flags = flags & ~apply_flags::kWindow;
        if (window) request.progress = progress;
        request.resetFlag = &device.m_nReset;
        std::optional<DrvDaceLink> link;
        if (drv) link.emplace(*drv);
        Clock& clock = drv ? drv->GetClock() : SystemClock();
        const int ok = ApplyMouseSetting(link ? &*link : nullptr, clock, request,
                                         CurrentMouseApplyEnv(pointer));
        return ok ? ApplyOutcome::Done : FailureOutcome(handle.get());
    };
}

ApplyWorker& ApplyWorkers::StartApplyWorker(DeviceFamily family, ApplyWorker::Runner runner,
                                            ApplyObserver* observer) {
    auto& slot = m_workers[size_t(family)];
    // A second call for a family replaces its worker: the old thread ends before the new one
    // starts, and references to the old worker become invalid.
    if (slot) slot->Stop();
    slot = std::make_unique<ApplyWorker>(FamilyName(family), std::move(runner), observer);
    slot->Start();
    return *slot;
}

bool ApplyWorkers::RequestApply(DeviceFamily family) {
    ApplyWorker* worker = Worker(family);
    if (!worker) return false;
    switch (family) {
        case DeviceFamily::Mouse:
            worker->Request(kMouseFull);
            return true;
        case DeviceFamily::Keyboard:
            worker->Request(kOtherFull);
            return true;
        case DeviceFamily::Pad:
            // Only a running Apply refuses the request: while a job runs or an earlier request
            // waits, this one is accepted and merged.
            return worker->RequestUnlessBusy(kOtherFull);
    }
    return false;
}

bool ApplyWorkers::RequestQuickApply(uint32_t flags) {
    ApplyWorker* worker = Worker(DeviceFamily::Mouse);
    if (!worker) return false;
    // This does not take the window away from a full Apply that already waits: the flags are ORed,
    // so a quick 0x1 joined to 0x806F still runs as 0x806F.
    worker->Request(flags & ~apply_flags::kWindow);
    return true;
}

bool ApplyWorkers::RequestQuickApplyKeyboard(uint32_t flags) {
    ApplyWorker* worker = Worker(DeviceFamily::Keyboard);
    if (!worker) return false;
    worker->Request(flags & ~apply_flags::kWindow);
    return true;
}

bool ApplyWorkers::RequestQuickApplyPad(uint32_t flags) {
    ApplyWorker* worker = Worker(DeviceFamily::Pad);
    if (!worker) return false;
    worker->Request(flags & ~apply_flags::kWindow);
    return true;
}

void ApplyWorkers::StopAll() {
    for (auto& worker : m_workers)
        if (worker) worker->Stop();
}
