// vorlynctl devices [--all] [--json]: the HID interfaces of the configured devices (mouse
// candidates, keyboard, pad), or of every device with --all, with their report lengths.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <set>
#include <utility>

#include "Commands.h"
#include "Json.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/TextUtil.h"
#include "device/hid/HidAccess.h"
#include "device/hid/HidPort.h"

namespace {

// Loads the program configuration, enumerates HID interfaces through one port and prints those
// whose vendor and product pair is configured, or all of them with --all. The configuration has to
// be loaded first, because the id set is built from the global gVar. That set is used twice: to
// filter the listing and, reduced to its vendors, to check afterwards whether their devices may be
// opened.
struct DevicesArgs {
    bool all = false;
    bool json = false;
};

// The mouse counts as configured by nMsFw, keyboard and pad by a non-zero product id. A mouse adds
// up to three pairs under its one vendor id; the set merges them when nPID equals one of the fixed
// ids.
std::set<std::pair<uint16_t, uint16_t>> ConfiguredIds() {
    std::set<std::pair<uint16_t, uint16_t>> ids;
    if (gVar.nMsFw) {
        ids.insert({gVar.ms.nVID, gVar.ms.nPID});
        ids.insert({gVar.ms.nVID, 0x1007});
        ids.insert({gVar.ms.nVID, 0x28});
    }
    if (gVar.kb.nPID) ids.insert({gVar.kb.nVID, gVar.kb.nPID});
    if (gVar.pad.nPID) ids.insert({gVar.pad.nVID, gVar.pad.nPID});
    return ids;
}

// Ids become hex text, so vendor 0x1a is "001a" and usage page 1 is "0x0001"; the interface number
// and report lengths stay numbers.
Json InterfaceJson(const HidInterfaceInfo& i) {
    return {{"backend", i.backend},
            {"path", i.path},
            {"vendorId", Format("%04x", i.vendorId)},
            {"productId", Format("%04x", i.productId)},
            {"interface", i.interfaceNumber},
            {"usagePage", Format("0x%04x", i.usagePage)},
            {"usage", Format("0x%04x", i.usage)},
            {"input", i.lengths.input},
            {"output", i.lengths.output},
            {"feature", i.lengths.feature},
            {"product", i.product}};
}

int Run(const CommandLine& cl, const DevicesArgs& a) {
    SetDebuggerSink([](std::string_view) {});
    if (!StartCore(cl)) {
        std::fprintf(stderr, "vorlynctl: no program folder found\n");
        return exit_code::kUsage;
    }
    const auto ids = ConfiguredIds();
    const auto port = HidPort::CreateDefault(cl.simulate);
    Json list = Json::array();
    for (const HidInterfaceInfo& i : port->Enumerate()) {
        if (!a.all && !ids.count({i.vendorId, i.productId})) continue;
        // Filled in text mode too, since an empty list is what triggers the "no matching device"
        // message.
        list.push_back(InterfaceJson(i));
        if (a.json) continue;
        std::printf(
            "%s %s %s interface=%d usage_page=0x%04x usage=0x%04x input=%d output=%d feature=%d "
            "\"%s\"\n",
            i.backend.c_str(), i.path.c_str(), HidDeviceText(i.vendorId, i.productId).c_str(),
            i.interfaceNumber, i.usagePage, i.usage, i.lengths.input, i.lengths.output,
            i.lengths.feature, i.product.c_str());
    }
    if (a.json)
        PrintJson(list);
    else if (list.empty())
        std::printf("no matching device\n");
    // Listed is not usable: say so when a device of a configured vendor may not be opened.
    std::set<uint16_t> vendors;
    // Three mouse pairs shrink to one vendor here, so its problem is reported once.
    for (const auto& id : ids) vendors.insert(id.first);
    for (uint16_t vendor : vendors) {
        const std::string problem =
            AccessProblemText(CheckVendorAccess(*port, vendor), vendor, UdevRulePlacesFor(gExeDir));
        // Goes to standard error to keep JSON output parseable, and leaves the exit code at kDone.
        if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
    }
    return exit_code::kDone;
}

}  // namespace

void AddDevicesCommand(CLI::App& app, Cli& cli) {
    auto* cmd = app.add_subcommand("devices", "the HID interfaces of the configured devices");
    auto a = std::make_shared<DevicesArgs>();
    cmd->add_flag("--all", a->all, "every HID interface");
    cmd->add_flag("--json", a->json, "print JSON");
    cmd->callback([&cli, a] { cli.exitCode = Run(cli.cl, *a); });
}
