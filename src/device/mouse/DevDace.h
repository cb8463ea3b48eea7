#pragma once
// CDevDace: the mouse family's device logic. The profile encoders and the apply sequence
// are added by the mouse-apply work; until then the family keeps the base behaviour for
// those operations.

#include "device/HidDev.h"
#include "device/mouse/DrvDace.h"

class CDevDace : public CHidDev {
public:
    CDevDace() = default;
    int FamilyConstant1() const override { return 10; }
    int FamilyConstant2() const override { return 1; }
    CDrvDace* Dace() const { return dynamic_cast<CDrvDace*>(m_pDrv.get()); }
};
