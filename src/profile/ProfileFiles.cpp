#include "profile/ProfileFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/AtomicFile.h"
#include "core/FileJournal.h"
#include "core/FileRollback.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "core/TextUtil.h"
#include "profile/MacroFiles.h"
#include "profile/ProfileId.h"
#include "profile/SafeNames.h"
#include "text/Catalogue.h"

using namespace profile_layout;

namespace {

// The same numbers mark a button's function class and the class in a macro slot, so the builders
// pass FunClass() straight on to StoreSlot.
constexpr uint8_t kClassMacro = 5;
constexpr uint8_t kClassRecoil = 12;

// A window into the image, not a copy: writes land in the vector. The caller keeps `at` plus 1480
// within the image, since a span does not promise a bounds check.
std::span<uint8_t, MacroRecord::kSize> Slot(std::vector<uint8_t>& image, size_t at) {
    return std::span<uint8_t>(image).subspan(at).first<MacroRecord::kSize>();
}

// A macro record as a slot of a profile or key configuration file.
void StoreSlot(std::span<uint8_t, MacroRecord::kSize> slot, MacroRecord record, uint8_t cls,
               const MacroKey& key) {
    // The record came in by value, so these two changes stay out of the store. They come before
    // the enciphering because the stored bytes are made from the record as it is then.
    record.ClearChanged();
    record.SetBuffer(cls);
    const MacroRecord::Bytes stored = EncipherMacro(record, key);
    std::copy(stored.begin(), stored.end(), slot.begin());
}

// The macro a button uses, when it is in the list of its kind.
const MacroRecord* MacroOf(const KeyInfo& k, const CMacroStore& macros, bool recoilToo) {
    // A button whose identifier is not in the list gives null, and both builders then leave it
    // without a slot.
    if (k.FunClass() == kClassMacro) return macros.List(MacroKind::Ordinary).Find(k.MacroID);
    if (recoilToo && k.FunClass() == kClassRecoil)
        return macros.List(MacroKind::Recoil).Find(k.MacroID);
    return nullptr;
}

bool WriteImage(const std::string& path, std::span<const uint8_t> image, const char* failure,
                const UserDialogs& ui) {
    if (WriteFileAtomically(path, image)) return true;
    DebugLog("%s %s err=%d", failure, path.c_str(), errno);
    ui.Show(failure);
    return false;
}

// Stages a macro file (enciphered, its changed bits cleared), making its folder; a failure is
// reported as a failed save of the macro.
bool StageMacro(FileJournal& journal, FileRollback& madeFolders, const std::string& file,
                MacroRecord record, const MacroKey& key) {
    record.ClearChanged();
    madeFolders.Remember(file);
    if (MakeSureFolderExist(file) && journal.Stage(file, EncipherMacro(record, key))) return true;
    const int err = errno;
    DebugLog("save_macro_to_file_mcb: CreateFile err=0x%x, %s", err, file.c_str());
    ReportError(Format("The macro could not be saved to %s: %s", file.c_str(), std::strerror(err)));
    return false;
}

// The key table entries of the image that play the macro get the present table's entries.
void KeepPresentButtons(std::vector<uint8_t>& image, uint32_t macroId,
                        const ModeKeyTable& present) {
    for (size_t m = 0; m < kModeCount; ++m)
        for (size_t i = 0; i < kKeysPerSet; ++i) {
            const auto entry = std::span<uint8_t>(image)
                                   .subspan(kKygTablesAt + m * kKeySetSize + i * KeyInfo::kSize)
                                   .first<KeyInfo::kSize>();
            const KeyInfo k = KeyInfo::Decode(entry);
            if ((k.FunClass() == kClassMacro || k.FunClass() == kClassRecoil) &&
                k.MacroID == macroId)
                present[m][i].Encode(entry);
        }
}

}  // namespace

