#pragma once
// The profile store: the profile records in memory, the current profile, and the files
// "pro.dct" (twelve 56724-byte slots) and "curid.dct" (the u32 identifier of the current
// profile) in the per-user folder gUserDir.
//
// Default profiles are filled by the device families present (mouse, keyboard, pad), which
// plug their `InitProfile` in as fillers; the store itself knows no device.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "profile/ProfileRecord.h"

class FileJournal;

enum class DeviceFamily { Mouse = 0, Keyboard = 1, Pad = 2 };
using ProfileFiller = std::function<void(ProfileRecord&)>;

constexpr size_t kMaxProfiles = 12;
constexpr size_t kProFileSize = kMaxProfiles * ProfileRecord::kSize;  // 680688

// How much of each stored record a load reads.
enum class ProfileLoad {
    Whole,    // every record whole: the store can be changed and saved
    Headers,  // the first 616 bytes of each record (magic, identifier, sound path, name); the
              // rest stays zero until LoadWhole. A store loaded so is never saved.
};

class CProList {
public:
    // Installs (or, with an empty function, removes) the defaults of a device family.
    void SetFiller(DeviceFamily family, ProfileFiller filler);
    bool HasFiller(DeviceFamily family) const;
    // Resets one family's part of the profile to its defaults (nothing without a filler).
    void FillFamily(DeviceFamily family, ProfileRecord& profile) const;

    // A new profile: magic, identifier from NewProfileId, the defaults of every present family
    // (mouse, keyboard, pad in this order), the name cut to 19 characters.
    ProfileRecord MakeDefaultProfile(std::string_view name) const;
    // Appends a copy to the list and returns it.
    ProfileRecord* AddProfileCopy(const ProfileRecord& profile);
    // Removes (and frees) a profile; the current profile becomes none when it was that one.
    void Remove(const ProfileRecord* profile);
    // Takes a profile out of the list (the current profile becomes none when it was that one)
    // and hands it over with its former place, so a change that could not be saved can put
    // it back with Restore.
    struct Detached {
        std::unique_ptr<ProfileRecord> profile;
        size_t index = 0;
    };
    Detached Detach(const ProfileRecord* profile);
    ProfileRecord* Restore(Detached detached);
    void Clear();

    // Loads pro.dct: the list is replaced by its valid slots, in slot order; returns their
    // number. A missing file or one of the wrong size loads nothing and leaves the list as is.
    // A file of the wrong size (or one that cannot be read) is moved aside first, to
    // "pro.dct.bad-<date>-<time>", so the next save does not replace the profiles it may hold;
    // something else of that name (a folder) is left alone. Either leaves a notice.
    int LoadProfiles(ProfileLoad load = ProfileLoad::Whole);
    // What the user must be told about the last load (where an unusable pro.dct went), once;
    // empty when nothing. The caller shows it when it holds no lock.
    std::string TakeLoadNotice();
    // Writes the first 12 profiles with a non-zero identifier to pro.dct, replacing the file as
    // a whole. A failure is logged and reported; false then, and the old file stays.
    bool SaveProfiles() const;
    // The identifier in curid.dct, 0 when it is missing or unreadable.
    uint32_t ReadCurrentId() const;
    // Writes the current profile's identifier (nothing without a current profile).
    bool WriteCurrentId() const;
    // pro.dct and curid.dct together (FileJournal): after a kill at any moment both are old or
    // both are new. A failure is reported; false then, and both files stay.
    bool Save() const;
    // The image of pro.dct: the first 12 profiles with a non-zero identifier.
    std::vector<uint8_t> ProImage() const;
    // The same as its 12 slots: the records themselves, then empty slots.
    std::vector<std::span<const uint8_t>> ProPieces() const;
    // Stages pro.dct and (with a current profile) curid.dct into a change of several files;
    // a failure is reported.
    bool StageSave(FileJournal& journal) const;
    // Start-up: load, make the default profiles when nothing usable was stored, choose the
    // current profile. Returns the current profile.
    ProfileRecord* OpenProfiles(ProfileLoad load = ProfileLoad::Whole);
    // After a load of the headers: reads the rest of this profile's record from its slot of
    // pro.dct (nothing for a profile that is whole). False, after a message, when the slot no
    // longer holds the profile that was loaded (another program saved meanwhile).
    bool LoadWhole(ProfileRecord& profile);
    // True from a load of the headers until the list is cleared: saving is refused then, so a
    // record read in part never replaces a stored one.
    bool LoadedInPart() const { return m_loadedInPart; }

    ProfileRecord* Current() const { return m_current; }
    void SetCurrent(ProfileRecord* profile) { m_current = profile; }
    ProfileRecord* First() const { return m_list.empty() ? nullptr : m_list.front().get(); }
    ProfileRecord* FindById(uint32_t id) const;
    // Profile names are compared without regard to case.
    ProfileRecord* FindByName(std::string_view name) const;
    size_t Count() const { return m_list.size(); }
    ProfileRecord* At(size_t i) const { return i < m_list.size() ? m_list[i].get() : nullptr; }

    static std::string ProFilePath();
    static std::string CurIdFilePath();

private:
    // Appends a record (a new identifier when its own is taken) and returns it.
    ProfileRecord* Append(std::unique_ptr<ProfileRecord> record);
    bool RefuseSaveOfPart() const;

    // A record loaded as its header only: its slot, and the identifier stored there.
    struct PartialRecord {
        const ProfileRecord* record = nullptr;
        size_t slot = 0;
        uint32_t storedId = 0;
    };

    std::vector<std::unique_ptr<ProfileRecord>> m_list;
    std::vector<PartialRecord> m_partial;
    bool m_loadedInPart = false;
    ProfileRecord* m_current = nullptr;
    std::string m_loadNotice;
    std::array<ProfileFiller, 3> m_fillers;
};
