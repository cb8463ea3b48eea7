#pragma once
// The desktop's pointer settings as the mouse family uses them: the backend of this session
// for the configured mouse, and the system values a reset linked to the system
// ("MsParamLinkSys") takes: wheel lines, double-click time, pointer speed, precision (1 when
// the Mouse triple means precision) and trails, each one only where the desktop reports it.
#include <memory>

#include "profile/MouseDefaults.h"

class SystemPointerSettings;

// The backend chosen from the session (platform/PointerBackends.h), for the pointer devices of
// the configured mouse (gVar.ms.nVID / nPID); its notes and failures go to DebugLog.
std::unique_ptr<SystemPointerSettings> CreateDesktopPointerSettings();

SystemMouseValues ReadSystemMouseValues(SystemPointerSettings& pointer);
// A reader for ResetMsParam and InitMouseProfile; empty (the defaults) without settings.
SystemMouseSettings SystemMouseSettingsOf(SystemPointerSettings* pointer);
