/*
 * Asks IsMacroAssigned about each profile in turn and stops at the first match, so an empty store
 * gives false.
 */
#include "profile/MacroUsers.h"

#include "profile/ProfileCommands.h"

bool IsMacroAssignedInStore(const CProList& store, MacroKind kind, uint32_t macroId,
                            bool keyboardToo) {
    for (size_t i = 0; i < store.Count(); ++i)
        if (const ProfileRecord* profile = store.At(i);
            profile && IsMacroAssigned(*profile, kind, macroId, keyboardToo))
            return true;
    return false;
}
