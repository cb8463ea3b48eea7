#include "profile/ProfileStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "core/AtomicFile.h"
#include "core/FileJournal.h"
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
    if (const ProfileFiller& fill = m_fillers[size_t(family)]) fill(profile);
}

ProfileRecord CProList::MakeDefaultProfile(std::string_view name) const {
    ProfileRecord r;
    r.SetMagic(ProfileRecord::kMagic);
    r.SetId(NewProfileId());
    for (DeviceFamily f : {DeviceFamily::Mouse, DeviceFamily::Keyboard, DeviceFamily::Pad})
        FillFamily(f, r);
    r.SetName(name);
    return r;
}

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
    if (m_current == profile) m_current = nullptr;
    std::erase_if(m_list, [&](const auto& p) { return p.get() == profile; });
}

CProList::Detached CProList::Detach(const ProfileRecord* profile) {
    Detached detached;
    const auto at = std::ranges::find_if(m_list, [&](const auto& p) { return p.get() == profile; });
    if (at == m_list.end()) return detached;
    if (m_current == profile) m_current = nullptr;
    detached.index = size_t(at - m_list.begin());
    detached.profile = std::move(*at);
    m_list.erase(at);
    return detached;
}

ProfileRecord* CProList::Restore(Detached detached) {
    if (!detached.profile) return nullptr;
    const size_t index = std::min(detached.index, m_list.size());
    m_list.insert(m_list.begin() + std::ptrdiff_t(index), std::move(detached.profile));
    return m_list[index].get();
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

namespace {

// "pro.dct.bad-20261215-040512" beside the file (a number added when that name is taken).
std::string AsideName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string aside = path + ".bad-" + stamp;
    for (int n = 2; FileExists(aside) && n < 1000; ++n)
        aside = path + ".bad-" + stamp + "-" + std::to_string(n);
    return aside;
}

// A pro.dct that cannot be loaded would be replaced by the next save, taking every profile the
// user had with it: it is moved aside first. Returns the notice for the user.
std::string MoveUnusableProFile(const std::string& path, const std::string& why) {
    const std::string aside = AsideName(path);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        const int err = errno;
        DebugLog("Move pro file %s aside err=%d", path.c_str(), err);
        if (err == ENOENT) return {};  // another program moved it meanwhile and tells
        return Format(
            "The profiles in %s cannot be read (%s), and the file could not be moved "
            "aside: %s. The default profiles are used; saving them will replace the "
            "file.",
            path.c_str(), why.c_str(), std::strerror(err));
    }
    DebugLog("Pro file %s unusable (%s): moved to %s", path.c_str(), why.c_str(), aside.c_str());
    return Format(
        "The profiles in %s cannot be read (%s). The file was kept as %s and the "
        "default profiles are used.",
        path.c_str(), why.c_str(), aside.c_str());
}

}  // namespace

std::string CProList::TakeLoadNotice() {
    return std::exchange(m_loadNotice, {});
}

int CProList::LoadProfiles() {
    const std::string path = ProFilePath();
    std::vector<uint8_t> buffer;
    uint64_t size = 0;
    if (!ReadFileStart(path, kProFileSize, buffer, size)) {
        const int err = errno;
        DebugLog("Open pro file err=%d", err);
        // A missing file is a fresh user folder; a file that is there but cannot be read is
        // kept. Something else of that name (a folder) is left alone and reported: saving
        // fails then rather than replacing it.
        if (err == EACCES || err == EIO)
            m_loadNotice = MoveUnusableProFile(path, std::strerror(err));
        else if (err != ENOENT)
            m_loadNotice =
                Format("The profiles cannot be read from %s: %s", path.c_str(), std::strerror(err));
        return 0;
    }
    if (size != kProFileSize || buffer.size() != kProFileSize) {
        DebugLog("Profile has wrong size");
        m_loadNotice = MoveUnusableProFile(
            path, Format("%llu bytes instead of %zu", (unsigned long long)size, kProFileSize));
        return 0;
    }
    m_list.clear();
    m_current = nullptr;
    int count = 0;
    for (size_t slot = 0; slot < kMaxProfiles; ++slot) {
        const auto bytes = std::span<const uint8_t>(buffer)
                               .subspan(slot * ProfileRecord::kSize)
                               .first<ProfileRecord::kSize>();
        const ProfileRecord r = ProfileRecord::FromBytes(bytes);
        if (!r.IsValid()) continue;
        AddProfileCopy(r);
        ++count;
    }
    return count;
}

std::vector<uint8_t> CProList::ProImage() const {
    std::vector<uint8_t> buffer(kProFileSize, 0);
    size_t slot = 0;
    for (const auto& p : m_list) {
        if (slot == kMaxProfiles) break;
        if (p->Id() == 0) continue;
        std::copy(p->bytes().begin(), p->bytes().end(),
                  buffer.begin() + std::ptrdiff_t(slot * ProfileRecord::kSize));
        ++slot;
    }
    return buffer;
}

bool CProList::SaveProfiles() const {
    const std::string path = ProFilePath();
    if (!WriteFileAtomically(path, ProImage())) {
        const int err = errno;
        DebugLog("Save pro: WriteFile err=%d", err);
        ReportError(
            Format("The profiles could not be saved to %s: %s", path.c_str(), std::strerror(err)));
        return false;
    }
    return true;
}

bool CProList::StageSave(FileJournal& journal) const {
    const std::string path = ProFilePath();
    if (!journal.Stage(path, ProImage())) {
        const int err = errno;
        DebugLog("Save pro: WriteFile err=%d", err);
        ReportError(
            Format("The profiles could not be saved to %s: %s", path.c_str(), std::strerror(err)));
        return false;
    }
    if (!m_current) return true;
    std::array<uint8_t, 4> bytes{};
    le::Put32(bytes, 0, m_current->Id());
    const std::string idPath = CurIdFilePath();
    if (!journal.Stage(idPath, bytes)) {
        const int err = errno;
        DebugLog("Save curid: WriteFile err=%d", err);
        ReportError(Format("The current profile could not be saved to %s: %s", idPath.c_str(),
                           std::strerror(err)));
        return false;
    }
    return true;
}

uint32_t CProList::ReadCurrentId() const {
    std::vector<uint8_t> bytes;
    uint64_t size = 0;
    const std::string path = CurIdFilePath();
    if (!ReadFileStart(path, 4, bytes, size)) {
        if (errno != ENOENT) DebugLog("Read curid %s err=%d", path.c_str(), errno);
        return 0;
    }
    if (bytes.size() < 4) return 0;
    return le::U32(std::span<const uint8_t>(bytes).first<4>(), 0);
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
    // The current identifier names a profile of the new pro.dct: both change together.
    FileJournal journal(gUserDir);
    if (!StageSave(journal)) return false;
    if (journal.Commit()) return true;
    const int err = errno;
    ReportError(Format("The profiles could not be saved to %s: %s", ProFilePath().c_str(),
                       std::strerror(err)));
    return false;
}

ProfileRecord* CProList::OpenProfiles() {
    Clear();
    const int loaded = LoadProfiles();
    const uint32_t id = ReadCurrentId();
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
