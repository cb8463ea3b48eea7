/*
 * Connects profile settings, key codes and macros with the keyboard's formats, mostly by handing
 * over to the Kb functions. UpdateMatrix does its own work: it reads the whole key matrix, changes
 * only the key-switch keys and writes it back if anything differs.
 */
#include "device/keyboard/DevNol.h"

#include <algorithm>

#include "core/GlobalVar.h"
#include "core/Log.h"
#include "device/keyboard/KbDefaults.h"
#include "device/keyboard/KbKeyCode.h"
#include "device/keyboard/KbMacroImage.h"
#include "device/mouse/VkToHid.h"
#include "profile/ProfileRecord.h"

void CDevNol::InitProfile(ProfileRecord& profile) {
    KbInitProfile(KeyboardSettings(profile), gVar.kb);
}

void CDevNol::ResetLighting(ProfileRecord& profile, uint32_t /*modeMask*/) {
    KbResetLighting(KeyboardSettings(profile), gVar.kb);
}

uint32_t CDevNol::keyinfo_to_hardware_code(const KeyInfo& key) {
    return KbKeyCode(key, m_pMacros).value_or(0xFFFFFFFF);
}

int CDevNol::StMacro_To_HdMacro(const MacroRecord& macro, std::span<uint8_t> out) {
    // Checked first because first() requires the span to hold that many bytes.
    if (out.size() < kKbMacroImageSize) return 0;
    return int(KbEncodeMacro(macro, out.first<kKbMacroImageSize>()));
}

int CDevNol::UpdateMatrix(int flag) {
    CDrvNol* drv = Nol();
    std::array<uint8_t, kKbMatrixBytes> bytes{};
    if (!drv || !drv->GetKeyMatrix(bytes)) {
        DebugLog("UpdateMatrix GetCommand Err.");
        return 0;
    }
    KbCodeMatrix codes = KbMatrixFromBytes(bytes);
    bool changed = false;
    for (size_t i = 0; i < gVar.ms.aKeySwVk.size(); ++i) {
        const uint8_t c = gVar.ms.aKeySwVk[i];
        if (c == 0) continue;
        const size_t p = gVar.ms.aKeySwVkMatrix[i];
        // With flag 1, virtual key 0x41 becomes 0x04003041. Any other flag restores the plain key
        // code.
        const uint32_t wanted = flag == 1 ? kSwitchCode + c : VkToHid(c);
        if (codes[p] != wanted) {
            codes[p] = wanted;
            changed = true;
        }
    }
    // Matching codes count as success without a write, so repeated calls cost only the read.
    if (!changed) return 1;
    DebugLog("UpdateMatrix SendCommand.");
    drv->GetClock().SleepMs(15);
    if (!drv->SetKeyMatrix(KbMatrixToBytes(codes))) {
        DebugLog("UpdateMatrix SendCommand Err.");
        return 0;
    }
    return 1;
}
