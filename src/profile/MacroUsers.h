#pragma once
// Whether a macro is in use anywhere in the profile store. A macro file deleted under a button
// of a profile that is not the current one would leave that button without its function, so
// the checks before deleting look at every profile.
#include <cstdint>

#include "profile/MacroStore.h"
#include "profile/ProfileStore.h"

// True when a button of any profile of the store is assigned to the macro (see
// IsMacroAssigned: class 5 for ordinary, 12 for recoil macros; with `keyboardToo` the keyboard
// key tables count for ordinary macros).
bool IsMacroAssignedInStore(const CProList& store, MacroKind kind, uint32_t macroId,
                            bool keyboardToo);
