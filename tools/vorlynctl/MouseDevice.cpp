/*
 * Opens the mouse through a new driver and, when that fails, turns the outcome into a message and
 * an exit code. OpenMouse hands the driver to the device object even after a failed search,
 * because ReportNoMouse later reads the last discovery from it. NoMouseText narrows down the cause
 * in order: a mouse that was refused, nodes that cannot be opened, other devices of the vendor,
 * nothing connected.
 */
#include "MouseDevice.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "CmdProfileSession.h"
#include "CtlClock.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/TextUtil.h"
#include "device/hid/HidAccess.h"

bool OpenMouse(const CommandLine& cl, CDevDace& dev) {
    auto drv = std::make_unique<CDrvDace>(HidPort::CreateDefault(cl.simulate), CtlClock());
    drv->SetDialogs({[](std::string_view text) { PrintError(std::string(text)); }, {}});
    const int found = drv->FindDev();
    dev.m_nFamily = gVar.nMsFw;
    // The search has to come first, since the move leaves drv empty.
    dev.SetDrv(std::move(drv));
    return found == 1;
}

std::string NoMouseText(const CommandLine& cl, const DaceDiscovery& discovery) {
    const DaceDiscovery* d = &discovery;
    // A mouse that could be opened has its own reason for the refusal, so the access check is
    // skipped.
    if (d->opened)
        return "no mouse found: the mouse at " + d->path + " was not accepted (" + d->reason + ")";
    const uint16_t vendor = gVar.ms.nVID;
    const HidAccessCheck access = CheckVendorAccess(*HidPort::CreateDefault(cl.simulate), vendor);
    switch (access.state) {
        case HidAccessCheck::State::Denied:
        case HidAccessCheck::State::Busy: {
            std::string text = AccessProblemText(access, vendor, UdevRulePlacesFor(gExeDir));
            // Lowered because the text goes on after the colon.
            text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
            return "no mouse found: " + text;
        }
        case HidAccessCheck::State::Accessible:
            return Format(
                "no mouse found: the connected devices of vendor %04x are not the "
                "configured mouse (%s)",
                vendor, d->reason.c_str());
        case HidAccessCheck::State::Absent:
            break;
    }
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
    // Without a driver there is no discovery to read, so a default one takes its place.
    PrintError(NoMouseText(cl, drv ? drv->LastDiscovery() : DaceDiscovery{}));
    return exit_code::kNoDevice;
}
