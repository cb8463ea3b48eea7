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

namespace {

struct DeviceOptions {
    std::string device;
    std::string profile;
    uint32_t flags = ApplyWorkers::kOtherFull;
    bool reset = false;
    bool log = false;
};

std::optional<uint32_t> ParseFlags(const std::string& text) {
    try {
        size_t used = 0;
        const unsigned long v = std::stoul(text, &used, 16);
        if (used != text.size() || v == 0 || v > 0xFFFF) return std::nullopt;
        return uint32_t(v) | apply_flags::kWindow;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<DeviceOptions> ParseOptions(const std::vector<std::string>& args) {
    DeviceOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--device" && hasValue) {
            o.device = args[++i];
        } else if (a == "--profile" && hasValue) {
            o.profile = args[++i];
        } else if (a == "--flags" && hasValue) {
            const auto flags = ParseFlags(args[++i]);
            if (!flags) return std::nullopt;
            o.flags = *flags;
        } else if (a == "--reset") {
            o.reset = true;
        } else if (a == "--log") {
            o.log = true;
        } else {
            return std::nullopt;
        }
    }
    if (o.device != "keyboard" && o.device != "pad") return std::nullopt;
    if (o.device == "pad" && (o.reset || o.flags != ApplyWorkers::kOtherFull)) return std::nullopt;
    return o;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: vorlynctl apply --device keyboard [--profile NAME] [--flags HEX] "
                 "[--reset] [--log]\n"
                 "       vorlynctl apply --device pad [--profile NAME] [--log]\n");
    return 2;
}

}  // namespace

int CmdApplyDevice(CommandLine& cl) {
    const auto at = std::find(cl.args.begin(), cl.args.end(), "--device");
    if (at == cl.args.end()) return -1;
    if (at + 1 != cl.args.end() && *(at + 1) == "mouse") {
        cl.args.erase(at, at + 2);
        return -1;
    }
    const auto options = ParseOptions(cl.args);
    if (!options) return Usage();
    RouteApplyLog(options->log);
    ProfileSession session;
    if (!session.Open(cl, {})) return 2;
    const bool keyboard = options->device == "keyboard";
    if (keyboard ? gVar.nKbFw != 20 : gVar.nPadFw != kPadFamilyStd) {
        PrintError(keyboard ? "no keyboard configured (KbFw is not 20)"
                            : "no pad configured (PadFw is not 40)");
        return 4;
    }
    const ProfileRecord* profile = session.store.Current();
    if (!options->profile.empty()) profile = session.store.FindByName(options->profile);
    if (!profile) {
        PrintError(options->profile.empty() ? "there is no current profile"
                                            : "no profile named " + options->profile);
        return 1;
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
            return 4;
        }
        dev.m_nReset = options->reset ? 1 : 0;
        workers
            .StartApplyWorker(DeviceFamily::Keyboard, KeyboardApplyRunner(dev, source), &progress)
            .Request(options->flags);
        workers.Worker(DeviceFamily::Keyboard)->WaitIdle();
        workers.StopAll();
        return ReportApplyOutcome(progress.Outcome());
    }
    CDevPad dev;
    dev.SetDrv(std::make_unique<CDrvPad>(port));
    dev.m_nFamily = gVar.nPadFw;
    if (dev.Drv()->FindDev() != 1 && !gVar.nGoWithNoDev) {
        PrintError("no pad found");
        return 4;
    }
    workers.StartApplyWorker(DeviceFamily::Pad, PadApplyRunner(dev, source), &progress)
        .Request(options->flags);
    workers.Worker(DeviceFamily::Pad)->WaitIdle();
    workers.StopAll();
    return ReportApplyOutcome(progress.Outcome());
}
