/*
 * Runs the user's commands on whole profiles against the shared `CProList`, and searches one
 * profile's buttons for a macro. Adding and deleting first change the list in memory, then save
 * it, and undo the change when saving fails, so both remember the current profile beforehand.
 * Renaming and selecting change memory only and leave saving to the caller.
 */
#include "profile/ProfileCommands.h"

#include "core/TextUtil.h"
#include "profile/SafeNames.h"

ProfileRecord* AddProfile(CProList& store, std::string_view typedName, const UserDialogs& ui) {
    if (store.Count() >= kMaxProfiles) {
        ui.Show("The number of profile has reached it's maximum");
        return nullptr;
    }
    // The name may become a folder name (imported macros), so it must be one.
    std::string name;
    switch (CheckProfileName(typedName, ProfileRecord::kMaxNameChars + 1, name)) {
        case TypedName::Empty:
            return nullptr;
        case TypedName::Invalid:
            ui.Show("Invalid name.");
            return nullptr;
        case TypedName::Ok:
            break;
    }
    // The cut name is compared, not the typed one, so two long names that differ only after the
    // cut count as the same.
    if (store.FindByName(name)) {
        ui.Show(CatalogueText("tc_msg20"));
        return nullptr;
    }
    ProfileRecord* const previous = store.Current();
    ProfileRecord* added = store.AddProfileCopy(store.MakeDefaultProfile(name));
    store.SetCurrent(added);
    if (!store.Save()) {
        // The failure was reported; the list stays as the files are.
        store.Remove(added);
        store.SetCurrent(previous);
        return nullptr;
    }
    return added;
}

bool RenameProfile(CProList& store, ProfileRecord& profile, std::string_view typedName,
                   const UserDialogs& ui) {
    std::string name;
    switch (CheckProfileName(typedName, ProfileRecord::kMaxNameChars + 1, name)) {
        case TypedName::Empty:
            return false;
        case TypedName::Invalid:
            ui.Show("Invalid name.");
            return false;
        case TypedName::Ok:
            break;
    }
    if (store.FindByName(name)) {
        ui.Show(CatalogueText("tc_msg20"));
        return false;
    }
    profile.SetName(name);
    return true;
}

bool DeleteProfile(CProList& store, ProfileRecord& profile, const UserDialogs& ui) {
    // With at least two profiles here, one remains after `Detach` for `First` to make current.
    if (store.Count() <= 1) {
        ui.Show(CatalogueText("tc_msg8"));
        return false;
    }
    if (!ui.Ask(CatalogueText("tc_msg6"))) return false;
    ProfileRecord* const previous = store.Current();
    // The profile is held outside the list until the save is decided, so that it can still be put
    // back.
    CProList::Detached removed = store.Detach(&profile);
    store.SetCurrent(store.First());
    if (!store.Save()) {
        // The failure was reported; the profile stays where it was.
        store.Restore(std::move(removed));
        store.SetCurrent(previous);
        return false;
    }
    return true;
}

// An unknown identifier leaves the current profile as it was.
bool SelectProfile(CProList& store, uint32_t id) {
    ProfileRecord* profile = store.FindById(id);
    if (!profile) return false;
    store.SetCurrent(profile);
    return true;
}

bool IsMacroAssigned(const ProfileRecord& profile, MacroKind kind, uint32_t macroId,
                     bool keyboardToo) {
    using namespace profile_layout;
    const uint8_t cls = MacroClass(kind);
    // Both class and identifier must match: a button of class 12 with `MacroID` 7 does not use
    // ordinary macro 7, which needs class 5.
    auto uses = [&](const KeyInfo& k) { return k.FunClass() == cls && k.MacroID == macroId; };
    for (size_t m = 0; m < kModeCount; ++m)
        for (size_t s = 0; s < kKeySets; ++s)
            for (size_t i = 0; i < kKeysPerSet; ++i)
                if (uses(profile.Ms().Mode(m).Key(s, i))) return true;
    if (keyboardToo && kind == MacroKind::Ordinary)
        for (size_t i = 0; i < kKeyboardKeys; ++i)
            if (uses(profile.KeyboardKey(i))) return true;
    return false;
}
