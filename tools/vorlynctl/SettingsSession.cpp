/*
 * Carries one setting change from the command line to the profile store and on to the mouse. Open
 * must succeed first: it picks the profile and the 0-based mode that the other methods rely on.
 * SaveAndApply stores the profiles, releases the session's lock and then calls Apply, while
 * ApplyOnly goes straight to Apply without saving. Apply works on a copy of the profile, lets a
 * worker send it and translates the worker's outcome into a message and an exit code.
 */
#include "SettingsSession.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <mutex>

#include "ApplyTerminal.h"
#include "MouseDevice.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "device/apply/ApplyWorkers.h"

namespace {

// Keeps the outcome of a quick Apply; a quick Apply shows no progress.
class QuietProgress : public ApplyObserver {
public:
    void ApplyFinished(ApplyOutcome outcome) override { m_outcome = outcome; }
    ApplyOutcome Outcome() const { return m_outcome; }

private:
    // Starts as Failed, so a run that never reports an outcome counts as a failure.
    ApplyOutcome m_outcome = ApplyOutcome::Failed;
};

}  // namespace

// The options are bound to the fields of t by reference, so t must still exist when the line is
// parsed.
void AddTargetOptions(CLI::App& cmd, SettingsTarget& t) {
    cmd.add_option("--profile", t.profile, "the profile to change (default: the current one)")
        ->type_name("NAME");
    cmd.add_option("--mode", t.mode,
                   "the on-board mode to change, 1 to 3 (default: the "
                   "profile's current mode)")
        ->type_name("N")
        ->check(CLI::Range(1, 3));
    cmd.add_flag("--no-apply", t.noApply, "save to the profile only; do not write to the mouse");
    cmd.add_flag("--log", t.log, "the program's log lines on standard error");
    cmd.add_flag("--json", t.json, "print JSON");
}

int RefuseValue(const std::string& text) {
    PrintError(text);
    return exit_code::kUsage;
}

bool SettingsSession::Open(const CommandLine& cl, const SettingsTarget& target) {
    // Only the address is kept, so cl must outlive the session's last Apply.
    m_cl = &cl;
    m_target = target;
    RouteApplyLog(target.log);
    SessionOptions options;
    options.access = FolderAccess::Settings;
    if (!m_session.Open(cl, options)) {
        m_failure = m_session.Failure();
        return false;
    }
    if (!gVar.nMsFw) {
        PrintError("no mouse configured (MsFw is 0 in cfg.ini)");
        m_failure = exit_code::kNoDevice;
        return false;
    }
    m_profile = target.profile.empty() ? m_session.store.Current()
                                       : m_session.store.FindByName(target.profile);
    if (!m_profile) {
        PrintError(target.profile.empty() ? std::string("there is no current profile")
                                          : "no profile is named \"" + target.profile + "\"");
        // m_failure keeps its initial kFailed here, so an unknown profile name gives exit code 1,
        // not 2.
        return false;
    }
    if (target.mode) {
        // The parser's 1 to 3 is only the outer limit; the mouse may have fewer modes. With two
        // modes, --mode 3 is refused here, while --mode 2 becomes index 1.
        const int modes = ApplyModeCount(CurrentMouseApplyEnv(nullptr));
        if (*target.mode > modes) {
            m_failure = RefuseValue("--mode " + std::to_string(*target.mode) +
                                    ": the mouse has on-board modes 1 to " + std::to_string(modes));
            return false;
        }
        m_mode = size_t(*target.mode - 1);
    } else {
        m_mode = m_profile->Ms().ModeIndex();
    }
    return true;
}

std::string SettingsSession::Where() const {
    return m_profile->Name() + ", mode " + std::to_string(m_mode + 1);
}

int SettingsSession::SaveAndApply(uint32_t flags) {
    // A setting leaves the current profile as it is: curid.dct is written only when it is not
    // there yet (profiles made in memory for a fresh user folder). Each file written waits for
    // the disk.
    if (!m_session.MayChange()) return exit_code::kFailed;
    const bool saved = FileExists(CProList::CurIdFilePath()) ? m_session.store.SaveProfiles()
                                                             : m_session.store.Save();
    // A failed save ends the command before the mouse is opened. The reverse does not hold: when
    // the Apply fails, the saved change stays in the store.
    if (!saved) {
        PrintError("the profiles could not be saved");
        return exit_code::kFailed;
    }
    m_session.Unlock();  // the Apply that follows only reads
    if (m_target.noApply) return exit_code::kDone;
    return Apply(flags, {});
}

int SettingsSession::ApplyOnly(uint32_t flags, const std::function<bool()>& prepare) {
    return Apply(flags, prepare);
}

int SettingsSession::Apply(uint32_t flags, const std::function<bool()>& prepare) {
    CDevDace dev;
    // With nGoWithNoDev set, the Apply goes on even though no mouse was found.
    if (!OpenMouse(*m_cl, dev) && !gVar.nGoWithNoDev) return ReportNoMouse(*m_cl, dev);
    // Runs after the mouse is opened and before the profile is copied, so that what it changes in
    // either one reaches the Apply.
    if (prepare && !prepare()) return exit_code::kUsage;
    // The Apply writes the mode it is given and then switches the mouse to it; a mode other
    // than the profile's own is written and the mouse switched back afterwards.
    ProfileRecord applied = *m_profile;
    const int storedMode = m_profile->Ms().nMode();
    // Only the copy gets the edited mode, so the profile in the store keeps its own current mode.
    applied.Ms().SetMode(int32_t(m_mode));
    std::mutex lock;
    ApplySource source{&lock, [&applied] { return &applied; },
                       &m_session.macros->List(MacroKind::Ordinary),
                       &m_session.macros->List(MacroKind::Recoil)};
    // The setting commands' Applies never carry the desktop's pointer settings (flag 8).
    SystemPointerSettings* pointer = (flags & apply_flags::kSystem) ? m_session.Pointer() : nullptr;
    QuietProgress progress;
    {
        // The workers live in an inner block, so they are gone before the copy, the lock and the
        // observer they point to. The outcome is a plain field and is read only after they were
        // stopped.
        ApplyWorkers workers;
        ApplyWorker& worker = workers.StartApplyWorker(
            DeviceFamily::Mouse, MouseApplyRunner(dev, source, pointer), &progress);
        worker.Request(flags);
        worker.WaitIdle();
        workers.StopAll();
    }
    switch (progress.Outcome()) {
        case ApplyOutcome::Done:
            break;
        case ApplyOutcome::NoDevice:
            return ReportNoMouse(*m_cl, dev);
        case ApplyOutcome::Disconnected:
            PrintError("the mouse was disconnected while it took the change (" + Where() + ")");
            return exit_code::kFailed;
        case ApplyOutcome::Failed:
            PrintError("the mouse did not take the change (" + Where() +
                       "); run with --log to see the transfers");
            return exit_code::kFailed;
    }
    // Example: --mode 3 on a profile whose mode is 0 writes index 2, and SetMode(0) then returns
    // the mouse to mode 1. A stored mode outside 0 to 2 is not sent, and the mouse stays in the
    // edited mode.
    if (int(m_mode) != storedMode && storedMode >= 0 && storedMode <= 2 &&
        !dev.Drv()->SetMode(storedMode)) {
        PrintError("the mouse did not switch back to mode " + std::to_string(storedMode + 1));
        return exit_code::kFailed;
    }
    return exit_code::kDone;
}
