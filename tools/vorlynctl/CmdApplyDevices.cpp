// vorlynctl apply --device keyboard [--profile NAME] [--flags HEX] [--reset] [--log]
// vorlynctl apply --device pad [--profile NAME] [--log]
// Writes the current (or the named) profile to the keyboard (KbFw 20) or the pad (PadFw 40)
// through the family's apply worker, as the Apply button does, and shows the progress.
// --flags replaces the keyboard's full Apply 07 (01 keys and macros, 02 configuration and
// effect colours, 04 key colour groups, 10 the edited group's pair); --reset sends the default
// configuration byte. Exit status: 0 written, 1 the Apply failed, 2 usage, 4 no device.

#include "CmdApplyDevices.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>

#include "ApplyTerminal.h"
#include "CmdProfileSession.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "device/apply/ApplyWorkers.h"
#include "device/keyboard/DevNol.h"
#include "device/keyboard/KbApplyRunner.h"
#include "device/mouse/MouseApply.h"
#include "device/pad/DevPad.h"

std::optional<uint32_t> ParseApplyFlags(const std::string& text) {
    try {
        size_t used = 0;
        const unsigned long v = std::stoul(text, &used, 16);
        if (used != text.size() || v == 0 || v > 0xFFFF) return std::nullopt;
        return uint32_t(v) | apply_flags::kWindow;
    } catch (...) {
        return std::nullopt;
    }
}

int ApplyKeyboardOrPad(const CommandLine& cl, const ApplyArgs& options) {
    const bool keyboard = options.device == "keyboard";
    uint32_t flags = ApplyWorkers::kOtherFull;
    if (!options.flags.empty()) {
        const auto parsed = ParseApplyFlags(options.flags);
        if (!parsed) {
            PrintError("--flags takes hexadecimal flags from 1 to FFFF");
            return exit_code::kUsage;
        }
        flags = *parsed;
    }
    if (!keyboard && (options.reset || flags != ApplyWorkers::kOtherFull)) {
        PrintError("the pad's Apply takes neither --flags nor --reset");
        return exit_code::kUsage;
    }
    RouteApplyLog(options.log);
    ProfileSession session;
    if (!session.Open(cl, {})) return exit_code::kUsage;
    if (keyboard ? gVar.nKbFw != 20 : gVar.nPadFw != kPadFamilyStd) {
        PrintError(keyboard ? "no keyboard configured (KbFw is not 20)"
                            : "no pad configured (PadFw is not 40)");
        return exit_code::kNoDevice;
    }
    const ProfileRecord* profile = session.store.Current();
    if (!options.profile.empty()) profile = session.store.FindByName(options.profile);
    if (!profile) {
        PrintError(options.profile.empty() ? "there is no current profile"
                                           : "no profile named " + options.profile);
        return exit_code::kFailed;
    }
    std::printf("profile: %s\n", profile->Name().c_str());

    std::mutex lock;
    ApplySource source{&lock, [profile] { return profile; },
                       &session.macros->List(MacroKind::Ordinary),
                       &session.macros->List(MacroKind::Recoil)};
    const auto port = HidPort::CreateDefault(cl.simulate);
    TerminalProgress progress;
    ApplyWorkers workers;
    if (keyboard) {
        CDevNol dev;
        dev.SetDrv(std::make_unique<CDrvNol>(port));
        dev.m_nFamily = gVar.nKbFw;
        if (dev.Drv()->FindDev() != 1 && !gVar.nGoWithNoDev) {
            PrintError("no keyboard found");
            return exit_code::kNoDevice;
        }
        dev.m_nReset = options.reset ? 1 : 0;
        workers
            .StartApplyWorker(DeviceFamily::Keyboard, KeyboardApplyRunner(dev, source), &progress)
            .Request(flags);
        workers.Worker(DeviceFamily::Keyboard)->WaitIdle();
        workers.StopAll();
        return ReportApplyOutcome(progress.Outcome());
    }
    CDevPad dev;
    dev.SetDrv(std::make_unique<CDrvPad>(port));
    dev.m_nFamily = gVar.nPadFw;
    if (dev.Drv()->FindDev() != 1 && !gVar.nGoWithNoDev) {
        PrintError("no pad found");
        return exit_code::kNoDevice;
    }
    workers.StartApplyWorker(DeviceFamily::Pad, PadApplyRunner(dev, source), &progress)
        .Request(flags);
    workers.Worker(DeviceFamily::Pad)->WaitIdle();
    workers.StopAll();
    return ReportApplyOutcome(progress.Outcome());
}