std::vector<uint8_t> BuildProfileImage(const ProfileRecord& profile, const CMacroStore& macros) {
    std::vector<uint8_t> image(kBkmSize, 0);
    std::copy(profile.bytes().begin(), profile.bytes().end(), image.begin());
    std::vector<std::pair<const MacroRecord*, uint8_t>> used;
    auto collect = [&](const KeyInfo& k, bool recoilToo) {
        const MacroRecord* r = MacroOf(k, macros, recoilToo);
        if (!r || used.size() == kBkmMacroSlots) return;
        const bool seen = std::any_of(used.begin(), used.end(),
                                      [&](const auto& u) { return u.first->Id() == r->Id(); });
        if (!seen) used.emplace_back(r, k.FunClass());
    };
    const ConstMouseSettings ms = profile.Ms();
    for (size_t m = 0; m < kModeCount; ++m)
        for (size_t s = 0; s < kKeySets; ++s)
            for (size_t i = 0; i < kKeysPerSet; ++i)
                if (const uint8_t c = ms.Mode(m).KeyClass(s, i);
                    c == kClassMacro || c == kClassRecoil)
                    collect(ms.Mode(m).Key(s, i), true);
    for (size_t i = 0; i < kKeyboardKeys; ++i) collect(profile.KeyboardKey(i), false);
    for (size_t j = 0; j < used.size(); ++j)
        StoreSlot(Slot(image, ProfileRecord::kSize + j * MacroRecord::kSize), *used[j].first,
                  used[j].second, macros.Key());
    return image;
}

bool ExportProfile(const CProList& store, const CMacroStore& macros, const std::string& path,
                   const UserDialogs& ui) {
    const ProfileRecord* current = store.Current();
    if (!current) return false;
    return WriteImage(path, BuildProfileImage(*current, macros), "Create profile failed.", ui);
}

