/*
 * Finds out why a vendor's device cannot be used and words the advice for the user.
 * CheckVendorAccess tries to open the vendor's interfaces on the port's backends and keeps the
 * gravest refusal with its path and errno. AccessProblemText turns that result into a message,
 * with udev commands chosen by which rule files exist. The commands are only text for the user;
 * none is run here.
 */
#include "device/hid/HidAccess.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

HidAccessCheck CheckVendorAccess(const HidPort& port, uint16_t vendorId) {
    HidAccessCheck check;
    for (const auto& backend : port.Backends()) {
        for (const HidInterfaceInfo& info : backend->Enumerate()) {
            if (info.vendorId != vendorId) continue;
            ++check.interfaces;
            // Denied is final, so further interfaces are only counted. The ranking is Accessible,
            // Busy, Denied: one interface that opens, one with EBUSY and one with EACCES leave
            // Denied with the path of the third.
            if (check.state == HidAccessCheck::State::Denied) continue;
            if (check.state == HidAccessCheck::State::Absent)
                check.state = HidAccessCheck::State::Accessible;
            int error = 0;
            // The opened handle is not kept, as this is only a probe. Errors other than EACCES,
            // EPERM and EBUSY leave the state alone, so Accessible means that no such refusal was
            // met, not that every open succeeded.
            if (backend->Open(info, &error)) continue;
            // A refusal stays whatever the later interfaces do; one for lack of permission
            // outweighs one of a node another program holds.
            if (error == EACCES || error == EPERM) {
                check.state = HidAccessCheck::State::Denied;
                check.path = info.path;
                check.error = error;
            } else if (error == EBUSY && check.state != HidAccessCheck::State::Busy) {
                // Reached for the first busy node alone; later busy ones do not replace its path.
                check.state = HidAccessCheck::State::Busy;
                check.path = info.path;
                check.error = error;
            }
        }
    }
    return check;
}

namespace {

bool IsFile(const std::string& path) {
    std::error_code ec;
    // With the error code, a path that is missing or cannot be examined counts as no file instead
    // of throwing.
    return std::filesystem::is_regular_file(path, ec);
}

std::string Hex4(uint16_t value) {
    // Four digits and the terminator take 5 bytes; 0x1a becomes "001a".
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

const char* kReload =
    "  sudo udevadm control --reload-rules && sudo udevadm trigger --subsystem-match=hidraw\n";

// The commands that give the seat's user access, from what is already on this system.
std::string UdevFix(const UdevRulePlaces& places) {
    // An installed rule is looked for first, since copying it again would not help: udev only has
    // to apply it. Folder and file name are joined without a separator, so each folder must end in
    // a slash.
    for (const std::string& folder : places.installed)
        if (IsFile(folder + kUdevRuleName))
            return "The udev rule " + folder + kUdevRuleName +
                   " is installed but not in effect for this device. Let udev apply it:\n" +
                   kReload +
                   "then plug the mouse in again. The rule gives access to the user logged in "
                   "at the seat (not to remote or other users).";
    if (!places.shipped.empty() && IsFile(places.shipped + kUdevRuleName))
        return std::string("Install the udev rule that lets the user at the seat open it:\n") +
               "  sudo install -m 0644 " + places.shipped + kUdevRuleName +
               " /etc/udev/rules.d/\n" + kReload + "then plug the mouse in again.";
    // No rule file was found on disk, so the command has vorlynctl print the rule.
    return std::string("Install the udev rule that lets the user at the seat open it:\n") +
           "  vorlynctl udev-rule | sudo tee /etc/udev/rules.d/" + kUdevRuleName + " >/dev/null\n" +
           kReload +
           "then plug the mouse in again (or install the vorlyn package, which does this).";
}

}  // namespace

UdevRulePlaces UdevRulePlacesFor(const std::string& productDataDir) {
    UdevRulePlaces places;
    // The data folder must end in a slash too: "/opt/x/" gives "/opt/x/udev/". The `installed`
    // folders keep their default value.
    places.shipped = productDataDir + "udev/";
    return places;
}

std::string AccessProblemText(const HidAccessCheck& check, uint16_t vendorId,
                              const UdevRulePlaces& places) {
    switch (check.state) {
        case HidAccessCheck::State::Denied:
            return "A device of vendor " + Hex4(vendorId) + " is connected (" + check.path +
                   "), but this user may not open it: " + std::strerror(check.error) + ".\n" +
                   UdevFix(places);
        case HidAccessCheck::State::Busy:
            return "A device of vendor " + Hex4(vendorId) + " is connected (" + check.path +
                   "), but another program holds it: " + std::strerror(check.error) +
                   ".\nClose the other configuration program (or another copy of this one) "
                   "and plug the mouse in again.";
        // Neither state is a refusal, so the text stays empty.
        case HidAccessCheck::State::Absent:
        case HidAccessCheck::State::Accessible:
            break;
    }
    return {};
}
