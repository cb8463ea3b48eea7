/*
 * Keeps the profile records in one owning list, builds default ones, and moves them between memory
 * and two files in the user folder. OpenProfiles is the start-up path: it clears the list, loads
 * the slots, adds defaults if needed and picks the current profile by its stored identifier.
 * Records enter the list through AddProfileCopy, which looks after their identifiers. The current
 * profile is a plain pointer into that list, so code that frees records must reset it. Fillers
 * have to be installed before OpenProfiles, or new defaults lack that family's part.
 */
#include "profile/ProfileStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "core/AtomicFile.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "core/TextUtil.h"
#include "profile/ProfileId.h"
#include "text/Catalogue.h"

void CProList::SetFiller(DeviceFamily family, ProfileFiller filler) {
    m_fillers[size_t(family)] = std::move(filler);
}

bool CProList::HasFiller(DeviceFamily family) const {
    return bool(m_fillers[size_t(family)]);
}

void CProList::FillFamily(DeviceFamily family, ProfileRecord& profile) const {
    // Calling an empty std::function throws, so a family without a filler is skipped.
    if (const ProfileFiller& fill = m_fillers[size_t(family)]) fill(profile);
}

ProfileRecord CProList::MakeDefaultProfile(std::string_view name) const {
    ProfileRecord r;
    r.SetMagic(ProfileRecord::kMagic);
    r.SetId(NewProfileId());
    for (DeviceFamily f : {DeviceFamily::Mouse, DeviceFamily::Keyboard, DeviceFamily::Pad})
        FillFamily(f, r);
    // Set after the fillers, so the requested name stands whatever a filler wrote.
    r.SetName(name);
    return r;
}

// Each record is held by its own unique_ptr, so the returned pointer stays valid while the list
// grows, until the profile is removed or the list is replaced.
ProfileRecord* CProList::AddProfileCopy(const ProfileRecord& profile) {
    auto copy = std::make_unique<ProfileRecord>(profile);
    // Profiles are found by identifier: a copy whose identifier is taken gets a new one.
    for (int tries = 0; tries < 64 && FindById(copy->Id()) != nullptr; ++tries) {
        const uint32_t taken = copy->Id();
        copy->SetId(NewProfileId());
        DebugLog("Profile identifier 0x%x is taken: 0x%x instead", taken, copy->Id());
    }
    m_list.push_back(std::move(copy));
    return m_list.back().get();
}

void CProList::Remove(const ProfileRecord* profile) {
    // Must come before the erase, which frees the record and would leave m_current dangling.
    if (m_current == profile) m_current = nullptr;
    std::erase_if(m_list, [&](const auto& p) { return p.get() == profile; });
}

void CProList::Clear() {
    m_list.clear();
    m_current = nullptr;
}

std::string CProList::ProFilePath() {
    return gUserDir + "pro.dct";
}
std::string CProList::CurIdFilePath() {
    return gUserDir + "curid.dct";
}

int CProList::LoadProfiles() {
    std::vector<uint8_t> buffer(kProFileSize, 0);
    std::ifstream in(ProFilePath(), std::ios::binary);
    if (!in) {
        // A missing file reads as twelve empty slots, which fail the size check below.
        DebugLog("Open pro file err=%d", errno);
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : 0;
    if (size != std::streamoff(kProFileSize)) {
        DebugLog("Profile has wrong size");
        return 0;
    }
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(buffer.data()), std::streamsize(buffer.size()))) return 0;
    // The old list goes only now that the whole file has been read, so the failures above leave it
    // and the current profile untouched.
    m_list.clear();
    m_current = nullptr;
    int count = 0;
    for (size_t slot = 0; slot < kMaxProfiles; ++slot) {
        const auto bytes = std::span<const uint8_t>(buffer)
                               .subspan(slot * ProfileRecord::kSize)
                               .first<ProfileRecord::kSize>();
        const ProfileRecord r = ProfileRecord::FromBytes(bytes);
        if (!r.IsValid()) continue;
        // When two slots share an identifier, the earlier slot keeps it and the later one is
        // renumbered.
        AddProfileCopy(r);
        ++count;
    }
    return count;
}

bool CProList::SaveProfiles() const {
    std::vector<uint8_t> buffer(kProFileSize, 0);
    size_t slot = 0;
    for (const auto& p : m_list) {
        if (slot == kMaxProfiles) break;
        // A skipped record uses up no slot, so the written ones stay packed: the third one written
        // starts at byte 2 * 56724 = 113448.
        if (p->Id() == 0) continue;
        std::copy(p->bytes().begin(), p->bytes().end(),
                  buffer.begin() + std::ptrdiff_t(slot * ProfileRecord::kSize));
        ++slot;
    }
    const std::string path = ProFilePath();
    if (!WriteFileAtomically(path, buffer)) {
        // Taken at once, since the logging below may change errno.
        const int err = errno;
        DebugLog("Save pro: WriteFile err=%d", err);
        ReportError(
            Format("The profiles could not be saved to %s: %s", path.c_str(), std::strerror(err)));
        return false;
    }
    return true;
}

uint32_t CProList::ReadCurrentId() const {
    std::string bytes;
    if (!ReadWholeFile(CurIdFilePath(), bytes) || bytes.size() < 4) return 0;
    return le::U32(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), 4), 0);
}

bool CProList::WriteCurrentId() const {
    if (!m_current) return true;
    std::array<uint8_t, 4> bytes{};
    le::Put32(bytes, 0, m_current->Id());
    const std::string path = CurIdFilePath();
    if (!WriteFileAtomically(path, bytes)) {
        const int err = errno;
        DebugLog("Save curid: WriteFile err=%d", err);
        ReportError(Format("The current profile could not be saved to %s: %s", path.c_str(),
                           std::strerror(err)));
        return false;
    }
    return true;
}

bool CProList::Save() const {
    const bool saved = SaveProfiles();
    // WriteCurrentId stands first in the expression so that it runs even when saving the profiles
    // failed.
    return WriteCurrentId() && saved;
}

ProfileRecord* CProList::OpenProfiles() {
    Clear();
    const int loaded = LoadProfiles();
    const uint32_t id = ReadCurrentId();
    // Defaults are appended to whatever was loaded: with no stored identifier, 10 loaded profiles
    // and nProfileNum 5, two are added before Count() reaches 12.
    if (id == 0 || loaded == 0) {
        const std::string sound = gExeDir + "DrvSound.wav";
        const bool hasSound = FileExists(sound);
        // The store never holds more profiles than pro.dct can keep.
        for (int n = 1; n <= gVar.nProfileNum && Count() < kMaxProfiles; ++n) {
            ProfileRecord r = MakeDefaultProfile(Format("%s%d", Tc("tc_proname").c_str(), n));
            if (hasSound) r.SetSoundPath(sound);
            AddProfileCopy(r);
        }
    }
    // An identifier that matches no profile falls back to the first one; an empty list gives null.
    m_current = id != 0 ? FindById(id) : nullptr;
    if (!m_current) m_current = First();
    return m_current;
}

ProfileRecord* CProList::FindById(uint32_t id) const {
    for (const auto& p : m_list)
        if (p->Id() == id) return p.get();
    return nullptr;
}

ProfileRecord* CProList::FindByName(std::string_view name) const {
    for (const auto& p : m_list)
        if (EqualsNoCase(p->Name(), name)) return p.get();
    return nullptr;
}
