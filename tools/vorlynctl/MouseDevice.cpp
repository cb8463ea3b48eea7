/*
 * Opens the configured mouse for a command and, when that fails, explains why. OpenMouse runs
 * discovery and leaves the driver in the caller's device either way; ReportNoMouse later reads
 * that driver's discovery record, and NoMouseText picks the message that fits it.
 */
#include "MouseDevice.h"

#include <cstdio>
#include <cstring>

#include "CmdProfileSession.h"
#include "CtlClock.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/TextUtil.h"
#include "device/hid/HidAccess.h"

namespace {

// gExeDir is joined to the path directly, so it has to end with a separator.
std::string UdevAdvice() {
    const std::string rule = gExeDir + "udev/70-vorlyn.rules";
    return "Install the udev rule that lets the user at the seat open it:\n"
           "  sudo install -m 0644 " +
           rule +
           " /etc/udev/rules.d/\n"
           "  sudo udevadm control --reload-rules && sudo udevadm trigger "
           "--subsystem-match=hidraw\n"
           "then plug the mouse in again.";
}

}  // namespace

// True only when FindDev returns 1. The caller owns dev, and the driver moves into it.
bool OpenMouse(const CommandLine& cl, CDevDace& dev) {
    auto drv = std::make_unique<CDrvDace>(HidPort::CreateDefault(cl.simulate), CtlClock());
    drv->SetDialogs({[](std::string_view text) { PrintError(std::string(text)); }, {}});
    const int found = drv->FindDev();
    // Read after FindDev, so that the family reflects what gVar holds once discovery has run.
    dev.m_nFamily = gVar.nMsFw;
    // Handed over even when no mouse was found, because ReportNoMouse needs its LastDiscovery.
    dev.SetDrv(std::move(drv));
    return found == 1;
}

// Goes from the most specific cause to the least: a mouse opened but rejected, a device of the
// vendor that can't be opened, one that can but is not the configured mouse, and finally no device
// at all.
std::string NoMouseText(const CommandLine& cl, const DaceDiscovery& discovery) {
    const DaceDiscovery* d = &discovery;
    if (d->opened)
        return "no mouse found: the mouse at " + d->path + " was not accepted (" + d->reason + ")";
    const uint16_t vendor = gVar.ms.nVID;
    // Checks through a new port made with the same simulate flag, so the answer concerns the same
    // kind of devices that discovery looked at.
    const HidAccessCheck access = CheckVendorAccess(*HidPort::CreateDefault(cl.simulate), vendor);
    switch (access.state) {
        case HidAccessCheck::State::Denied:
            return Format(
                       "no mouse found: a device of vendor %04x is connected (%s), but this user "
                       "may not open it (%s).\n",
                       vendor, access.path.c_str(), std::strerror(access.error)) +
                   UdevAdvice();
        case HidAccessCheck::State::Accessible:
            return Format(
                "no mouse found: the connected devices of vendor %04x are not the "
                "configured mouse (%s)",
                vendor, d->reason.c_str());
        case HidAccessCheck::State::Absent:
            break;
    }
    // Reached only when no device of the vendor is present; the other two states have returned
    // above.
    if (cl.simulate)
        return Format(
            "no mouse found: no device of vendor %04x is connected, and no simulated "
            "mouse runs (start vorlyn-devsim, with the same VORLYN_SIM_DIR).",
            vendor);
    return Format(
        "no mouse found: no device of vendor %04x is connected. Connect the mouse, or "
        "use --simulate with a running vorlyn-devsim.",
        vendor);
}

int ReportNoMouse(const CommandLine& cl, const CDevDace& dev) {
    const CDrvDace* drv = dev.Dace();
    // A device that never got a driver has no record, so an empty one stands in and the text rests
    // on the access check.
    PrintError(NoMouseText(cl, drv ? drv->LastDiscovery() : DaceDiscovery{}));
    return exit_code::kNoDevice;
}