ProfileRecord* ImportProfile(CProList& store, CMacroStore& macros, const ModeKeyTable& buttonTable,
                             const std::string& path, const UserDialogs& ui) {
    if (store.Count() >= kMaxProfiles) {
        ui.Show("The number of profile has reached it's maximum");
        return nullptr;
    }
    // The file's title names the profile and the macro sub-folders: it is made safe first.
    const std::string name = MakeSafeFileName(FileTitle(path), ProfileRecord::kMaxNameChars + 1);
    if (store.FindByName(name)) {
        ui.Show(CatalogueText("tc_msg20"));
        return nullptr;
    }
    // Only a regular file is read (a FIFO would never end), and no more than the format holds.
    std::vector<uint8_t> image;
    uint64_t size = 0;
    if (!ReadFileStart(path, kBkmSize, image, size)) {
        DebugLog("ImportProfile: %s err=%d", path.c_str(), errno);
        ui.Show("Open profile failed");
        return nullptr;
    }
    if (size != kBkmSize || image.size() != kBkmSize) {
        ui.Show("Check profile failed.");
        return nullptr;
    }
    ProfileRecord profile =
        ProfileRecord::FromBytes(std::span<const uint8_t>(image).first<ProfileRecord::kSize>());
    if (!profile.IsValid()) {
        ui.Show("This is not a valid profile");
        return nullptr;
    }

    // The macros and the profile are planned first and then written together.
    struct Planned {
        MacroKind kind;
        std::string name, file;
        MacroRecord record;
    };
    std::vector<Planned> planned;
    // The macros go into a folder named after the profile where macros are loaded from
    // sub-folders (MacroDir); without it only the top of the macro folders is loaded, so they
    // go there.
    const bool intoFolder = gVar.nMacroDir != 0;
    const std::string sub = intoFolder ? name + "/" : "";
    MouseSettings ms = profile.Ms();
    // The buttons that play a macro: only these are relinked (or given back their present
    // function) below, so the slots need not look at every button again.
    struct Position {
        size_t mode, set, index;
    };
    std::vector<Position> macroButtons;
    for (size_t m = 0; m < kModeCount; ++m)
        for (size_t s = 0; s < kKeySets; ++s)
            for (size_t i = 0; i < kKeysPerSet; ++i) {
                const uint8_t cls = ms.Mode(m).KeyClass(s, i);
                if (cls == kClassMacro || cls == kClassRecoil) macroButtons.push_back({m, s, i});
            }
    for (size_t j = 0; j < kBkmMacroSlots; ++j) {
        const auto slot = Slot(image, ProfileRecord::kSize + j * MacroRecord::kSize);
        if (le::U32(slot, 0) == 0) continue;
        const auto stored = ReadStoredMacro(slot, macros.Key(), true);
        if (!stored) {
            // A slot that is not a macro would only be written as a broken macro file.
            DebugLog("ImportProfile: macro slot %d is not valid", int(j));
            continue;
        }
        MacroRecord r = stored->record;
        const uint8_t cls = r.Buffer();
        if (cls != kClassMacro && cls != kClassRecoil) {
            // No button plays a macro of another class: it would only be a stray file.
            DebugLog("ImportProfile: macro slot %d has class %d", int(j), int(cls));
            continue;
        }
        r.SetBuffer(0);
        r.ClearChanged();
        const MacroKind kind = cls == kClassRecoil ? MacroKind::Recoil : MacroKind::Ordinary;
        const std::string macroName =
            DistinctName(MakeSafeFileName(r.Name(), MacroRecord::kMaxNameChars + 1),
                         MacroRecord::kMaxNameChars + 1, [&](std::string_view n) {
                             return std::ranges::any_of(planned, [&](const Planned& p) {
                                 return p.kind == kind && EqualsNoCase(p.name, n);
                             });
                         });
        const std::string file =
            CMacroStore::RootDir(kind) + sub + macroName + MacroExtension(kind);
        bool take = true;
        if (FileExists(file))
            take = ui.Ask(Format("%s  %s,  %s", CatalogueText("tc_macro_msg8").c_str(),
                                 macroName.c_str(), CatalogueText("tc_macro_msg35").c_str()));
        const uint32_t oldId = r.Id();
        const uint32_t newId = NewProfileId();
        for (const auto [m, s, i] : macroButtons) {
            KeyInfo k = ms.Mode(m).Key(s, i);
            if ((k.FunClass() != kClassMacro && k.FunClass() != kClassRecoil) || k.MacroID != oldId)
                continue;
            if (take)
                k.MacroID = newId;
            else
                k = buttonTable[m][i];
            ms.Mode(m).SetKey(s, i, k);
        }
        // Answered no: the existing file stays as it is and the imported macro is dropped.
        if (!take) continue;
        r.SetId(newId);
        if (r.Name() != macroName) r.SetName(macroName);
        planned.push_back({kind, macroName, file, r});
    }

    // Every file of the import changes at once (FileJournal): a kill leaves the old or the new
    // folder. Folders made for it go again when it fails.
    profile.SetId(NewProfileId());
    profile.SetName(name);
    ProfileRecord* const previous = store.Current();
    ProfileRecord* added = store.AddProfileCopy(profile);
    store.SetCurrent(added);
    FileRollback madeFolders;
    FileJournal journal(gUserDir);
    bool staged = store.StageSave(journal);
    for (size_t i = 0; staged && i < planned.size(); ++i)
        staged = StageMacro(journal, madeFolders, planned[i].file, planned[i].record, macros.Key());
    if (!staged || !journal.Commit()) {
        if (staged) ReportError(Format("The profile could not be saved: %s", std::strerror(errno)));
        if (journal.Started()) madeFolders.Commit();  // the next start completes it
        store.Remove(added);
        store.SetCurrent(previous);
        return nullptr;
    }
    madeFolders.Commit();

    for (const Planned& p : planned) {
        MacroNode& root = macros.Tree(p.kind);
        MacroNode* folder = intoFolder ? root.FindChild(name) : &root;
        if (!folder) folder = root.AddChild(name, true);
        if (MacroNode* old = folder->FindChild(p.name)) {
            if (const MacroRecord* replaced = macros.List(p.kind).Find(old->macroId))
                macros.List(p.kind).Remove(replaced);
            folder->RemoveChild(old);
        }
        macros.List(p.kind).Add(p.record);
        folder->AddChild(p.name, false, p.record.Id());
    }
    return added;
}

