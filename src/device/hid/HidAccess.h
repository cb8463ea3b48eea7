#pragma once
// Why no device of a vendor could be used: none is connected, or one is there but the system
// does not let this user open it (on Linux: the device node lacks the udev rule).
#include <cstdint>
#include <string>

#include "device/hid/HidPort.h"

struct HidAccessCheck {
    enum class State {
        Absent,      // no interface of the vendor is listed
        Accessible,  // every listed interface of the vendor opens
        Denied,      // an interface of the vendor is listed but may not be opened
    };
    State state = State::Absent;
    int interfaces = 0;  // interfaces of the vendor listed
    std::string path;    // the first interface refused (Denied)
    int error = 0;       // its system error code (EACCES or EPERM)
};

// Lists the vendor's interfaces on every backend of the port and tries to open each (closing
// it at once) until one is refused for lack of permission.
HidAccessCheck CheckVendorAccess(const HidPort& port, uint16_t vendorId);
