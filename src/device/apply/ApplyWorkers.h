#pragma once
// The apply workers of the device families and the requests the pages and the main window
// make: a full Apply (mouse 0x806F, keyboard and pad 0x8007; the pad's is dropped while its
// worker is busy) and the quick applies of single settings (flags without 0x8000).
#include <array>
#include <memory>
#include <mutex>
#include <optional>

#include "device/apply/ApplyWorker.h"
#include "profile/MacroStore.h"
#include "profile/ProfileRecord.h"
#include "profile/ProfileStore.h"

class CHidDev;
class SystemPointerSettings;

// DeviceFamily (mouse, keyboard, pad) comes from the profile store.

// Where an Apply reads its data. The editing code holds `lock` while it changes the current
// profile or the macro lists; the worker holds it only while it copies them.
struct ApplySource {
    std::mutex* lock = nullptr;
    std::function<const ProfileRecord*()> currentProfile;
    const MacroList* macros = nullptr;
    const MacroList* bullets = nullptr;
};

struct ApplySnapshot {
    ProfileRecord profile;
    MacroList macros;
    MacroList bullets;
};
// A copy of the current profile and the macro lists; none without a current profile.
std::unique_ptr<ApplySnapshot> TakeSnapshot(const ApplySource& source);

// The mouse family's Apply: refuses to run without an open device unless GoWithNoDev is set,
// then runs the mouse sequence on a snapshot.
ApplyWorker::Runner MouseApplyRunner(CHidDev& device, ApplySource source,
                                     SystemPointerSettings* pointer);

class ApplyWorkers {
public:
    static constexpr uint32_t kMouseFull = 0x806F;
    static constexpr uint32_t kOtherFull = 0x8007;

    ~ApplyWorkers() { StopAll(); }

    // Starts the family's worker (once per family).
    ApplyWorker& StartApplyWorker(DeviceFamily family, ApplyWorker::Runner runner,
                                  ApplyObserver* observer = nullptr);
    // Null when the family has no worker.
    ApplyWorker* Worker(DeviceFamily family) const { return m_workers[size_t(family)].get(); }

    // False when the family has no worker or the request was dropped.
    bool RequestApply(DeviceFamily family);
    bool RequestQuickApply(uint32_t flags);
    bool RequestQuickApplyKeyboard(uint32_t flags);
    // The pad page's edits: unlike the full Apply of the pad, a request made while the worker
    // is busy is kept and run once afterwards with the page's last state.
    bool RequestQuickApplyPad(uint32_t flags);

    // Stops every worker and waits for each to end.
    void StopAll();

private:
    std::array<std::unique_ptr<ApplyWorker>, 3> m_workers;
};
