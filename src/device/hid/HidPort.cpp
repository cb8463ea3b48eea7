/*
 * Searches the backends in the order they were added and opens the first interface that matches
 * device text, usage page, usage and filter. Each search enumerates anew, so it sees the devices
 * connected at that moment.
 */
#include "device/hid/HidPort.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "core/Log.h"
#include "device/hid/HidrawBackend.h"
#include "device/sim/SimBackend.h"
#include "device/sim/SimDirectory.h"

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Ids are padded to four lower-case hex digits: 0x1A and 0x2 give "VID_001a&PID_0002".
std::string HidDeviceText(uint16_t vendorId, uint16_t productId) {
    char text[32];
    std::snprintf(text, sizeof text, "VID_%04x&PID_%04x", vendorId, productId);
    return text;
}

std::shared_ptr<HidPort> HidPort::CreateDefault(bool simulate) {
    auto port = std::make_shared<HidPort>();
    // Added first, so a real device is preferred to a simulated one that matches equally.
    port->AddBackend(std::make_shared<HidrawBackend>());
    if (simulate) port->AddBackend(std::make_shared<SimBackend>(SimRuntimeDir()));
    return port;
}

std::vector<HidInterfaceInfo> HidPort::Enumerate() const {
    std::vector<HidInterfaceInfo> all;
    for (const auto& backend : m_backends) {
        auto found = backend->Enumerate();
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

std::shared_ptr<HidHandle> HidPort::OpenHidDevice(uint16_t usagePage, uint16_t usage,
                                                  std::string_view deviceText,
                                                  const HidFilter& filter, int debug,
                                                  uint32_t desiredAccess, uint32_t flags,
                                                  uint32_t* result) const {
    const std::string wanted = Lower(deviceText);
    uint32_t candidates = 0;
    std::shared_ptr<HidHandle> opened;
    for (const auto& backend : m_backends) {
        for (const HidInterfaceInfo& info : backend->Enumerate()) {
            // A part of the text is enough: "vid_001a" matches every product of that vendor, and
            // an empty text matches every device.
            if (Lower(HidDeviceText(info.vendorId, info.productId)).find(wanted) ==
                std::string::npos)
                continue;
            if (info.usagePage != usagePage || info.usage != usage) continue;
            // Counted before the filter and the open, so a null handle with a count above zero
            // means a matching interface was there but was rejected or failed to open. After a
            // success the later interfaces are not counted.
            ++candidates;
            const HidReportLengths& len = info.lengths;
            if (debug)
                DebugLog(
                    "OpenHidDevice: %s %s page=0x%x usage=0x%x in=%d out=%d feature=%d access=0x%x "
                    "flags=0x%x",
                    info.backend.c_str(), info.path.c_str(), info.usagePage, info.usage, len.input,
                    len.output, len.feature, unsigned(desiredAccess), unsigned(flags));
            if (filter && !filter(info.usage, len.input, len.output, len.feature)) continue;
            int error = 0;
            opened = backend->Open(info, &error);
            if (opened) break;
            // A failed open does not end the search; the next candidate is tried.
            DebugLog("OpenHidDevice: open %s failed, err=%d", info.path.c_str(), error);
        }
        if (opened) break;
    }
    if (result) *result = candidates;
    return opened;
}

bool SimulateFromEnvironment() {
    const char* value = std::getenv("VORLYN_SIMULATE");
    // Only the exact text "1" counts; "true" or "10" leaves the simulator off.
    return value && std::string_view(value) == "1";
}
