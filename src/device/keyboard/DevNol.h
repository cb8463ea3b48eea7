#pragma once
// CDevNol: the device logic of keyboard family A. As the keyboard device it writes the
// keyboard settings record of a profile (ApplySetting, on the keyboard apply worker); as the
// companion keyboard of the mouse it only reprograms the key-switch keys (UpdateMatrix).

#include "device/HidDev.h"
#include "device/keyboard/DrvNol.h"

class MacroList;

// Flags of the keyboard Apply.
namespace kbapply {
constexpr uint32_t kKeys = 0x01;         // keys, FN layer, gestures and macros
constexpr uint32_t kConfig = 0x02;       // configuration block and effect colours
constexpr uint32_t kAllGroups = 0x04;    // every key colour group
constexpr uint32_t kCustomGroup = 0x10;  // the pair holding the custom group only
constexpr uint32_t kFull = 0x07;
}  // namespace kbapply

class CDevNol : public CHidDev {
public:
    // The code UpdateMatrix and the Apply give a key-switch key: kSwitchCode + virtual key.
    static constexpr uint32_t kSwitchCode = 0x04003000;

    CDevNol() = default;
    int FamilyConstant1() const override { return 130; }
    int FamilyConstant2() const override { return 130; }
    void InitProfile(ProfileRecord& profile) override;
    // 0xFFFFFFFF for an assignment the keyboard cannot carry.
    uint32_t keyinfo_to_hardware_code(const KeyInfo& key) override;
    // out must hold 128 bytes; returns the bytes used (0 when out is too small).
    int StMacro_To_HdMacro(const MacroRecord& macro, std::span<uint8_t> out) override;
    // Apply with the macro list set by SetMacroList.
    int ApplySetting(ProfileRecord* profile, const ApplyProgress& progress,
                     uint32_t flags) override;
    // Apply with the given macro list (the apply worker's snapshot).
    int Apply(const ProfileRecord* profile, const MacroList* macros, const ApplyProgress& progress,
              uint32_t flags);
    void ResetLighting(ProfileRecord& profile, uint32_t modeMask) override;
    int UpdateMatrix(int flag) override;

    // The ordinary macros the keys refer to; read without a lock during an Apply.
    void SetMacroList(const MacroList* macros) { m_pMacros = macros; }
    CDrvNol* Nol() const { return dynamic_cast<CDrvNol*>(m_pDrv.get()); }

private:
    const MacroList* m_pMacros = nullptr;
};
