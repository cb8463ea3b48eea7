/*
 * Tells a missing device from a forbidden one by trying to open the vendor's interfaces.
 */
#include "device/hid/HidAccess.h"

#include <cerrno>

HidAccessCheck CheckVendorAccess(const HidPort& port, uint16_t vendorId) {
    HidAccessCheck check;
    for (const auto& backend : port.Backends()) {
        for (const HidInterfaceInfo& info : backend->Enumerate()) {
            if (info.vendorId != vendorId) continue;
            ++check.interfaces;
            // After the first refusal the rest are only counted, so path and error stay those of
            // that interface.
            if (check.state == HidAccessCheck::State::Denied) continue;
            check.state = HidAccessCheck::State::Accessible;
            int error = 0;
            if (backend->Open(info, &error)) continue;
            if (error == EACCES || error == EPERM) {
                check.state = HidAccessCheck::State::Denied;
                check.path = info.path;
                check.error = error;
            }
        }
    }
    return check;
}
