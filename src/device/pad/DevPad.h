#pragma once
// CDevPad: the device logic of the mouse pad. Its Apply reads the pad's general block, checks
// the access code and writes the current lighting effect of the profile's pad settings.

#include "device/HidDev.h"
#include "device/pad/DrvPad.h"

// Pad family code (PadFw) of the pads this Apply serves.
constexpr int32_t kPadFamilyStd = 40;

class CDevPad : public CHidDev {
public:
    CDevPad() = default;
    // The flags are not looked at: the whole block is written.
    int ApplySetting(ProfileRecord* profile, const ApplyProgress& progress,
                     uint32_t flags) override;
    CDrvPad* Pad() const { return dynamic_cast<CDrvPad*>(m_pDrv.get()); }
};
