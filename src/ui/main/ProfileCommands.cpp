// The main window's commands on whole profiles and on the devices: select, add, delete,
// rename, the profile menu with export and import, Apply and Restore, and the two checks the
// macro and trajectory pages borrow.
#include "profile/ProfileCommands.h"

#include <QPoint>
#include <algorithm>

#include "config/ButtonTable.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "device/DeviceState.h"
#include "device/HidDev.h"
#include "device/mouse/DrvDace.h"
#include "profile/MacroUsers.h"
#include "profile/ProfileFiles.h"
#include "text/Catalogue.h"
#include "ui/controls/SkinMenu.h"
#include "ui/main/MainDialogs.h"
#include "ui/main/ProgressDlg.h"
#include "ui/main/UiTrace.h"
#include "ui/main/VorlynDlg.h"
#include "ui/pages/BulletDlg.h"
#include "ui/pages/KbSettingDlg.h"
#include "ui/pages/MacroDlg.h"
#include "ui/pages/MsSettingDlg.h"
#include "ui/pages/PadSettingDlg.h"

namespace {

// Handed to the menu when it opens and returned with the choice; OnProfileMenuChoice drops choices
// that carry another tag.
constexpr int kProfileMenuTag = 2;
enum MenuId { kExport = 3, kImport = 4, kExportKeys = 5, kImportKeys = 6, kRename = 7 };

// Function class 8 function 192 needs a class 8 function 194 in the same key set (game keys).
constexpr uint32_t kGameKeyFrom = (8u << 24) | 192u;
// The class sits in the top byte and the function number below it: 8 and 192 make 0x080000C0, 8
// and 194 make 0x080000C2. GameKeyRuleBroken compares the whole FunID with these two.
constexpr uint32_t kGameKeyTo = (8u << 24) | 194u;

// A bracket around a modal action: the current device's picture pauses while it runs.
class BusyScope {
public:
    explicit BusyScope(CVorlynDlg& dlg) : m_dlg(dlg) { m_dlg.SetBusy(true); }
    // Doing this in the destructor covers every early return of the commands, such as a cancelled
    // dialog.
    ~BusyScope() { m_dlg.SetBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    CVorlynDlg& m_dlg;
};

UserDialogs MakeUserDialogs(MainDialogs& dialogs, QWidget* owner) {
    UserDialogs ui;
    // The callbacks keep a reference to the dialogs and the bare owner pointer, so the result must
    // not outlive either. The commands here build it for a single call, and that call runs under
    // the profile lock, so these dialogs can open while the lock is held.
    ui.show = [&dialogs, owner](std::string_view text) {
        dialogs.ShowMessage(owner, std::string(text));
    };
    ui.ask = [&dialogs, owner](std::string_view text) {
        return dialogs.AskQuestion(owner, std::string(text));
    };
    return ui;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The list

void CVorlynDlg::LoadProfilesIfEmpty() {
    std::string notice;
    if (m_store.Count() == 0) {
        std::lock_guard lock(m_profileLock);
        m_store.OpenProfiles();
        notice = m_store.TakeLoadNotice();
    }
    // Checked apart from the store: the profiles may be loaded before the list exists, and a list
    // that already has lines is not filled twice.
    if (m_pList && m_pList->Count() == 0) FillProfileList();
    // Where an unreadable pro.dct went; shown once the profile lock is let go.
    if (!notice.empty()) m_dialogs.ShowMessage(this, notice);
}

void CVorlynDlg::FillProfileList() {
    // Emptied first, so a refill does not double the lines. Nothing is selected here; that is left
    // to SelectProfile.
    m_pList->DeleteAll();
    for (size_t i = 0; i < m_store.Count(); ++i) AddProfileItem(*m_store.At(i), false);
}

// One leaf per profile; its record carries the profile identifier.
TreeItem CVorlynDlg::AddProfileItem(const ProfileRecord& profile, bool select) {
    // The identifier is stored as a signed number and cast back in OnListItemClick. No bits are
    // lost on the way: 0xFFFFFFFE is kept as -2 and comes back as 0xFFFFFFFE.
    return m_pList->AddItem(false, kTreeRoot, select, m_imgProIcon, false, profile.Name(),
                            int32_t(profile.Id()), 0, 0);
}

TreeItem CVorlynDlg::ProfileItem(uint32_t profileId) const {
    // Item 0 stands for no item, which is also the answer while there is no list.
    return m_pList ? m_pList->ItemByValue(int32_t(profileId)) : 0;
}

void CVorlynDlg::SelectProfile(uint32_t id) {
    {
        std::lock_guard lock(m_profileLock);
        // The leading :: picks the free function; without it the name would mean this method. When
        // it refuses, the list and the pages stay as they were. The lock covers only this change
        // and is let go before the pages refresh.
        if (!::SelectProfile(m_store, id)) return;
    }
    if (m_pList) m_pList->SelectByValue(int32_t(id));
    DebugLog("Init UI Layout for 0x%x", gVar.sensor.nSensor);
    UpdateModeButtons();
    RefreshPages();
    ProfileRecord* current = m_store.Current();
    // The keyboard and pad pages may be absent, so each is checked before it is given the new
    // profile.
    if (m_pKbDlg) m_pKbDlg->RefreshFromProfile(current);
    if (m_pPadDlg) m_pPadDlg->RefreshFromProfile(current);
}

void CVorlynDlg::OnListItemClick(int controlId, TreeItem item) {
    if (controlId != kProfileListId || item == 0) return;
    const TreeItemRecord* record = m_pList->FindRecord(item);
    const uint32_t id = record ? uint32_t(record->value) : 0;
    // A line can be selected only if it still has a record and its identifier is still in the
    // store.
    if (!record || !m_store.FindById(id)) {
        m_dialogs.ShowMessage(this, "OnListItemClick: pItem=0");
        return;
    }
    SelectProfile(id);
    m_store.WriteCurrentId();
}

// ---------------------------------------------------------------------------------------------
// Add, delete, rename

void CVorlynDlg::OnAddProfile() {
    DestroyPoplix();
    // Checked before the name is asked for, so nobody types a name that cannot be used.
    if (m_store.Count() >= kMaxProfiles) {
        m_dialogs.ShowMessage(this, "The number of profile has reached it's maximum");
        return;
    }
    BusyScope busy(*this);
    const auto name = m_dialogs.AskText(this, Text("tc_msg3"));
    // Only a cancelled dialog ends here. An empty typed name is still a value and goes on to
    // AddProfile.
    if (!name) return;
    ProfileRecord* added = nullptr;
    {
        std::lock_guard lock(m_profileLock);
        added = ::AddProfile(m_store, *name, MakeUserDialogs(m_dialogs, this));
    }
    if (!added) return;
    // The line has to be in the list before SelectProfile runs, because that looks it up by the
    // profile's identifier.
    const TreeItem item = AddProfileItem(*added, false);
    SelectProfile(added->Id());
    m_pList->SelectItem(item);
}

void CVorlynDlg::OnDeleteProfile() {
    DestroyPoplix();
    BusyScope busy(*this);
    ProfileRecord* current = m_store.Current();
    if (!current) return;
    // Copied now because the record is gone after the deletion; only the identifier is used from
    // then on.
    const uint32_t id = current->Id();
    bool deleted = false;
    {
        std::lock_guard lock(m_profileLock);
        // The question names the profile it removes.
        UserDialogs ui = MakeUserDialogs(m_dialogs, this);
        // Replaces the plain question callback. The name is copied into it, so the text does not
        // depend on the record while the deletion is under way.
        ui.ask = [this, name = current->Name()](std::string_view text) {
            return m_dialogs.AskQuestion(this, std::string(text) + "\n\n\u201C" + name + "\u201D");
        };
        deleted = ::DeleteProfile(m_store, *current, ui);
    }
    if (!deleted) return;
    m_pList->DeleteItem(ProfileItem(id));
    // The first remaining profile takes over. With none left, nothing is selected.
    if (ProfileRecord* first = m_store.First()) SelectProfile(first->Id());
}

void CVorlynDlg::OnRenameProfile() {
    // The command works on the line selected in the list and finds the profile through that line's
    // record.
    const TreeItem item = m_pList->Selected();
    const TreeItemRecord* record = item ? m_pList->FindRecord(item) : nullptr;
    if (!record) return;
    ProfileRecord* profile = m_store.FindById(uint32_t(record->value));
    if (!profile) return;
    BusyScope busy(*this);
    // The dialog says what it renames and starts with the name it has.
    const auto name =
        m_dialogs.EditText(this, Text("tc_macro_msg20"), Text("tc_msg3"), profile->Name());
    if (!name) return;
    bool renamed = false;
    {
        std::lock_guard lock(m_profileLock);
        renamed = ::RenameProfile(m_store, *profile, *name, MakeUserDialogs(m_dialogs, this));
    }
    // The line takes its text from the record and not from the typed name, so the list shows what
    // the store really holds.
    if (renamed) m_pList->SetItem(item, profile->Name(), int32_t(profile->Id()));
}

// ---------------------------------------------------------------------------------------------
// The profile menu

void CVorlynDlg::OnProfileMenu() {
    std::vector<MenuItem> items;
    // Serves as the position of each entry and, at the end, as the number of entries for the menu:
    // 3 without the key entries, 5 with both.
    size_t n = 0;
    AddMenuItem(items, kMenuTopLevel, n++, kExport, Tc("tc_msg4"));
    AddMenuItem(items, kMenuTopLevel, n++, kImport, Tc("tc_msg5"));
    // The two key entries need this product setting and a text of their own; an empty catalogue
    // text leaves its entry out.
    if (gVar.nMsFw >= 16 && !Tc("tc_ms19").empty())
        AddMenuItem(items, kMenuTopLevel, n++, kExportKeys, Tc("tc_ms19"));
    if (gVar.nMsFw >= 16 && !Tc("tc_ms20").empty())
        AddMenuItem(items, kMenuTopLevel, n++, kImportKeys, Tc("tc_ms20"));
    AddMenuItem(items, kMenuTopLevel, n++, kRename, Tc("tc_macro_msg20"));
    const QRect edit = m_btnEdit.geometry();
    // QRect::bottom() is the last row inside the button, so one more is the first row below it: a
    // button at 20 with height 30 ends at 49, and the menu starts at 50.
    const QPoint at = mapToGlobal(QPoint(edit.left(), edit.bottom() + 1));
    SkinMenu* menu = OpenSkinMenu(gAppFont, int(n), this, 160, at, ConfiguredMenuColours(),
                                  kProfileMenuTag, items);
    // The choice arrives later through this signal; OpenSkinMenu may also return no menu.
    if (menu) connect(menu, &SkinMenu::chosen, this, &CVorlynDlg::OnProfileMenuChoice);
}

void CVorlynDlg::OnProfileMenuChoice(int id, int tag) {
    DestroyPoplix();
    if (tag != kProfileMenuTag) return;
    switch (id) {
        case kExport:
            OnExportProfile();
            break;
        case kImport:
            OnImportProfile();
            break;
        case kExportKeys:
            OnExportKeyConfig();
            break;
        case kImportKeys:
            OnImportKeyConfig();
            break;
        case kRename:
            OnRenameProfile();
            break;
        default:
            break;
    }
}

void CVorlynDlg::OnExportProfile() {
    const ProfileRecord* current = m_store.Current();
    if (!current) return;
    BusyScope busy(*this);
    // At most 15 bytes of the name and the 4 of ".bkm", 19 in all. A shorter name is taken whole,
    // since substr stops at its end.
    const std::string suggested = current->Name().substr(0, 19 - 4) + ".bkm";
    const auto path = m_dialogs.SaveFileName(this, FileKind::Profile, suggested);
    if (!path) return;
    // Taken only after the file dialog has closed, so the lock is not held while the user is
    // choosing.
    std::lock_guard lock(m_profileLock);
    ExportProfile(m_store, *m_macros, *path, MakeUserDialogs(m_dialogs, this));
}

void CVorlynDlg::OnImportProfile() {
    BusyScope busy(*this);
    const auto path = m_dialogs.OpenFileName(this, FileKind::Profile);
    if (!path) return;
    ProfileRecord* added = nullptr;
    {
        std::lock_guard lock(m_profileLock);
        added = ImportProfile(m_store, *m_macros, gButtonTable, *path,
                              MakeUserDialogs(m_dialogs, this));
    }
    // After a failed import the macro lists and the profile list stay as they are.
    if (!added) return;
    // The profile's macros came with it, in a folder of its name.
    m_pMacroDlg->FillMacroList();
    m_pBulletDlg->FillMacroList();
    // As when adding a profile, the line comes first and the selection second.
    AddProfileItem(*added, false);
    SelectProfile(added->Id());
}

void CVorlynDlg::OnExportKeyConfig() {
    if (!m_store.Current()) return;
    BusyScope busy(*this);
    const auto path = m_dialogs.SaveFileName(this, FileKind::KeyConfig, "keycfg.kyg");
    if (!path) return;
    std::lock_guard lock(m_profileLock);
    ExportKeyConfig(m_store, *m_macros, *path, MakeUserDialogs(m_dialogs, this));
}

void CVorlynDlg::OnImportKeyConfig() {
    BusyScope busy(*this);
    const auto path = m_dialogs.OpenFileName(this, FileKind::KeyConfig);
    if (!path) return;
    bool imported = false;
    {
        std::lock_guard lock(m_profileLock);
        imported = ImportKeyConfig(m_store, *m_macros, gButtonTable, *path,
                                   MakeUserDialogs(m_dialogs, this));
    }
    // The pages are refreshed only after a successful import, and once the lock is let go.
    if (imported) RefreshPages();
}

// ---------------------------------------------------------------------------------------------
// Apply and Restore

bool CVorlynDlg::GameKeyRuleBroken() const {
    const ProfileRecord* profile = m_store.Current();
    if (!profile) return false;
    // The stored mode is forced into 0 to 2 before it is used as an index: 7 reads mode 2 and -1
    // reads mode 0. The key set below is held to 0 to 4 in the same way.
    const auto mode = profile->Ms().Mode(size_t(std::clamp(profile->Ms().nMode(), 0, 2)));
    // The rule applies only to a mode whose game value is set.
    if (mode.GameValue() == 0) return false;
    const size_t set = size_t(std::clamp(mode.CurKeySet(), 0, 4));
    bool from = false, to = false;
    // The whole set is read before deciding, so the order of the two keys does not matter. A set
    // with only the second function passes; one with only the first breaks the rule.
    for (size_t i = 0; i < profile_layout::kKeysPerSet; ++i) {
        const uint32_t fun = mode.Key(set, i).FunID;
        from = from || fun == kGameKeyFrom;
        to = to || fun == kGameKeyTo;
    }
    return from && !to;
}

bool CVorlynDlg::MouseOpen() const {
    return DeviceOpen(kDevMouse);
}

bool CVorlynDlg::DeviceOpen(int device) const {
    // A number that is none of the three devices gives null, and so counts as not open.
    const CHidDev* dev = device == kDevMouse      ? m_pDevMs.get()
                         : device == kDevKeyboard ? m_pDevKb.get()
                         : device == kDevPad      ? m_pDevPad.get()
                                                  : nullptr;
    // A device being discovered counts as open only once its discovery was taken over.
    return dev && dev->Drv() && !Discovering(device) && dev->Drv()->CommandHandle() != nullptr;
}

bool CVorlynDlg::RunProgress(DeviceFamily family) {
    CProgressDlg progress(this);
    progress.SetUpForApply();
    // Set before the run is requested, so that progress arriving early finds its window. It is
    // cleared after exec because the window is a local that ends with this method.
    m_pProgress = &progress;
    // -1 stands for no outcome yet; without the reset the result of an earlier run could be
    // announced for this one.
    m_nLastApplyOutcome = -1;
    const bool requested = m_workers.RequestApply(family);
    // exec blocks until the progress window closes. When the workers refuse the request there is
    // no window and no notice.
    if (requested) progress.exec();
    m_pProgress = nullptr;
    // Once the progress window is gone, the window tells how the run ended.
    if (requested && m_nLastApplyOutcome == int(ApplyOutcome::Done))
        ShowWindowNotice(Text("tc_applied"), false);
    else if (requested && m_nLastApplyOutcome == int(ApplyOutcome::NoDevice))
        ShowWindowNotice(Text("tc_msg13"), true);
    else if (requested && m_nLastApplyOutcome == int(ApplyOutcome::Failed))
        ShowWindowNotice(Text("tc_apply_failed"), true);
    // Tells whether a run was started, not whether it succeeded; the outcome is in
    // m_nLastApplyOutcome.
    return requested;
}

void CVorlynDlg::OnApply() {
    DestroyPoplix();
    if (CheckRecording()) return;
    if (gVar.nMsFw >= 16 && GameKeyRuleBroken()) {
        m_dialogs.ShowMessage(this, Text("tc_chiji7"));
        return;
    }
    // With no device selected the command is meant for the mouse.
    const int device = CurrentDevice() == kDevNone ? kDevMouse : CurrentDevice();
    if (Discovering(device)) {
        // The device is still answering its discovery: the Apply runs once it is done.
        UiTrace("apply waits for discovery");
        // Only the wish is noted here. The return comes before the pages store anything and before
        // the profile is saved.
        m_bApplyAfterDiscovery = true;
        return;
    }
    {
        BusyScope busy(*this);
        // A non-zero nGoWithNoDev lets the command go on without an open device.
        if (!DeviceOpen(device) && gVar.nGoWithNoDev == 0) {
            // The window says so too: the message is gone once answered.
            ShowWindowNotice(Text("tc_msg13"), true);
            m_dialogs.ShowMessage(this, Text("tc_msg13"));
            return;
        }
        {
            // The pages take the profile lock themselves while they store.
            ProfileRecord* current = m_store.Current();
            // What the page shows must be in the profile before RunProgress requests the run, or
            // the last edits could miss it.
            if (device == kDevMouse)
                m_pMsDlg->StoreToProfile(current);
            else if (device == kDevKeyboard && m_pKbDlg)
                m_pKbDlg->StoreToProfile(current);
            else if (device == kDevPad && m_pPadDlg)
                m_pPadDlg->StoreToProfile(current);
        }
        const DeviceFamily family = device == kDevKeyboard ? DeviceFamily::Keyboard
                                    : device == kDevPad    ? DeviceFamily::Pad
                                                           : DeviceFamily::Mouse;
        // The answer is not needed here: the profile is saved below whether or not a run was
        // started, unlike in OnRestore.
        RunProgress(family);
    }
    if (device == kDevMouse && gVar.ms.nSyncModeAfterApply != 0) {
        // Only a driver of this type is asked for its mode. A missing device or another driver
        // gives null and skips the step.
        if (auto* dace = m_pDevMs ? dynamic_cast<CDrvDace*>(m_pDevMs->Drv()) : nullptr) {
            const int mode = dace->GetMode();
            // The driver counts modes from 1 and the profile from 0: an answer of 3 becomes
            // profile mode 2. Answers outside 1 to 3 are ignored.
            if (mode >= 1 && mode <= 3) {
                DebugLog("SwitchMode to %d", mode - 1);
                ProfileRecord* current = m_store.Current();
                if (current && current->Ms().nMode() != mode - 1) {
                    {
                        // Held for the change alone and released before the buttons and pages
                        // refresh.
                        std::lock_guard lock(m_profileLock);
                        current->Ms().SetMode(mode - 1);
                    }
                    UpdateModeButtons();
                    RefreshPages();
                }
            }
        }
    }
    // Saving comes last, so a mode taken over from the device is stored along with the page's
    // edits.
    std::lock_guard lock(m_profileLock);
    m_store.Save();
}

void CVorlynDlg::OnRestore() {
    DestroyPoplix();
    BusyScope busy(*this);
    // Asked before anything is touched, so a refusal leaves profile and device alone.
    if (!m_dialogs.AskQuestion(this, Text("tc_msg7"))) return;
    ProfileRecord* current = m_store.Current();
    if (!current) return;
    const int device = CurrentDevice() == kDevNone ? kDevMouse : CurrentDevice();
    const DeviceFamily family = device == kDevKeyboard ? DeviceFamily::Keyboard
                                : device == kDevPad    ? DeviceFamily::Pad
                                                       : DeviceFamily::Mouse;
    CHidDev* dev = device == kDevKeyboard ? m_pDevKb.get()
                   : device == kDevPad    ? m_pDevPad.get()
                                          : m_pDevMs.get();
    {
        std::lock_guard lock(m_profileLock);
        current->SetSoundPath(gExeDir + "DrvSound.wav");
        // Only the part of the profile that belongs to the selected device's family is refilled.
        m_store.FillFamily(family, *current);
        // Raised before RunProgress requests the run below, and skipped when there is no device
        // object.
        if (dev) dev->m_nReset = 1;
    }
    UpdateModeButtons();
    // A device still being discovered takes the Apply once its discovery is done (its worker).
    const bool wake = DeviceOpen(device) || Discovering(device) || gVar.nApplyNow != 0;
    if (device == kDevMouse) {
        RefreshPages();
        const SensorCfg* sensor = CurrentSensorCfg();
        // Without a sensor configuration the level is -1 and the three steps below are skipped.
        const int level = sensor ? sensor->nDefLevel : -1;
        if (level >= 0) {
            m_pMsDlg->SelectLevel(level);
            m_pMsDlg->MarkDeviceLevel(level);
            // Every entry gets the same level, in step with the level selected and marked on the
            // page.
            g_nCurDpiLevel.fill(level);
        }
    } else if (device == kDevKeyboard && m_pKbDlg) {
        m_pKbDlg->RefreshFromProfile(current);
    } else if (device == kDevPad && m_pPadDlg) {
        m_pPadDlg->RefreshFromProfile(current);
    }
    // The second condition runs only if the first holds. Without a device to wake there is neither
    // a run nor a save here.
    if (wake && RunProgress(family)) {
        std::lock_guard lock(m_profileLock);
        m_store.Save();
    }
}

// ---------------------------------------------------------------------------------------------
// Checks for the macro and trajectory pages

int CVorlynDlg::IsMacroInUse(uint32_t macroId) {
    // An answer of 1 means the macro is free, 0 that it is in use and the user has been told.
    // Without mouse settings nothing is searched and the answer is 1.
    if (gVar.nMsFw == 0) return 1;
    // Every profile counts: a macro deleted under another profile's button would leave that
    // button without its function.
    for (size_t i = 0; i < m_store.Count(); ++i) {
        if (!IsMacroAssigned(*m_store.At(i), MacroKind::Ordinary, macroId, gVar.nKbFw != 0))
            continue;
        // The first profile that uses the macro ends the search, so the message appears once
        // however many do.
        m_dialogs.ShowMessage(this, Text("tc_macro_msg18"));
        return 0;
    }
    return 1;
}

int CVorlynDlg::IsBulletInUse(uint32_t macroId) {
    // Answers as IsMacroInUse does: 1 for free, 0 for in use with the message shown.
    if (gVar.nMsFw == 0) return 1;
    // Every profile counts, as for ordinary macros.
    if (IsMacroAssignedInStore(m_store, MacroKind::Recoil, macroId, false)) {
        m_dialogs.ShowMessage(this, Text("tc_macro_msg18"));
        return 0;
    }
    return 1;
}
