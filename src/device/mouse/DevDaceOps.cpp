// The mouse family's operations of CDevDace: defaults from the profile layer, the encoders and
// the apply sequence of this folder.
#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "device/mouse/DesktopPointer.h"
#include "device/mouse/DevDace.h"
#include "device/mouse/MacroEncoding.h"
#include "device/mouse/MouseApply.h"
#include "device/mouse/MouseKeyEncoding.h"
#include "profile/MouseDefaults.h"

void CDevDace::InitProfile(ProfileRecord& profile) {
    InitMouseProfile(profile, SystemMouseSettingsOf(m_pPointer));
}

// The context is built anew for each call, so it follows the macro lists and the sensor set at
// that moment.
uint32_t CDevDace::keyinfo_to_hardware_code(const KeyInfo& key) {
    const KeyEncodeContext ctx{m_pMacros, m_pBullets, gVar.sensor.nSensor};
    return ::keyinfo_to_hardware_code(key, ctx).value_or(0xFFFFFFFF);
}

int CDevDace::StMacro_To_HdMacro(const MacroRecord& macro, std::span<uint8_t> out) {
    // The encoder works on an image of fixed size, so a smaller buffer is refused before anything
    // is written and a larger one is used only at its start.
    if (out.size() < kMacroImageSize) return 0;
    return int(::StMacro_To_HdMacro(macro, out.first<kMacroImageSize>()));
}

int CDevDace::ApplySetting(ProfileRecord* profile, const ApplyProgress& progress, uint32_t flags) {
    CDrvDace* drv = Dace();
    // Without a CDrvDace nothing can be applied. A missing command handle is tolerated only when
    // nGoWithNoDev is set.
    if (!drv || (!drv->CommandHandle() && gVar.nGoWithNoDev == 0)) return 0;
    DrvDaceLink link(*drv);
    MouseApplyRequest request;
    request.profile = profile;
    request.macros = m_pMacros;
    request.bullets = m_pBullets;
    // The kWindow bit is taken out here, so the apply sequence never sees it.
    request.flags = flags & ~apply_flags::kWindow;
    request.progress = progress;
    // Points to the member itself, not to a copy.
    request.resetFlag = &m_nReset;
    return ApplyMouseSetting(&link, drv->GetClock(), request, CurrentMouseApplyEnv(m_pPointer));
}

// The leading :: is needed in these forwards: inside the class the plain name finds the member,
// which would call itself.
void CDevDace::ResetDpi(ProfileRecord& profile, uint32_t sensorId, uint32_t modeMask) {
    ::ResetDpi(profile, sensorId, modeMask);
}
void CDevDace::ResetLighting(ProfileRecord& profile, uint32_t modeMask) {
    ::ResetLighting(profile, modeMask);
}
void CDevDace::ResetLiftOff(ProfileRecord& profile, uint32_t modeMask) {
    ::ResetLiftOff(profile, modeMask);
}
// The reader is made on each call, so a change through SetPointerSettings counts from the next
// reset.
void CDevDace::ResetMsParam(ProfileRecord& profile, uint32_t modeMask) {
    ::ResetMsParam(profile, modeMask, SystemMouseSettingsOf(m_pPointer));
}

std::optional<std::span<uint8_t>> CDevDace::GetKeySet(ProfileRecord& profile, int mode, int set) {
    const auto keys = ::GetKeySet(profile, mode, set);
    if (!keys) return std::nullopt;
    return std::span<uint8_t>(*keys);
}
