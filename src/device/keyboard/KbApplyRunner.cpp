/*
 * Builds the functions that the apply workers call for the keyboard and the pad. Both go through
 * RunOnSnapshot, which checks the device, takes the snapshot, calls the family's own apply through
 * a small lambda and turns its result into an ApplyOutcome.
 */
#include "device/keyboard/KbApplyRunner.h"

#include "core/GlobalVar.h"
#include "core/Log.h"
#include "device/keyboard/DevNol.h"
#include "device/mouse/MouseApply.h"
#include "device/pad/DevPad.h"

namespace {

// Shared by both families: the device check, the snapshot and the outcome.
template <class Run>
ApplyOutcome RunOnSnapshot(CHidDev& device, const ApplySource& source, uint32_t flags,
                           const ApplyProgress& progress, Run run) {
    // Holding the shared pointer keeps the handle alive until FailureOutcome has looked at it.
    const auto handle = device.Drv() ? device.Drv()->CommandHandle() : nullptr;
    const bool window = (flags & apply_flags::kWindow) != 0;
    DebugLog("Start Apply: hDevice=0x%x, nFlag=0x%x, hWnd=0x%x, bGoNoDev=%x", handle ? 1u : 0u,
             flags, window ? 1u : 0u, unsigned(gVar.nGoWithNoDev));
    // With nGoWithNoDev set, the run goes on with a null handle.
    if (!handle && gVar.nGoWithNoDev == 0) return ApplyOutcome::NoDevice;
    auto snapshot = TakeSnapshot(source);
    const ApplyProgress none;
    // The window flag only decides whether progress is passed on; it is masked out of the flags
    // the family sees.
    const int ok = run(snapshot.get(), flags & ~apply_flags::kWindow, window ? progress : none);
    return ok ? ApplyOutcome::Done : FailureOutcome(handle.get());
}

}  // namespace

ApplyWorker::Runner KeyboardApplyRunner(CDevNol& device, ApplySource source) {
    // The device is captured by reference and must outlive the runner; the source is moved in.
    return [&device, source = std::move(source)](uint32_t flags, const ApplyProgress& progress) {
        return RunOnSnapshot(device, source, flags, progress,
                             [&](ApplySnapshot* s, uint32_t f, const ApplyProgress& p) {
                                 // The macros come from the snapshot, not from the list given to
                                 // SetMacroList.
                                 return device.Apply(s ? &s->profile : nullptr,
                                                     s ? &s->macros : nullptr, p, f);
                             });
    };
}

ApplyWorker::Runner PadApplyRunner(CDevPad& device, ApplySource source) {
    return [&device, source = std::move(source)](uint32_t flags, const ApplyProgress& progress) {
        return RunOnSnapshot(device, source, flags, progress,
                             [&](ApplySnapshot* s, uint32_t f, const ApplyProgress& p) {
                                 return device.ApplySetting(s ? &s->profile : nullptr, p, f);
                             });
    };
}
