#pragma once
// CDevTov: the device logic of keyboard family B. The family is only ever the companion
// keyboard of the mouse: its one job is to give the key-switch keys their codes (UpdateMatrix)
// and to restore them at exit. It has no settings and no Apply.

#include "device/HidDev.h"
#include "device/keyboard/DrvTov.h"

class CDevTov : public CHidDev {
public:
    CDevTov() = default;
    int FamilyConstant1() const override { return 126; }
    int FamilyConstant2() const override { return 124; }
    int StMacro_To_HdMacro(const MacroRecord&, std::span<uint8_t>) override { return 0; }
    int ApplySetting(ProfileRecord*, const ApplyProgress&, uint32_t) override { return 0; }
    int UpdateMatrix(int flag) override;

    CDrvTov* Tov() const { return dynamic_cast<CDrvTov*>(m_pDrv.get()); }
};