std::vector<uint8_t> BuildKeyConfigImage(const ProfileRecord& profile, const CMacroStore& macros) {
    std::vector<uint8_t> image(kKygSize, 0);
    le::Put32(image, 0, kKygMagic);
    size_t used = 0;
    for (size_t m = 0; m < kModeCount; ++m) {
        // The table is copied whole first, also once the slots are full; buttons with a macro are
        // then rewritten in the image. Mode 1 lands at 22204 + 1848 = 24052.
        const auto table = profile.Ms().Mode(m).KeySet(0);
        const size_t tableAt = kKygTablesAt + m * kKeySetSize;
        std::copy(table.begin(), table.end(), image.begin() + std::ptrdiff_t(tableAt));
        for (size_t i = 0; i < kKeysPerSet && used < kKygMacroSlots; ++i) {
            const auto entry = std::span<uint8_t>(image)
                                   .subspan(tableAt + i * KeyInfo::kSize)
                                   .first<KeyInfo::kSize>();
            KeyInfo k = KeyInfo::Decode(entry);
            const MacroRecord* r = MacroOf(k, macros, true);
            if (!r) continue;
            // Every use gets its own copy under a new identifier.
            MacroRecord copy = *r;
            copy.SetId(NewProfileId());
            // Button and slot get the same new identifier, which ImportKeyConfig keeps, so its
            // tables fit without renumbering.
            k.MacroID = copy.Id();
            k.Encode(entry);
            StoreSlot(Slot(image, 4 + used * MacroRecord::kSize), copy, k.FunClass(), macros.Key());
            ++used;
        }
    }
    return image;
}

bool ExportKeyConfig(const CProList& store, const CMacroStore& macros, const std::string& path,
                     const UserDialogs& ui) {
    const ProfileRecord* current = store.Current();
    if (!current) return false;
    return WriteImage(path, BuildKeyConfigImage(*current, macros), "Create keycfg failed.", ui);
}

