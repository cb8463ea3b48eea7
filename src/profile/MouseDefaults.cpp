/*
 * Fills the mouse and pad parts of a profile with defaults drawn from the descriptions in gVar.
 * InitMouseProfile zeroes the mouse block and then runs the Reset functions, which also work alone
 * on the modes a mask selects. MouseSettings and MouseMode act as views whose setters write into
 * the profile, while a DpiLevel or LightEffect is a copy that has to be stored back after a
 * change. Nothing here saves the profile.
 */
#include "profile/MouseDefaults.h"

#include <algorithm>

#include "config/ButtonTable.h"
#include "config/SensorCfg.h"
#include "core/GlobalVar.h"

using namespace profile_layout;

namespace {

constexpr uint32_t kRed = 0x0000FF;

bool Selected(uint32_t mask, size_t mode) {
    return (mask >> mode) & 1;
}

// Drops the low byte of nMsFw: 0x0215 gives 2. ResetLighting has separate values for variants 1
// and 2.
int LightingVariant() {
    return gVar.nMsFw >> 8;
}

// Sets the low n bits: 3 gives 0x7. Counts from 32 up are handled apart because shifting a 32-bit
// value by its full width is undefined.
uint32_t MaskOfCount(int32_t n) {
    if (n <= 0) return 0;
    return n >= 32 ? 0xFFFFFFFF : (1u << n) - 1;
}

// The description's default lighting of a mode ("LedParam", "LedParam2"): effect, then the
// values for entry offsets 0, 4, 8, 12 and 56 (and 60 with `withSeventh`).
void ApplyDefaultLighting(MouseMode mode, const std::array<int32_t, 20>& param,
                          const std::array<uint8_t, 3>& dpiSw, bool withSeventh) {
    mode.SetCurEffect(param[0]);
    // An effect index outside the table would have no entry to take the values.
    if (param[0] < 0 || param[0] >= int32_t(MouseMode::kEffectCount)) return;
    LightEffect e = mode.Effect(size_t(param[0]));
    e.speed = param[1];
    e.brightness = param[2];
    e.direction = param[3];
    e.value12 = param[4];
    e.colourMask = uint32_t(param[5]);
    if (withSeventh) e.value60 = param[6];
    // Packs the three bytes with the first lowest: {1, 2, 3} becomes 0x030201. A zero middle byte
    // leaves value64 as it was.
    if (dpiSw[1] != 0) e.value64 = dpiSw[0] | (dpiSw[1] << 8) | (dpiSw[2] << 16);
    mode.SetEffect(size_t(param[0]), e);
}

// Four zeros mean the description gives no default. Effect 0 therefore counts as a default when
// one of the next three values is non-zero.
bool HasDefaultLighting(const std::array<int32_t, 20>& param) {
    return param[0] != 0 || param[1] != 0 || param[2] != 0 || param[3] != 0;
}

}  // namespace

void ResetDpi(ProfileRecord& profile, uint32_t sensorId, uint32_t modeMask) {
    const SensorCfg* sensor = FindSensorCfg(sensorId);
    if (!sensor) return;
    // The bounds turn a negative nDM into 0 instead of a huge size_t and stop a large one at
    // kMaxDpiLevels.
    const size_t levels = size_t(std::clamp<int32_t>(sensor->nDM, 0, kMaxDpiLevels));
    MouseSettings ms = profile.Ms();
    for (size_t m = 0; m < kModeCount; ++m) {
        if (!Selected(modeMask, m)) continue;
        const MouseMode mode = ms.Mode(m);
        mode.SetDpiLevelCount(gVar.ms.nDpiUILevels != 0 ? gVar.ms.nDpiUILevels : sensor->nDM);
        mode.SetSeparateXY(0);
        // Disables every level first, so those past the sensor's count stay off. With nDM = 2,
        // entries 0 and 1 are then overwritten with sensor values and the rest remain disabled.
        for (size_t i = 0; i < MouseMode::kDpiLevels; ++i) {
            DpiLevel d = mode.Dpi(i);
            d.disabled = 1;
            mode.SetDpi(i, d);
        }
        for (size_t i = 0; i < levels; ++i)
            mode.SetDpi(i, {sensor->aDPI[i], sensor->aDPI[i], sensor->aDC[i], 0});
    }
    ms.SetSensorId(sensorId);
}

