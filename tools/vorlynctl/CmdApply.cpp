// vorlynctl apply [--device mouse|keyboard|pad] [--profile NAME] [--flags HEX] [--reset] [--log]:
// writes the current (or the named) profile to the device through the family's apply worker,
// as the Apply button does, and shows the progress. For the mouse --flags replaces the full
// Apply's 6F; --reset writes every mode as after a reset to the defaults. The keyboard and the
// pad are in CmdApplyDevices.cpp. Exit status: 0 written, 1 the Apply failed, 2 usage, 4 no
// device.
// vorlynctl mode N: switches the mouse to its on-board mode N (1 to 3).

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "ApplyTerminal.h"
#include "CmdApplyDevices.h"
#include "CmdProfileSession.h"
#include "Commands.h"
#include "MouseDevice.h"
#include "core/GlobalVar.h"
#include "device/apply/ApplyWorkers.h"
#include "device/mouse/DevDace.h"

namespace {

int ApplyMouse(const CommandLine& cl, const ApplyArgs& options) {
    uint32_t flags = ApplyWorkers::kMouseFull;
    if (!options.flags.empty()) {
        const auto parsed = ParseApplyFlags(options.flags);
        if (!parsed) {
            PrintError("--flags takes hexadecimal flags from 1 to FFFF");
            return exit_code::kUsage;
        }
        flags = *parsed;
    }
    RouteApplyLog(options.log);
    ProfileSession session;
    if (!session.Open(cl, {})) return exit_code::kUsage;
    if (!gVar.nMsFw) {
        PrintError("no mouse configured (MsFw is 0)");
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

    CDevDace dev;
    if (!OpenMouse(cl, dev) && !gVar.nGoWithNoDev) return ReportNoMouse(cl, dev);
    dev.m_nReset = options.reset ? 1 : 0;
    std::mutex lock;
    ApplySource source{&lock, [profile] { return profile; },
                       &session.macros->List(MacroKind::Ordinary),
                       &session.macros->List(MacroKind::Recoil)};
    TerminalProgress progress;
    ApplyWorkers workers;
    ApplyWorker& worker = workers.StartApplyWorker(
        DeviceFamily::Mouse, MouseApplyRunner(dev, source, session.Pointer()), &progress);
    worker.Request(flags);
    worker.WaitIdle();
    workers.StopAll();
    return ReportApplyOutcome(progress.Outcome());
}

int RunApply(const CommandLine& cl, const ApplyArgs& options) {
    if (options.device == "mouse") return ApplyMouse(cl, options);
    return ApplyKeyboardOrPad(cl, options);
}

int SwitchMode(const CommandLine& cl, int mode) {
    RouteApplyLog(false);
    if (!StartCore(cl)) {
        PrintError("no program folder with cfg.ini was found");
        return exit_code::kUsage;
    }
    if (!gVar.nMsFw) {
        PrintError("no mouse configured (MsFw is 0)");
        return exit_code::kNoDevice;
    }
    CDevDace dev;
    if (!OpenMouse(cl, dev)) return ReportNoMouse(cl, dev);
    if (!dev.Drv()->SetMode(mode - 1)) {
        std::printf("result: failed\n");
        return exit_code::kFailed;
    }
    std::printf("mode: %d\nresult: ok\n", mode);
    return exit_code::kDone;
}

}  // namespace

void AddApplyCommands(CLI::App& app, Cli& cli) {
    auto* apply = app.add_subcommand("apply", "write a profile to the mouse, keyboard or pad");
    auto a = std::make_shared<ApplyArgs>();
    apply->add_option("--device", a->device, "the device to write (default: mouse)")
        ->check(CLI::IsMember({"mouse", "keyboard", "pad"}));
    apply->add_option("--profile", a->profile, "the profile to write (default: the current one)")
        ->type_name("NAME");
    apply->add_option("--flags", a->flags, "the parts to write, hexadecimal (default: all)")
        ->type_name("HEX");
    apply->add_flag("--reset", a->reset, "write every mode as after a reset to the defaults");
    apply->add_flag("--log", a->log, "the program's log lines on standard error");
    apply->callback([&cli, a] { cli.exitCode = RunApply(cli.cl, *a); });

    auto* mode = app.add_subcommand("mode", "switch the mouse to its on-board mode N (1 to 3)");
    auto n = std::make_shared<int>(0);
    mode->add_option("N", *n, "the on-board mode, 1 to 3")->required()->check(CLI::Range(1, 3));
    mode->callback([&cli, n] { cli.exitCode = SwitchMode(cli.cl, *n); });
}