bool ImportKeyConfig(CProList& store, CMacroStore& macros, ModeKeyTable& buttonTable,
                     const std::string& path, const UserDialogs& ui) {
    ProfileRecord* current = store.Current();
    if (!current) return false;
    std::vector<uint8_t> image;
    uint64_t size = 0;
    if (!ReadFileStart(path, kKygSize, image, size)) {
        DebugLog("ImportKeyConfig: %s err=%d", path.c_str(), errno);
        ui.Show("Open keycfg failed");
        return false;
    }
    // An incomplete file would be taken now and ignored at the next start: it is refused.
    if (image.size() < kKygSize) {
        ui.Show("Read keycfg failed.");
        return false;
    }
    if (size > kKygSize || le::U32(image, 0) != kKygMagic) {
        ui.Show("This is not a valid keycfg");
        return false;
    }
    // The macros, keycfg.kyg and the profile change at once (FileJournal).
    // The macros taken so far, with the names their files got.
    struct Taken {
        MacroKind kind;
        std::string name;
        MacroRecord record;
    };
    std::vector<Taken> taken;
    FileRollback madeFolders;
    FileJournal journal(gUserDir);
    for (size_t j = 0; j < kKygMacroSlots; ++j) {
        const auto stored =
            ReadStoredMacro(Slot(image, 4 + j * MacroRecord::kSize), macros.Key(), true);
        if (!stored) continue;
        MacroRecord r = stored->record;
        const uint8_t cls = r.Buffer();
        if (cls != kClassMacro && cls != kClassRecoil) continue;
        r.SetBuffer(0);
        r.ClearChanged();
        const MacroKind kind = cls == kClassRecoil ? MacroKind::Recoil : MacroKind::Ordinary;
        const std::string macroName =
            DistinctName(MakeSafeFileName(r.Name(), MacroRecord::kMaxNameChars + 1),
                         MacroRecord::kMaxNameChars + 1, [&](std::string_view n) {
                             return std::ranges::any_of(taken, [&](const Taken& t) {
                                 return t.kind == kind && EqualsNoCase(t.name, n);
                             });
                         });
        const std::string file = CMacroStore::OrgMacDir() + macroName + MacroExtension(kind);
        // A macro of that name is there: replaced only when the user agrees, as for profile
        // files; otherwise its buttons keep their present functions.
        if (FileExists(file) &&
            !ui.Ask(Format("%s  %s,  %s", CatalogueText("tc_macro_msg8").c_str(), macroName.c_str(),
                           CatalogueText("tc_macro_msg35").c_str()))) {
            KeepPresentButtons(image, r.Id(), buttonTable);
            continue;
        }
        if (r.Name() != macroName) r.SetName(macroName);
        if (!StageMacro(journal, madeFolders, file, r, macros.Key())) return false;  // reported
        taken.push_back({kind, macroName, r});
    }
    if (!journal.Stage(KeyConfigPath(), image)) {
        const int err = errno;
        ReportError(Format("The key configuration could not be saved to %s: %s",
                           KeyConfigPath().c_str(), std::strerror(err)));
        return false;
    }
    const ProfileRecord before = *current;
    store.FillFamily(DeviceFamily::Mouse, *current);
    bool staged = store.StageSave(journal);
    if (!staged || !journal.Commit()) {
        if (staged)
            ReportError(
                Format("The key configuration could not be saved: %s", std::strerror(errno)));
        if (journal.Started()) madeFolders.Commit();  // the next start completes it
        *current = before;
        return false;
    }
    madeFolders.Commit();
    for (const auto& [kind, name, r] : taken) {
        if (MacroRecord* same = macros.List(kind).Find(r.Id()))
            *same = r;
        else
            macros.List(kind).Add(r);
    }
    buttonTable = KeyTablesOf(image);
    return true;
}

std::string KeyConfigPath() {
    return gUserDir + "keycfg.kyg";
}

ModeKeyTable KeyTablesOf(std::span<const uint8_t> image) {
    ModeKeyTable table{};
    // The last entry, mode 2 and index 20, is at 22204 + 2 x 1848 + 20 x 88 = 27660 and ends at
    // 27748, the image size.
    for (size_t m = 0; m < kModeCount; ++m)
        for (size_t i = 0; i < kKeysPerSet; ++i)
            table[m][i] =
                KeyInfo::Decode(image.subspan(kKygTablesAt + m * kKeySetSize + i * KeyInfo::kSize)
                                    .first<KeyInfo::kSize>());
    return table;
}

std::optional<ModeKeyTable> ReadKeyConfig() {
    std::vector<uint8_t> image;
    uint64_t size = 0;
    const std::string path = KeyConfigPath();
    if (!ReadFileStart(path, kKygSize, image, size)) {
        if (errno != ENOENT) DebugLog("ReadKeyConfig: %s err=%d", path.c_str(), errno);
        return std::nullopt;
    }
    if (image.size() < kKygSize || le::U32(image, 0) != kKygMagic) return std::nullopt;
    return KeyTablesOf(image);
}

bool WriteKeyConfig(std::span<const uint8_t> image) {
    const std::string path = KeyConfigPath();
    if (WriteFileAtomically(path, image)) return true;
    // Saved at once: the log call could change errno before strerror needs it.
    const int err = errno;
    DebugLog("WriteKeyConfig: %s err=%d", path.c_str(), err);
    ReportError(Format("The key configuration could not be saved to %s: %s", path.c_str(),
                       std::strerror(err)));
    return false;
}
