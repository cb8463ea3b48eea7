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

ProfileRecord* CProList::AddProfileCopy(const ProfileRecord& profile) {
    return Append(std::make_unique<ProfileRecord>(profile));
}

ProfileRecord* CProList::Append(std::unique_ptr<ProfileRecord> record) {
    // Profiles are found by identifier: a record whose identifier is taken gets a new one.
    for (int tries = 0; tries < 64 && FindById(record->Id()) != nullptr; ++tries) {
        const uint32_t taken = record->Id();
        record->SetId(NewProfileId());
        DebugLog("Profile identifier 0x%x is taken: 0x%x instead", taken, record->Id());
    }
    m_list.push_back(std::move(record));
    return m_list.back().get();
}

void CProList::Remove(const ProfileRecord* profile) {
    if (m_current == profile) m_current = nullptr;
    std::erase_if(m_partial, [&](const PartialRecord& p) { return p.record == profile; });
    std::erase_if(m_list, [&](const auto& p) { return p.get() == profile; });
}

CProList::Detached CProList::Detach(const ProfileRecord* profile) {
    Detached detached;
    const auto at = std::ranges::find_if(m_list, [&](const auto& p) { return p.get() == profile; });
    if (at == m_list.end()) return detached;
    if (m_current == profile) m_current = nullptr;
    std::erase_if(m_partial, [&](const PartialRecord& p) { return p.record == profile; });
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
    m_partial.clear();
    m_loadedInPart = false;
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

int CProList::LoadProfiles(ProfileLoad load) {
    using profile_layout::kKeyboardAt;  // the header ends where the keyboard settings begin
    const std::string path = ProFilePath();
    // The header of every slot first (616 bytes each), then, for a whole load, the valid slots
    // straight into their records: no copy of the whole file, and no record for empty slots.
    std::vector<uint8_t> headers(kMaxProfiles * kKeyboardAt);
    std::array<FilePiece, kMaxProfiles> pieces;
    for (size_t slot = 0; slot < kMaxProfiles; ++slot)
        pieces[slot] = {slot * ProfileRecord::kSize,
                        std::span(headers).subspan(slot * kKeyboardAt, kKeyboardAt)};
    FilePieceReader file(path);
    const auto unreadable = [&] {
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
    };
    if (!file.IsOpen()) return unreadable();
    if (file.Size() != kProFileSize) {
        DebugLog("Profile has wrong size");
        m_loadNotice = MoveUnusableProFile(
            path,
            Format("%llu bytes instead of %zu", (unsigned long long)file.Size(), kProFileSize));
        return 0;
    }
    if (!file.Read(pieces)) return unreadable();
    std::vector<std::pair<size_t, std::unique_ptr<ProfileRecord>>> valid;
    std::vector<FilePiece> records;
    for (size_t slot = 0; slot < kMaxProfiles; ++slot) {
        const std::span<const uint8_t> header = pieces[slot].into;
        if (le::U32(header, profile_layout::kMagicAt) != ProfileRecord::kMagic ||
            le::U32(header, profile_layout::kIdAt) == 0)
            continue;
        auto record = std::make_unique<ProfileRecord>();
        if (load == ProfileLoad::Whole)
            records.push_back({slot * ProfileRecord::kSize, record->bytes()});
        else
            std::ranges::copy(header, record->bytes().begin());
        valid.emplace_back(slot, std::move(record));
    }
    if (!file.Read(records)) return unreadable();
    Clear();
    for (auto& [slot, record] : valid) {
        const uint32_t storedId = record->Id();
        ProfileRecord* added = Append(std::move(record));
        if (load == ProfileLoad::Headers) m_partial.push_back({added, slot, storedId});
    }
    m_loadedInPart = load == ProfileLoad::Headers;
    return int(valid.size());
}

bool CProList::LoadWhole(ProfileRecord& profile) {
    const auto at = std::ranges::find_if(
        m_partial, [&](const PartialRecord& p) { return p.record == &profile; });
    if (at == m_partial.end()) return true;
    const std::string path = ProFilePath();
    auto whole = std::make_unique<ProfileRecord>();
    const FilePiece piece{at->slot * ProfileRecord::kSize, whole->bytes()};
    uint64_t size = 0;
    const bool read = ReadFilePieces(path, std::span(&piece, 1), size);
    const int err = errno;
    // The header read before must still be the slot's: same identifier, same name.
    const auto header = [](const ProfileRecord& r) {
        return r.bytes().first(profile_layout::kKeyboardAt);
    };
    ProfileRecord stored = profile;
    stored.SetId(at->storedId);
    if (!read || size != kProFileSize || !std::ranges::equal(header(*whole), header(stored))) {
        DebugLog("Load pro slot %zu err=%d", at->slot, read ? 0 : err);
        ReportError(
            Format("The profiles in %s changed while they were read; run the command "
                   "again.",
                   path.c_str()));
        return false;
    }
    whole->SetId(profile.Id());  // a copy whose identifier was taken keeps its new one
    profile = *whole;
    m_partial.erase(at);
    return true;
}

bool CProList::RefuseSaveOfPart() const {
    if (!m_loadedInPart) return false;
    DebugLog("Save pro: the profiles were loaded in part");
    ReportError(
        Format("The profiles were read in part and are not saved to %s.", ProFilePath().c_str()));
    errno = EINVAL;
    return true;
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

std::vector<std::span<const uint8_t>> CProList::ProPieces() const {
    static constexpr std::array<uint8_t, ProfileRecord::kSize> kEmptySlot{};
    std::vector<std::span<const uint8_t>> pieces;
    for (const auto& p : m_list) {
        if (pieces.size() == kMaxProfiles) break;
        if (p->Id() != 0) pieces.push_back(p->bytes());
    }
    while (pieces.size() < kMaxProfiles) pieces.push_back(kEmptySlot);
    return pieces;
}

bool CProList::SaveProfiles() const {
    if (RefuseSaveOfPart()) return false;
    const std::string path = ProFilePath();
    if (!WriteFileAtomically(path, ProPieces())) {
        const int err = errno;
        DebugLog("Save pro: WriteFile err=%d", err);
        ReportError(
            Format("The profiles could not be saved to %s: %s", path.c_str(), std::strerror(err)));
        return false;
    }
    return true;
}

bool CProList::StageSave(FileJournal& journal) const {
    if (RefuseSaveOfPart()) return false;
    const std::string path = ProFilePath();
    if (!journal.Stage(path, ProPieces())) {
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

ProfileRecord* CProList::OpenProfiles(ProfileLoad load) {
    Clear();
    const int loaded = LoadProfiles(load);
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
