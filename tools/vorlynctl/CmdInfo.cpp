// vorlynctl info [--log] [--json]: runs the mouse discovery as the program does and tells what
// it found: a sentence in plain words, then the details (access-code check, mode, debounce,
// sensor, current DPI and lift-off levels), or why the device was refused or not found.
// Exit status: 0 ready, 1 not found or not usable, 3 refused.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "CtlClock.h"
#include "Json.h"
#include "MouseDevice.h"
#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "core/TextUtil.h"
#include "device/DeviceState.h"
#include "device/mouse/DrvDace.h"
#include "device/sim/SimDevice.h"

namespace {

// Starts the program core, runs one discovery through CDrvDace and reports the outcome as text or
// JSON. Discovery leaves its results in two places, the DaceDiscovery record and the globals for
// DPI and lift-off levels, and both output forms read from both. Messages raised on the way are
// gathered in a local list and printed last. The core must be started before the configuration is
// read, and the device state reset before discovery.
struct InfoArgs {
    bool log = false;
    bool json = false;
};

// Any value other than 1 and -1 counts as not usable, the same three-way split that Run uses for
// its exit status.
const char* ResultText(int result) {
    return result == 1 ? "ready" : result == -1 ? "refused" : "not usable";
}

// Joins the outcome of the check with the code the device gave. A skipped check still shows that
// code, while a check that was not reached shows none.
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

// The sentence a person reads first.
std::string Summary(const CommandLine& cl, int result, const DaceDiscovery& d) {
    if (result == 1) {
        std::string text = "The mouse is ready: " + d.path;
        if (d.mode >= 0) text += ", on-board mode " + std::to_string(d.mode);
        if (d.sensorId) text += Format(", sensor %04x", unsigned(d.sensorId));
        return text + ".";
    }
    // Refusal is tested before d.opened, because a refused device that had been opened would
    // otherwise be described as one that cannot be used.
    if (result == -1) return "The mouse was found but refused: " + d.reason + ".";
    if (d.opened) return "The mouse was found but cannot be used: " + d.reason + ".";
    std::string text = NoMouseText(cl, d);
    // Puts a capital on the first letter, which relies on NoMouseText returning a non-empty text
    // that starts with the letter n.
    text[0] = 'N';
    return text;
}

Json InfoJson(int result, const DaceDiscovery& d, const std::vector<std::string>& messages) {
    Json j;
    j["result"] = ResultText(result);
    j["code"] = result;
    j["reason"] = d.reason;
    if (d.opened) {
        j["device"] = {{"backend", d.backend},
                       {"path", d.path},
                       {"vendorId", Format("%04x", gVar.ms.nVID)},
                       {"productId", Format("%04x", d.productId)},
                       {"eventInterface", d.hasEventInterface}};
        j["accessCode"] = PsdText(d);
    }
    // A negative mode means none is known, so the field is left out; mode 0 is a real value and is
    // kept.
    if (d.mode >= 0) j["mode"] = d.mode;
    if (d.debounce) j["debounce"] = *d.debounce;
    // An opened device gets this field even without a sensor id, as 0x0000; without an opened
    // device a zero id is left out.
    if (d.sensorId || d.opened) j["sensor"] = Format("0x%04x", unsigned(d.sensorId));
    // The level globals are reported only after a successful discovery, since otherwise they need
    // not describe this mouse.
    if (result == 1) {
        j["dpiLevels"] = NumbersJson(g_nCurDpiLevel);
        if (gVar.ms.nShowLOD) j["liftOffLevels"] = NumbersJson(g_nCurLODLevel);
    }
    j["messages"] = messages;
    return j;
}

void PrintDetails(int result, const DaceDiscovery& d, const std::vector<std::string>& messages) {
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
}

int Run(const CommandLine& cl, const InfoArgs& a) {
    std::vector<std::string> messages;
    // Installed before StartCore so that messages raised during startup are collected as well.
    SetMessageReporter([&](std::string_view caption, std::string_view text) {
        messages.push_back(std::string(caption) + ": " + std::string(text));
    });
    if (a.log) {
        SetDebuggerSink([](std::string_view text) {
            // A string_view need not end in a null character, so the length is passed along with
            // the pointer.
            std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
        });
    } else {
        SetDebuggerSink([](std::string_view) {});
    }
    if (!StartCore(cl)) {
        std::fprintf(stderr, "vorlynctl: no program folder found\n");
        return exit_code::kUsage;
    }
    if (!gVar.nMsFw) {
        if (a.json)
            PrintJson({{"result", "not usable"}, {"code", 0}, {"reason", "no mouse configured"}});
        else
            std::printf(
                "No mouse is configured (MsFw is 0 in cfg.ini).\n"
                "result: not usable\nreason: no mouse configured (MsFw is 0)\n");
        return exit_code::kFailed;
    }
    messages.clear();  // only what discovery reports
    // Raises the log level to at least 1 and keeps a higher one: 0 becomes 1, 3 stays 3.
    if (a.log) gDebugLevel = std::max(gDebugLevel, 1);
    ResetDeviceState();
    CDrvDace drv(HidPort::CreateDefault(cl.simulate), CtlClock());
    drv.SetDialogs(
        {[&](std::string_view text) { messages.push_back("Message: " + std::string(text)); }, {}});
    const int result = drv.FindDev();
    // The reporter refers to the local list, so it is detached once discovery is over.
    SetMessageReporter({});
    const DaceDiscovery& d = drv.LastDiscovery();
    if (a.json) {
        PrintJson(InfoJson(result, d, messages));
    } else {
        std::printf("%s\n", Summary(cl, result, d).c_str());
        PrintDetails(result, d, messages);
    }
    // Result 1 gives kDone, -1 gives 3 and 0 gives kFailed, so scripts can tell a refusal from a
    // missing mouse.
    return result == 1 ? exit_code::kDone : result == -1 ? 3 : exit_code::kFailed;
}

}  // namespace

void AddInfoCommand(CLI::App& app, Cli& cli) {
    auto* cmd =
        app.add_subcommand("info", "find the mouse as the program does and tell what it is");
    auto a = std::make_shared<InfoArgs>();
    cmd->add_flag("--log", a->log, "the discovery's log lines on standard error");
    cmd->add_flag("--json", a->json, "print JSON");
    cmd->callback([&cli, a] { cli.exitCode = Run(cli.cl, *a); });
}
