#pragma once
// Why no device of a vendor could be used: none is connected, or one is there but the system
// does not let this user open it (on Linux: the device node lacks the udev rule).
#include <cstdint>
#include <string>
#include <vector>

#include "device/hid/HidPort.h"

struct HidAccessCheck {
    enum class State {
        Absent,      // no interface of the vendor is listed
        Accessible,  // every listed interface of the vendor opens
        Denied,      // an interface of the vendor is listed but may not be opened
        Busy,        // an interface of the vendor is listed but another program holds it
    };
    State state = State::Absent;
    int interfaces = 0;  // interfaces of the vendor listed
    std::string path;    // the first interface refused (Denied, Busy)
    int error = 0;       // its system error code (EACCES or EPERM; EBUSY)
};

// Lists the vendor's interfaces on every backend of the port and tries to open each (closing
// it at once) until one is refused for lack of permission. A device with a busy interface is
// Busy even when its other interfaces open.
HidAccessCheck CheckVendorAccess(const HidPort& port, uint16_t vendorId);

// Where a udev rule for the devices may be found: the folders udev reads, and the copy beside
// the product data (a build tree or an unpacked archive).
struct UdevRulePlaces {
    std::vector<std::string> installed{"/etc/udev/rules.d/", "/run/udev/rules.d/",
                                       "/usr/local/lib/udev/rules.d/", "/usr/lib/udev/rules.d/",
                                       "/lib/udev/rules.d/"};
    std::string shipped;  // the product data's udev folder (gExeDir + "udev/")
};
constexpr const char* kUdevRuleName = "70-vorlyn.rules";
// The places for a program whose product data is in `productDataDir` (ending in '/').
UdevRulePlaces UdevRulePlacesFor(const std::string& productDataDir);

// One message for a device of the vendor that is there but cannot be opened: the node, the
// reason and the exact fix. Empty unless the check found one Denied or Busy.
std::string AccessProblemText(const HidAccessCheck& check, uint16_t vendorId,
                              const UdevRulePlaces& places);
