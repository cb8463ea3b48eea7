#pragma once
// CDevDace: the mouse family's device logic: the profile defaults, the encoders and the
// apply sequence (DevDaceOps.cpp; the apply workers run the sequence on a snapshot instead).

#include "device/HidDev.h"
#include "device/mouse/DrvDace.h"

class MacroList;
class SystemPointerSettings;

class CDevDace : public CHidDev {
public:
    CDevDace() = default;
    int FamilyConstant1() const override { return 10; }
    int FamilyConstant2() const override { return 1; }
    CDrvDace* Dace() const { return dynamic_cast<CDrvDace*>(m_pDrv.get()); }

    void InitProfile(ProfileRecord& profile) override;
    // 0xFFFFFFFF for an assignment the mouse cannot carry.
    uint32_t keyinfo_to_hardware_code(const KeyInfo& key) override;
    // out must hold 512 bytes; returns the bytes used (0 when out is too small).
    int StMacro_To_HdMacro(const MacroRecord& macro, std::span<uint8_t> out) override;
    // Apply with the macro lists set by SetMacroLists (their buffer numbers are set and
    // cleared on the way).
    int ApplySetting(ProfileRecord* profile, const ApplyProgress& progress,
                     uint32_t flags) override;
    void ResetDpi(ProfileRecord& profile, uint32_t sensorId, uint32_t modeMask) override;
    void ResetLighting(ProfileRecord& profile, uint32_t modeMask) override;
    void ResetLiftOff(ProfileRecord& profile, uint32_t modeMask) override;
    void ResetMsParam(ProfileRecord& profile, uint32_t modeMask) override;
    std::optional<std::span<uint8_t>> GetKeySet(ProfileRecord& profile, int mode, int set) override;

    void SetMacroLists(MacroList* macros, MacroList* bullets) {
        m_pMacros = macros;
        m_pBullets = bullets;
    }
    // The desktop's pointer settings: Apply's flag 0x08 writes them and a reset linked to the
    // system ("MsParamLinkSys") reads them. Null: neither happens.
    void SetPointerSettings(SystemPointerSettings* pointer) { m_pPointer = pointer; }

private:
    MacroList* m_pMacros = nullptr;
    MacroList* m_pBullets = nullptr;
    SystemPointerSettings* m_pPointer = nullptr;
};
