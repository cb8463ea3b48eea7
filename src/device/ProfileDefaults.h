#pragma once
// The default profiles of the configured devices, made the same way by the window and by
// vorlynctl: the mouse's defaults (any mouse family), the keyboard's (the family the program
// drives, KbFw 20) and the pad's (the supported pad family), each only when cfg.ini has it.
#include <functional>

#include "profile/ProfileStore.h"

class SystemPointerSettings;

// Installs the fillers of the present families into the store. `pointer` gives the desktop's
// pointer settings that new mouse profiles linked to the system read; it is asked when a
// profile is made (it may return null: the defaults then).
void InstallProfileFillers(CProList& store, std::function<SystemPointerSettings*()> pointer);
