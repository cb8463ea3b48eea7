#pragma once
// Defaults of the mouse part of a profile (the mouse family's InitProfile) and of the pad part,
// taken from the mouse, sensor and pad descriptions in gVar.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "profile/ProfileRecord.h"

// Mode mask bits: bit m selects mode m (0..2).
constexpr uint32_t kAllModes = 0x7;

// The five system mouse settings (wheel lines, double-click time, pointer speed, enhanced
// precision 0 or 1, trails) of the running system, for "MsParamLinkSys"; each one nothing
// where the system cannot tell or has no such setting.
using SystemMouseValues = std::array<std::optional<int32_t>, 5>;
using SystemMouseSettings = std::function<SystemMouseValues()>;

// Resets the DPI tables of the selected modes to the sensor's default levels and records the
// sensor; nothing when the sensor has no record.
void ResetDpi(ProfileRecord& profile, uint32_t sensorId, uint32_t modeMask);
// Resets the lighting of the selected modes from the description's effect table and default
// lighting.
void ResetLighting(ProfileRecord& profile, uint32_t modeMask);
void ResetLiftOff(ProfileRecord& profile, uint32_t modeMask);
void ResetMsParam(ProfileRecord& profile, uint32_t modeMask,
                  const SystemMouseSettings& system = {});

// The whole mouse settings record: key sets from the current button table, DPI, lighting,
// lift-off and system settings; also the global debounce value.
void InitMouseProfile(ProfileRecord& profile, const SystemMouseSettings& system = {});
// The pad settings record.
void InitPadProfile(ProfileRecord& profile);
