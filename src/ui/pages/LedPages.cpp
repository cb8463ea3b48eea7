/*
 * Chooses the mouse lighting page from the firmware number, and resets the lighting of the current
 * mode while holding the profile lock.
 */
#include "core/GlobalVar.h"
#include "device/HidDev.h"
#include "profile/ProfileRecord.h"
#include "ui/pages/LedDlg.h"
#include "ui/pages/LedMsDlg2Light.h"
#include "ui/pages/LedMsDlgSig.h"
#include "ui/pages/LedMsDlgStd.h"

CLedDlg* MakeLightingPage(QWidget* parent) {
    if (gVar.nMsFw >= 0 && gVar.nMsFw <= 255) return new CLedMsDlg_DaceStd(parent);
    // For example 0x0312 gives 3 here, while 0x0412 gives 4 and falls through.
    if (((gVar.nMsFw >> 8) & 0xFF) == 3) return new CLedMsDlg_2Light(parent);
    return new CLedMsDlg_DaceSig(parent);
}

bool CLedDlg::ResetLightingOfMode() {
    ProfileRecord* profile = CurrentProfile();
    CHidDev* device = MouseDevice();
    if (!profile || !device) return false;
    auto lock = LockProfile();
    device->ResetLighting(*profile, 1u << profile->Ms().ModeIndex());
    return true;
}
