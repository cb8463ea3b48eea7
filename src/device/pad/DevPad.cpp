/*
 * Writes the profile's pad lighting to the device as a read, check, modify and write sequence. The
 * block is read first because its access code bytes must go back unchanged, and only the rest is
 * rebuilt from the profile. Progress is posted along the way, and 0 is returned when a step stops
 * the run.
 */
#include "device/pad/DevPad.h"

#include <utility>

#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "profile/ProfileRecord.h"

int CDevPad::ApplySetting(ProfileRecord* profile, const ApplyProgress& progress,
                          uint32_t /*flags*/) {
    if (gVar.nPadFw != kPadFamilyStd) return 0;
    DebugLog("Apply_PAD_STD");
    CDrvPad* drv = Pad();
    if (!drv || !profile || profile->Id() == 0) return 0;
    if (!progress) DebugLog("hWnd=0");
    const auto post = [&](int percent) {
        if (progress) progress(percent);
    };
    // When set, failed transfers are only logged and the access code is not compared, so the run
    // still reaches 100 percent and returns 1.
    const bool goOn = gVar.nGoWithNoDev != 0;

    post(20);
    PadBlock block{};
    if (!drv->GetCommand(block)) {
        DebugLog("Get general data error, err=0x%x", drv->LastError());
        if (!goOn) return 0;
    }
    LogHexDump(block.data(), block.size(), 0, "General(Load): ");
    if (!goOn && PadAccessCodeMismatch(block)) {
        DebugLog("Apply_PAD_STD: pad access code mismatch");
        ReportError("The access code of the mouse pad does not match.");
        return 0;
    }
    BuildPadBlock(block, std::as_const(*profile).Pad());
    DebugLog("General(Save):-------------");
    LogHexDump(block.data(), block.size(), 0, "");
    drv->GetClock().SleepMs(20);
    if (!drv->SendCommand(block)) {
        DebugLog("Set general data error, err=0x%x", drv->LastError());
        if (!goOn) return 0;
    }
    post(80);
    post(100);
    drv->GetClock().SleepMs(500);
    return 1;
}
