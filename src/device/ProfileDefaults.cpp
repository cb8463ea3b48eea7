/*
 * Gives the profile store a filler for each supported family that is configured. The family
 * numbers in gVar are read during this call, so they must be set before it; gVar.kb is read later,
 * when a keyboard profile is filled.
 */
#include "device/ProfileDefaults.h"

#include "core/GlobalVar.h"
#include "device/keyboard/KbDefaults.h"
#include "device/keyboard/KbSettings.h"
#include "device/mouse/DesktopPointer.h"
#include "device/pad/DevPad.h"
#include "profile/MouseDefaults.h"

void InstallProfileFillers(CProList& store, std::function<SystemPointerSettings*()> pointer) {
    if (gVar.nMsFw != 0)
        store.SetFiller(DeviceFamily::Mouse, [pointer = std::move(pointer)](ProfileRecord& r) {
            // An empty function counts the same as one that returns null.
            InitMouseProfile(r, SystemMouseSettingsOf(pointer ? pointer() : nullptr));
        });
    if (gVar.nKbFw == 20)
        store.SetFiller(DeviceFamily::Keyboard,
                        [](ProfileRecord& r) { KbInitProfile(KeyboardSettings(r), gVar.kb); });
    if (gVar.nPadFw == kPadFamilyStd) store.SetFiller(DeviceFamily::Pad, InitPadProfile);
}