void ResetLighting(ProfileRecord& profile, uint32_t modeMask) {
    static constexpr std::array<int32_t, 5> kSpeeds = {0, 1, 1, 2, 0};
    static constexpr std::array<int32_t, 5> kValues = {1, 1, 0x30403, 0x30403, 0};
    const int variant = LightingVariant();
    MouseSettings ms = profile.Ms();
    int last = -1;
    for (size_t m = 0; m < kModeCount; ++m) {
        if (!Selected(modeMask, m)) continue;
        // Ends as the highest selected mode: mask 0x3 leaves 1, and an empty mask leaves -1.
        last = int(m);
        const MouseMode mode = ms.Mode(m);
        for (size_t k = 0; k < MouseMode::kEffectCount; ++k) {
            const LedEffect& desc = gVar.ms.aLedEffect[k];
            // Starts from the stored effect because direction is not assigned in this loop and
            // keeps its old value.
            LightEffect e = mode.Effect(k);
            e.speed = 2;
            e.brightness = 4;
            e.value12 = 0;
            e.value64 = desc.aOpt[4];
            e.colourMask = MaskOfCount(desc.aOpt[4]);
            std::copy(desc.aClr.begin(), desc.aClr.end(), e.colours.begin());
            // These variants replace the general values for the first five effects. For k = 3 that
            // gives brightness 3, speed 2 and value64 0x30403, while colourMask still comes from
            // aOpt[4].
            if ((variant == 1 || variant == 2) && k < kSpeeds.size()) {
                e.brightness = 3;
                e.speed = kSpeeds[k];
                e.colours[0] = kRed;
                e.value64 = kValues[k];
            }
            mode.SetEffect(k, e);
        }
        mode.SetLightValue(0);
    }
    if (last < 0) return;
    const MouseMode lastMode = ms.Mode(size_t(last));
    lastMode.SetCurEffect(0);
    LightEffect first = lastMode.Effect(0);
    first.speed = 2;
    first.brightness = 4;
    first.direction = 4;
    lastMode.SetEffect(0, first);

    // Has to follow the loop above, which would otherwise overwrite the description's defaults
    // with the general values.
    if (Selected(modeMask, 0) && HasDefaultLighting(gVar.ms.aLedParam)) {
        ApplyDefaultLighting(ms.Mode(0), gVar.ms.aLedParam, gVar.ms.aDpiSW, false);
        // Mode 2 takes mode 0's whole lighting block.
        const auto from = ms.Mode(0).bytes().subspan(
            MouseMode::kEffectAt, MouseMode::kLightingEnd - MouseMode::kEffectAt);
        std::copy(from.begin(), from.end(), ms.Mode(2).bytes().begin() + MouseMode::kEffectAt);
    }
    if (Selected(modeMask, 1) && HasDefaultLighting(gVar.ms.aLedParam2))
        ApplyDefaultLighting(ms.Mode(1), gVar.ms.aLedParam2, gVar.ms.aDpiSW2, true);
}

void ResetLiftOff(ProfileRecord& profile, uint32_t modeMask) {
    // The mode block holds ten lift-off values; a larger count in cfg.ini is cut to ten.
    const uint8_t count = uint8_t(std::min<int32_t>(gVar.ms.nLOD & 0xFF, MouseMode::kLodValues));
    // nLOD holds the count in its low byte and the level in the next: 0x0203 means three values
    // and level 2.
    const uint8_t level = uint8_t(gVar.ms.nLOD >> 8);
    MouseSettings ms = profile.Ms();
    for (size_t m = 0; m < kModeCount; ++m) {
        if (!Selected(modeMask, m)) continue;
        const MouseMode mode = ms.Mode(m);
        mode.SetLod(MouseMode::kLodBytesAt, count);
        mode.SetLod(MouseMode::kLodCountAt, count);
        mode.SetLod(MouseMode::kLodLevelAt, level);
        // Sets the bits of the unused values among the first eight: a count of 3 gives 0xF8, and
        // from 8 up the mask is 0.
        mode.SetLod(MouseMode::kLodMaskAt, uint8_t(0xFF & ~MaskOfCount(count)));
        for (size_t i = 0; i < count; ++i) mode.SetLodValue(i, gVar.ms.aLODVal[i]);
        // Matters when the count is 0, since the loop above then writes no value at all.
        if (gVar.ms.nLODBar != 0) mode.SetLodValue(0, gVar.ms.aLODVal[0]);
        mode.SetLod(MouseMode::kLodFlagAt, 0);
    }
}

