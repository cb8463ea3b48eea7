#pragma once
// The commands on whole profiles (add, rename, delete, select) with their checks and messages,
// and the check whether a macro is assigned to a button of a profile. The main window and
// vorlynctl run them; both save the store afterwards where the program does.
#include <cstdint>
#include <string_view>

#include "profile/MacroStore.h"
#include "profile/ProfileStore.h"
#include "profile/UserDialogs.h"

// Names typed for profiles follow one rule for adding and renaming (CheckProfileName): the
// characters / \ ? + = - * & % ! # and names that are no safe file name are refused ("Invalid
// name."), the name is cut to 19 characters and nothing else is cut ("v1.2" stays whole).

// Adds a default profile with the typed name and makes it current; the store is saved. Refused
// at 12 profiles ("The number of profile has reached it's maximum"), for a name the rule refuses
// ("Invalid name.") or one in use (tc_msg20). Returns the new profile or null; null
// too when the store could not be saved (reported), and the list is then as before.
ProfileRecord* AddProfile(CProList& store, std::string_view typedName, const UserDialogs& ui);
// Renames a profile by the same rule; a name in use gives tc_msg20. The store is not saved.
bool RenameProfile(CProList& store, ProfileRecord& profile, std::string_view typedName,
                   const UserDialogs& ui);
// Deletes a profile after asking tc_msg6; the last profile is kept (tc_msg8). The head of the
// list becomes current and the store is saved. When saving fails (reported) the profile is put
// back and false returned.
bool DeleteProfile(CProList& store, ProfileRecord& profile, const UserDialogs& ui);
// Makes the profile with the identifier current; false when there is none.
bool SelectProfile(CProList& store, uint32_t id);

// True when a button of any key set of any mode (and, with `keyboardToo`, of the keyboard key
// table) is assigned to the macro: class 5 for ordinary, 12 for recoil macros.
bool IsMacroAssigned(const ProfileRecord& profile, MacroKind kind, uint32_t macroId,
                     bool keyboardToo);
