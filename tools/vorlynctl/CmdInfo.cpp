// vorlynctl info [--log]: runs the mouse discovery as the program does and prints what it
// found (access-code check, mode, debounce, sensor, current DPI and lift-off levels), or why
// the device was refused. Exit status: 0 ready, 1 not found or not usable, 3 refused.

#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "device/DeviceState.h"
#include "device/mouse/DrvDace.h"
#include "device/sim/SimDevice.h"

namespace {

const char* ResultText(int result) {
    return result == 1 ? "ready" : result == -1 ? "refused" : "not usable";
}

std::string PsdText(const DaceDiscovery& d) {
    using Check = DaceDiscovery::PsdCheck;
    const std::string code =
        d.psd ? " (device " + HexText(*d.psd) + ")" : " (device did not answer)";
    switch (d.psdCheck) {
        case Check::NotRun:
            return "not reached";
        case Check::Skipped:
            return "not checked" + code;
        case Check::Match:
            return "match" + code;
        case Check::Mismatch:
            return "mismatch" + code;
    }
    return "";
}

std::string Levels(const std::array<int32_t, 3>& levels) {
    return std::to_string(levels[0]) + " " + std::to_string(levels[1]) + " " +
           std::to_string(levels[2]);
}

}  // namespace

int CmdInfo(const CommandLine& cl) {
    const bool log = cl.args.size() == 1 && cl.args[0] == "--log";
    if (!cl.args.empty() && !log) {
        std::fprintf(stderr, "usage: vorlynctl info [--log]\n");
        return 2;
    }
    std::vector<std::string> messages;
    SetMessageReporter([&](std::string_view caption, std::string_view text) {
        messages.push_back(std::string(caption) + ": " + std::string(text));
    });
    if (log) {
        SetDebuggerSink([](std::string_view text) {
            std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
        });
    } else {
        SetDebuggerSink([](std::string_view) {});
    }
    if (!StartCore(cl)) {
        std::fprintf(stderr, "vorlynctl: no program folder found\n");
        return 2;
    }
    if (!gVar.nMsFw) {
        std::printf("result: not usable\nreason: no mouse configured (MsFw is 0)\n");
        return 1;
    }
    messages.clear();  // only what discovery reports
    if (log) gDebugLevel = std::max(gDebugLevel, 1);
    ResetDeviceState();
    CDrvDace drv(HidPort::CreateDefault(cl.simulate));
    drv.SetDialogs(
        {[&](std::string_view text) { messages.push_back("Message: " + std::string(text)); }, {}});
    const int result = drv.FindDev();
    SetMessageReporter({});
    const DaceDiscovery& d = drv.LastDiscovery();

    std::printf("result: %s (%d)\n", ResultText(result), result);
    if (!d.reason.empty()) std::printf("reason: %s\n", d.reason.c_str());
    if (d.opened) {
        std::printf("device: %s %s %s\n", d.backend.c_str(), d.path.c_str(),
                    HidDeviceText(gVar.ms.nVID, d.productId).c_str());
        std::printf("event interface: %s\n", d.hasEventInterface ? "yes" : "no");
        std::printf("access code: %s\n", PsdText(d).c_str());
    }
    if (d.mode >= 0) std::printf("mode: %d\n", d.mode);
    if (d.debounce) std::printf("debounce: %d\n", *d.debounce);
    if (d.sensorId || d.opened) std::printf("sensor: 0x%04x\n", unsigned(d.sensorId));
    if (result == 1) {
        std::printf("dpi levels: %s\n", Levels(g_nCurDpiLevel).c_str());
        if (gVar.ms.nShowLOD) std::printf("lift-off levels: %s\n", Levels(g_nCurLODLevel).c_str());
    }
    for (const std::string& m : messages) std::printf("message: %s\n", m.c_str());
    return result == 1 ? 0 : result == -1 ? 3 : 1;
}