void ResetMsParam(ProfileRecord& profile, uint32_t modeMask, const SystemMouseSettings& system) {
    // Same order as SystemMouseValues. Later sources win: these constants, then non-zero
    // description values, then what the system reports.
    std::array<int32_t, 5> values = {3, 550, 10, 1, 0};
    if (gVar.ms.nMsMoveSpeed != 0) values[2] = gVar.ms.nMsMoveSpeed;
    if (gVar.ms.nMsDbClickSpeed != 0) values[1] = gVar.ms.nMsDbClickSpeed;
    // Linked to the system: each setting the system reports replaces its default; one the
    // desktop does not have keeps the default above.
    if (gVar.ms.nMsParamLinkSys != 0 && system) {
        const SystemMouseValues fromSystem = system();
        for (size_t i = 0; i < values.size(); ++i)
            if (fromSystem[i]) values[i] = *fromSystem[i];
    }
    const SensorCfg* sensor = CurrentSensorCfg();
    MouseSettings ms = profile.Ms();
    for (size_t m = 0; m < kModeCount; ++m) {
        if (!Selected(modeMask, m)) continue;
        const MouseMode mode = ms.Mode(m);
        for (size_t i = 0; i < values.size(); ++i) mode.SetSysValue(i, values[i]);
        // Each mode has its own rate in the sensor record; 0x500 stands in when there is no
        // current sensor.
        mode.SetReportRate(sensor ? sensor->aDR[m] : 0x500);
        mode.SetAngleSnap(0);
    }
    // Global rather than per mode, so it is set whatever the mask selects.
    gVar.nDebounce = gVar.ms.nShowDebounce;
}

void InitMouseProfile(ProfileRecord& profile, const SystemMouseSettings& system) {
    MouseSettings ms = profile.Ms();
    // Read before the fill below, which would erase it.
    const int32_t keepMode = gVar.ms.nShowOnlyModeString != 0 ? ms.nMode() : 0;
    // Zeroing comes first because the resets do not write every field; ResetDpi, for one, writes
    // nothing for an unknown sensor.
    std::fill(ms.bytes().begin(), ms.bytes().end(), uint8_t(0));
    ms.SetMode(keepMode);
    // All key sets of a mode start with the same buttons, taken from that mode's row of the table.
    for (size_t m = 0; m < kModeCount; ++m)
        for (size_t s = 0; s < kKeySets; ++s)
            for (size_t i = 0; i < kKeysPerSet; ++i) ms.Mode(m).SetKey(s, i, gButtonTable[m][i]);
    ResetDpi(profile, gVar.sensor.nSensor, kAllModes);
    for (size_t m = 0; m < kModeCount; ++m) ms.Mode(m).ClearGameValue();
    ResetLighting(profile, kAllModes);
    for (size_t m = 0; m < kModeCount; ++m)
        for (size_t j = 0; j < 3; ++j) ms.Mode(m).SetTriple(j, {3, 4, 255});
    ms.Mode(2).SetTripleIndex(1);
    ResetLiftOff(profile, kAllModes);
    ResetMsParam(profile, kAllModes, system);
}

void InitPadProfile(ProfileRecord& profile) {
    static constexpr std::array<uint32_t, 12> kEntry = {
        2,          256,        5,          0,          255,        0x00FF0000,
        0x0000FF00, 0x00FF0080, 0x0003C6FA, 0x006A03FA, 0x00FFFFFF, 0xFFFF};
    PadSettings pad = profile.Pad();
    std::fill(pad.bytes().begin(), pad.bytes().end(), uint8_t(0));
    // Each entry takes the twelve values as consecutive 32-bit words at offsets 0 to 44.
    for (size_t k = 0; k < PadSettings::kEntries; ++k)
        for (size_t i = 0; i < kEntry.size(); ++i) pad.SetEntryValue(k, 4 * i, kEntry[i]);
    const auto& param = gVar.pad.aLedParam;
    if (param[0] == 0 && param[1] == 0 && param[2] == 0 && param[3] == 0) return;
    pad.SetCurEffect(param[0]);
    if (param[0] < 0 || param[0] >= int32_t(PadSettings::kEntries)) return;
    // Overwrites the first four words of the chosen entry: param {2, 1, 3, 0, 5} puts 1, 3, 0 and
    // 5 at offsets 0, 4, 8 and 12 of entry 2.
    for (size_t i = 0; i < 4; ++i)
        pad.SetEntryValue(size_t(param[0]), 4 * i, uint32_t(param[1 + i]));
}
