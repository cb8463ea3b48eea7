// vorlynctl apply [--profile NAME] [--flags HEX] [--reset] [--log]: writes the current (or the
// named) profile to the mouse through the mouse's apply worker, as the Apply button does, and
// shows the progress. --flags replaces the full Apply's 6F; --reset writes every mode as after
// a reset to the defaults. Exit status: 0 written, 1 the Apply failed, 2 usage, 4 no mouse.
// --device keyboard|pad writes to the keyboard or the pad instead (CmdApplyDevices.cpp).
// vorlynctl mode N: switches the mouse to its on-board mode N (1 to 3).

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

#include "ApplyTerminal.h"
#include "CmdApplyDevices.h"
#include "CmdProfileSession.h"
#include "Commands.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "device/apply/ApplyWorkers.h"
#include "device/mouse/DesktopPointer.h"
#include "device/mouse/DevDace.h"
#include "platform/SystemPointerSettings.h"

namespace {

struct ApplyOptions {
    std::string profile;
    uint32_t flags = ApplyWorkers::kMouseFull;
    bool reset = false;
    bool log = false;
};

std::optional<ApplyOptions> ParseApplyOptions(const std::vector<std::string>& args) {
    ApplyOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--profile" && hasValue) {
            o.profile = args[++i];
        } else if (a == "--flags" && hasValue) {
            try {
                size_t used = 0;
                const unsigned long v = std::stoul(args[++i], &used, 16);
                if (used != args[i].size() || v == 0 || v > 0xFFFF) return std::nullopt;
                o.flags = uint32_t(v) | apply_flags::kWindow;
            } catch (...) {
                return std::nullopt;
            }
        } else if (a == "--reset") {
            o.reset = true;
        } else if (a == "--log") {
            o.log = true;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

// Opens the mouse as the program does; the device object owns the transport.
bool OpenMouse(const CommandLine& cl, CDevDace& dev) {
    auto drv = std::make_unique<CDrvDace>(HidPort::CreateDefault(cl.simulate));
    drv->SetDialogs({[](std::string_view text) { PrintError(std::string(text)); }, {}});
    const int found = drv->FindDev();
    dev.m_nFamily = gVar.nMsFw;
    dev.SetDrv(std::move(drv));
    return found == 1;
}

}  // namespace

int CmdApply(const CommandLine& commandLine) {
    CommandLine cl = commandLine;
    if (const int rc = CmdApplyDevice(cl); rc >= 0) return rc;
    const auto options = ParseApplyOptions(cl.args);
    if (!options) {
        std::fprintf(stderr,
                     "usage: vorlynctl apply [--profile NAME] [--flags HEX] [--reset] [--log]\n");
        return 2;
    }
    RouteApplyLog(options->log);
    ProfileSession session;
    if (!session.Open(cl, {})) return 2;
    if (!gVar.nMsFw) {
        PrintError("no mouse configured (MsFw is 0)");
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

    CDevDace dev;
    if (!OpenMouse(cl, dev) && !gVar.nGoWithNoDev) {
        PrintError("no mouse found");
        return 4;
    }
    dev.m_nReset = options->reset ? 1 : 0;
    std::mutex lock;
    ApplySource source{&lock, [profile] { return profile; },
                       &session.macros->List(MacroKind::Ordinary),
                       &session.macros->List(MacroKind::Recoil)};
    TerminalProgress progress;
    ApplyWorkers workers;
    ApplyWorker& worker = workers.StartApplyWorker(
        DeviceFamily::Mouse, MouseApplyRunner(dev, source, session.pointer.get()), &progress);
    worker.Request(options->flags);
    worker.WaitIdle();
    workers.StopAll();
    return ReportApplyOutcome(progress.Outcome());
}

int CmdMode(const CommandLine& cl) {
    int mode = 0;
    if (cl.args.size() == 1) {
        try {
            size_t used = 0;
            mode = std::stoi(cl.args[0], &used);
            if (used != cl.args[0].size()) mode = 0;
        } catch (...) {
            mode = 0;
        }
    }
    if (mode < 1 || mode > 3) {
        std::fprintf(stderr, "usage: vorlynctl mode N (1 to 3)\n");
        return 2;
    }
    RouteApplyLog(false);
    if (!StartCore(cl)) {
        PrintError("no program folder with cfg.ini was found");
        return 2;
    }
    if (!gVar.nMsFw) {
        PrintError("no mouse configured (MsFw is 0)");
        return 4;
    }
    CDevDace dev;
    if (!OpenMouse(cl, dev)) {
        PrintError("no mouse found");
        return 4;
    }
    if (!dev.Drv()->SetMode(mode - 1)) {
        std::printf("result: failed\n");
        return 1;
    }
    std::printf("mode: %d\nresult: ok\n", mode);
    return 0;
}
