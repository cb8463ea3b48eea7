// vorlynctl devices [--all]: the HID interfaces of the configured devices (mouse candidates,
// keyboard, pad), or of every device with --all, with their report lengths.

#include <cstdio>
#include <set>
#include <utility>

#include "Commands.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "device/hid/HidPort.h"

namespace {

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

}  // namespace

int CmdDevices(const CommandLine& cl) {
    const bool all = cl.args.size() == 1 && cl.args[0] == "--all";
    if (!cl.args.empty() && !all) {
        std::fprintf(stderr, "usage: vorlynctl devices [--all]\n");
        return 2;
    }
    SetDebuggerSink([](std::string_view) {});
    if (!StartCore(cl)) {
        std::fprintf(stderr, "vorlynctl: no program folder found\n");
        return 2;
    }
    const auto ids = ConfiguredIds();
    const auto port = HidPort::CreateDefault(cl.simulate);
    int shown = 0;
    for (const HidInterfaceInfo& i : port->Enumerate()) {
        if (!all && !ids.count({i.vendorId, i.productId})) continue;
        std::printf(
            "%s %s %s interface=%d usage_page=0x%04x usage=0x%04x input=%d output=%d feature=%d "
            "\"%s\"\n",
            i.backend.c_str(), i.path.c_str(), HidDeviceText(i.vendorId, i.productId).c_str(),
            i.interfaceNumber, i.usagePage, i.usage, i.lengths.input, i.lengths.output,
            i.lengths.feature, i.product.c_str());
        ++shown;
    }
    if (!shown) std::printf("no matching device\n");
    return 0;
}
