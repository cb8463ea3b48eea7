/*
 * Drives the main window's profile commands, by button clicks or direct handler calls, and checks
 * that the profile store, the list control, the saved file and the mouse agree afterwards. The
 * user's side of each dialog is scripted: a test queues replies in m_dialogs (texts, answers,
 * filePath) before the command that asks, then reads back the recorded prompts, questions and
 * messages. Writes to the mouse go through a worker, so a test that expects one calls WaitIdle
 * before it reads the run count or the device model.
 */
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "WindowFixture.h"
#include "config/SensorCfg.h"
#include "core/Folders.h"
#include "device/HidDev.h"
#include "profile/ProfileFiles.h"
#include "profile/UserDialogs.h"
#include "text/Catalogue.h"
#include "ui/controls/SkinMenu.h"
#include "ui/controls/TreeCtrlEx.h"
#include "ui/main/ProgressDlg.h"
#include "ui/pages/MacroDlg.h"
#include "ui/pages/MsSettingDlg.h"
#include "ui/pages/PageFixture.h"

using B = CVorlynDlg::Button;

namespace {

// Counts the progress windows shown.
class ShowWatcher : public QObject {
public:
    int shown = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast picks out progress windows by their real type, because a filter installed on
        // the application sees the events of every object.
        if (event->type() == QEvent::Show && qobject_cast<CProgressDlg*>(watched)) ++shown;
        // False lets the event go on to its receiver; true would swallow it and the window would
        // not be shown normally.
        return false;
    }
};

// Starts each test with a mouse plugged in and the window open. The helpers look up the list and
// the current profile on every call, so they stay right after a command has switched or removed
// profiles.
class ProfileCommands : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        PlugMouse();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use Dlg()
        // without checking it.
        ASSERT_TRUE(StartWindow());
    }
    CTreeCtrlEx& List() { return *Dlg().ProfileList(); }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        List().ForEachChild(
            kTreeRoot,
            [&](TreeItem, TreeItemRecord*, const std::string& text) {
                names.push_back(text);
                // Zero carries the walk on to the next row, so the names come out in list order.
                return 0;
            },
            false);
        return names;
    }
    // Gives the top row, or 0 when the list is empty. Returning 1 from the callback ends the walk;
    // otherwise later rows would overwrite the result.
    TreeItem FirstItem() {
        TreeItem first = 0;
        List().ForEachChild(
            kTreeRoot,
            [&](TreeItem item, TreeItemRecord*, const std::string&) {
                first = item;
                return 1;
            },
            false);
        return first;
    }
    ProfileRecord& Current() { return *Dlg().Store().Current(); }
    // Adds profiles by name until the store holds n.
    void FillTo(size_t n) {
        // The loop ends on the store's count, not on i, so a refused name merely costs one more
        // round. From two profiles, FillTo(12) adds P0 to P9. Keep n at 12 or below: further adds
        // are refused, and the loop would never end.
        for (int i = 0; Dlg().Store().Count() < n; ++i) {
            m_dialogs.texts.push_back("P" + std::to_string(i));
            Dlg().OnAddProfile();
        }
    }
};

TEST_F(ProfileCommands, AddMakesTheNewProfileCurrentAndSavesIt) {
    const size_t before = Dlg().Store().Count();
    m_dialogs.texts.push_back("Team");
    QTest::mouseClick(&Dlg().ButtonAt(B::Add), Qt::LeftButton);
    ASSERT_EQ(Dlg().Store().Count(), before + 1);
    EXPECT_EQ(Current().Name(), "Team");
    EXPECT_EQ(List().ItemText(List().Selected()), "Team");
    EXPECT_EQ(m_dialogs.prompts.back(), CatalogueText("tc_msg3"));
    // A second list loaded from disk proves that the profile was saved, not just held in the
    // window's memory.
    CProList saved;
    EXPECT_EQ(saved.LoadProfiles(), int(before + 1));
    EXPECT_NE(saved.FindByName("Team"), nullptr);
}

TEST_F(ProfileCommands, AddRefusesDuplicatesTheThirteenthAndCancel) {
    m_dialogs.texts.push_back("Team");
    Dlg().OnAddProfile();
    const size_t count = Dlg().Store().Count();
    // Differs from the existing name only in case, and still counts as a duplicate.
    m_dialogs.texts.push_back("TEAM");
    Dlg().OnAddProfile();
    EXPECT_EQ(Dlg().Store().Count(), count);
    EXPECT_TRUE(m_dialogs.Shown(CatalogueText("tc_msg20")));
    // An empty optional plays the user cancelling the name dialog.
    m_dialogs.texts.push_back(std::nullopt);
    Dlg().OnAddProfile();
    EXPECT_EQ(Dlg().Store().Count(), count);

    FillTo(12);
    const size_t asked = m_dialogs.prompts.size();
    Dlg().OnAddProfile();
    EXPECT_EQ(Dlg().Store().Count(), 12u);
    EXPECT_EQ(m_dialogs.prompts.size(), asked);  // nothing asked
    EXPECT_EQ(m_dialogs.messages.back(), "The number of profile has reached it's maximum");
}

TEST_F(ProfileCommands, DeleteAsksKeepsTheLastAndSelectsTheFirst) {
    while (Dlg().Store().Count() > 1) {
        // One answer is queued per deletion. The loop relies on each deletion succeeding, as a
        // refused one would leave the count unchanged.
        m_dialogs.answers.push_back(true);
        Dlg().OnDeleteProfile();
    }
    EXPECT_EQ(List().Count(), 1);
    // With one profile left the refusal comes before the question, so the number of questions must
    // not grow.
    const size_t asked = m_dialogs.questions.size();
    QTest::mouseClick(&Dlg().ButtonAt(B::Delete), Qt::LeftButton);
    EXPECT_EQ(Dlg().Store().Count(), 1u);
    EXPECT_EQ(m_dialogs.questions.size(), asked);
    EXPECT_EQ(m_dialogs.messages.back(), CatalogueText("tc_msg8"));

    m_dialogs.texts.push_back("Second");
    Dlg().OnAddProfile();
    m_dialogs.answers.push_back(false);
    Dlg().OnDeleteProfile();
    EXPECT_EQ(Dlg().Store().Count(), 2u);
    // The question names the profile it would remove.
    EXPECT_EQ(m_dialogs.questions.back(), CatalogueText("tc_msg6") + "\n\n\u201CSecond\u201D");
    m_dialogs.answers.push_back(true);
    Dlg().OnDeleteProfile();
    EXPECT_EQ(Names(), std::vector<std::string>{Dlg().Store().First()->Name()});
    EXPECT_EQ(Dlg().Store().Current(), Dlg().Store().First());
    EXPECT_EQ(List().Selected(), FirstItem());
}

TEST_F(ProfileCommands, RenameKeepsDotsAndRefusesBadCharacters) {
    // The cases run in order on the same profile, so a refused name expects the one left by the
    // case before: "a-b" leaves "v1.2". The last case shows the cut to 19 characters, which ends
    // just after the "t" of "than".
    struct Case {
        const char* typed;
        const char* name;     // expected name afterwards
        const char* message;  // expected message, or null
    } const cases[] = {{"Team", "Team", nullptr},
                       {"v1.2", "v1.2", nullptr},
                       {"a-b", "v1.2", "Invalid name."},
                       {"x/y", "v1.2", "Invalid name."},
                       {"A name far longer than nineteen", "A name far longer t", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Without clearing, a message from an earlier case could satisfy this one or spoil the
        // check for none.
        m_dialogs.messages.clear();
        m_dialogs.texts.push_back(c.typed);
        const std::string before = Current().Name();
        // The first argument is the chosen entry (7 renames, 3 exports, 4 imports), the second the
        // tag of the menu it came from; the profile menu has tag 2.
        Dlg().OnProfileMenuChoice(7, 2);
        // The dialog says what it does and starts with the profile's name.
        ASSERT_FALSE(m_dialogs.edits.empty());
        EXPECT_EQ(m_dialogs.edits.back().first, CatalogueText("tc_macro_msg20"));
        EXPECT_EQ(m_dialogs.edits.back().second, before);
        EXPECT_EQ(Current().Name(), c.name);
        EXPECT_EQ(List().ItemText(List().Selected()), c.name);
        if (c.message)
            EXPECT_TRUE(m_dialogs.Shown(c.message));
        else
            EXPECT_TRUE(m_dialogs.messages.empty());
    }
    // Other menus' choices are not ours.
    m_dialogs.texts.push_back("Other");
    Dlg().OnProfileMenuChoice(7, 3);
    EXPECT_EQ(Current().Name(), "A name far longer t");
}

TEST_F(ProfileCommands, EditButtonOpensTheProfileMenu) {
    QTest::mouseClick(&Dlg().ButtonAt(B::Edit), Qt::LeftButton);
    SkinMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Tag(), 2);
    // Export, import, key configuration export and import (MsFw 19) only with their texts, rename.
    const int keyItems = (Tc("tc_ms19").empty() ? 0 : 1) + (Tc("tc_ms20").empty() ? 0 : 1);
    // Three entries are always there; with both key configuration texts in the catalogue the menu
    // has five rows.
    EXPECT_EQ(menu->RowCount(), 3 + keyItems);
    // 160 pixels wide, or as wide as its longest entry needs.
    EXPECT_GE(menu->width(), 160);
    DestroyPoplix();
}

TEST_F(ProfileCommands, ExportThenImportAddsTheFileAsANewProfile) {
    const std::string path = m_user.path() + "Shared.bkm";
    // The same path answers both the save dialog and the later open dialogs. Import takes the
    // profile's name from the file name, here "Shared".
    m_dialogs.filePath = path;
    Dlg().OnProfileMenuChoice(3, 2);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), kBkmSize);
    // The suggested file name keeps at most 15 characters of the profile's name: "A name far
    // longer t" would give "A name far long.bkm". This is checked before the import, which changes
    // the current profile.
    EXPECT_EQ(m_dialogs.suggestions.back(), Current().Name().substr(0, 15) + ".bkm");

    const size_t count = Dlg().Store().Count();
    Dlg().OnProfileMenuChoice(4, 2);
    EXPECT_EQ(Dlg().Store().Count(), count + 1);
    EXPECT_EQ(Current().Name(), "Shared");
    EXPECT_EQ(List().ItemText(List().Selected()), "Shared");
    // The same file again: its name is taken now.
    Dlg().OnProfileMenuChoice(4, 2);
    EXPECT_EQ(Dlg().Store().Count(), count + 1);
    EXPECT_TRUE(m_dialogs.Shown(CatalogueText("tc_msg20")));
}

TEST_F(ProfileCommands, ClickInTheListSelectsThatProfile) {
    m_dialogs.texts.push_back("Second");
    Dlg().OnAddProfile();
    const uint32_t secondId = Current().Id();
    const TreeItem first = FirstItem();
    // A row's record carries the profile's id in its value, which links the list to the store.
    const uint32_t firstId = uint32_t(List().FindRecord(first)->value);
    ASSERT_NE(firstId, secondId);
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, List().ItemRect(first).center());
    // The switch may finish after the click returns, so this polls for up to two seconds.
    QTRY_COMPARE_WITH_TIMEOUT(Current().Id(), firstId, 2000);
    EXPECT_EQ(List().Selected(), first);
    EXPECT_EQ(Dlg().Store().ReadCurrentId(), firstId);
    // A press on the selected profile reloads nothing: what the DPI page shows stays.
    CDpiGridDlg& box = Dlg().MouseContainer()->DpiPage()->Box(0);
    // These values go into the control only, so reloading the page from the profile would replace
    // them and reveal itself.
    box.SetValues(4242, 4242);
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, List().ItemRect(first).center());
    // Handles pending events first, so that a delayed reload would already have happened when the
    // value is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(box.X(), 4242);
    // A press below the last row leaves the current profile selected.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {},
                      QPoint(10, List().viewport()->height() - 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(List().Selected(), first);
    EXPECT_EQ(Current().Id(), firstId);
    // A press that names no profile of the store.
    Dlg().OnListItemClick(CVorlynDlg::kProfileListId, 0xFFFF);
    EXPECT_TRUE(m_dialogs.Shown("OnListItemClick: pItem=0"));
}

TEST_F(ProfileCommands, MacroInUseIsReportedToTheMacroPage) {
    KeyInfo key = Current().Ms().Mode(1).Key(2, 4);
    key.FunID = KeyInfo::MakeFunID(5, 0);
    key.MacroID = 0xABCD;
    // The key was edited as a copy; it takes effect in the profile only once it is set back.
    Current().Ms().Mode(1).SetKey(2, 4, key);
    // The callback returns 0 for a macro that a key uses, along with a message, and 1 for one that
    // is free.
    EXPECT_EQ(Dlg().MacroPage()->InUse()(0xABCD), 0);
    EXPECT_EQ(m_dialogs.messages.back(), CatalogueText("tc_macro_msg18"));
    EXPECT_EQ(Dlg().MacroPage()->InUse()(0xABCE), 1);
    EXPECT_EQ(Dlg().IsBulletInUse(0xABCD), 1);  // a recoil macro is class 12
}

TEST_F(ProfileCommands, ApplyWithTheMouseUnpluggedWritesNothing) {
    m_backend->Unplug(m_slot);
    Dlg().OnDeviceRemoval(MouseName());
    // With this at 0, Apply refuses to go on without a mouse.
    gVar.nGoWithNoDev = 0;
    QTest::mouseClick(&Dlg().ButtonAt(B::Apply), Qt::LeftButton);
    EXPECT_EQ(m_dialogs.messages.back(), CatalogueText("tc_msg13"));
    // The window says so too, in its status area (in the warning colour).
    const CPngBtn& status = Dlg().ButtonAt(B::DevStatus);
    EXPECT_TRUE(status.isVisible());
    EXPECT_EQ(status.Caption(), CatalogueText("tc_msg13"));
    EXPECT_TRUE(status.GetCheck());
    // Waiting first means that a run started by mistake would be finished and counted.
    Dlg().Workers().Worker(DeviceFamily::Mouse)->WaitIdle();
    EXPECT_EQ(Dlg().Workers().Worker(DeviceFamily::Mouse)->Runs(), 0);
}

TEST_F(ProfileCommands, ApplyStoresThePagesRunsTheWorkerUnderTheProgressWindow) {
    // The progress window may open and close within one turn of the event loop.
    ShowWatcher progress;
    test::App().installEventFilter(&progress);
    // Level 2 of the current mode set to 800 on the DPI page; ApplyNow is off, so it waits.
    gVar.nApplyNow = 0;
    Dlg().ShowPage(CVorlynDlg::kPageDpi);
    CDpiDlg& dpi = *Dlg().MouseContainer()->DpiPage();
    pagetest::Click(dpi.Box(2));
    pagetest::ClickValue(dpi.XSlider(), 800);
    const size_t mode = Current().Ms().ModeIndex();
    EXPECT_EQ(Dlg().Workers().Worker(DeviceFamily::Mouse)->Runs(), 0);
    // Removed so that finding the file again later proves that Apply saved the profiles.
    std::filesystem::remove(CProList::ProFilePath());

    QTest::mouseClick(&Dlg().ButtonAt(B::Apply), Qt::LeftButton);
    Dlg().Workers().Worker(DeviceFamily::Mouse)->WaitIdle();
    EXPECT_EQ(Dlg().Workers().Worker(DeviceFamily::Mouse)->Runs(), 1);
    test::App().removeEventFilter(&progress);
    EXPECT_EQ(progress.shown, 1);
    EXPECT_EQ(Dlg().OpenProgress(), nullptr);
    // Once the progress window closed, the window tells that the settings went to the mouse,
    // for a moment; then it shows the device state again.
    CPngBtn& status = Dlg().ButtonAt(B::DevStatus);
    QTRY_COMPARE_WITH_TIMEOUT(status.Caption(), CatalogueText("tc_applied"), 2000);
    EXPECT_FALSE(status.GetCheck());
    // The timeout is the notice's own duration plus two seconds of slack.
    QTRY_COMPARE_WITH_TIMEOUT(status.Caption(), CatalogueText("tc_msg14"),
                              CVorlynDlg::kNoticeMs + 2000);
    EXPECT_TRUE(std::filesystem::exists(CProList::ProFilePath()));
    // The stored level reached the mouse: its code in the general block of that mode, the
    // other levels as they were.
    EXPECT_EQ(Current().Ms().Mode(mode).Dpi(2).x, 800);
    // Modes count from 0 in the profile but from 1 in the device model, so mode 0 is read from
    // block 1.
    const auto& block = m_model->GeneralBlock(int(mode) + 1);
    // The level codes start at byte 5, so level 2 sits at byte 7. The byte holds the sensor's code
    // for 800, not the number itself.
    EXPECT_EQ(block[5 + 2], HardwareCode(gVar.sensor.nSensor, 800));
    EXPECT_EQ(block[5 + 0],
              HardwareCode(gVar.sensor.nSensor, uint32_t(Current().Ms().Mode(mode).Dpi(0).x)));
}

TEST_F(ProfileCommands, GameKeyRuleRefusesApply) {
    auto mode = Current().Ms().Mode(size_t(Current().Ms().nMode()));
    mode.SetGameValue(1);
    KeyInfo key = mode.Key(size_t(mode.CurKeySet()), 0);
    // Key 0 of the mode's current key set gets this function while the game value is 1; Apply then
    // reports the rule and stops before the worker runs.
    key.FunID = KeyInfo::MakeFunID(8, 192);
    mode.SetKey(size_t(mode.CurKeySet()), 0, key);
    Dlg().OnApply();
    EXPECT_EQ(m_dialogs.messages.back(), CatalogueText("tc_chiji7"));
    EXPECT_EQ(Dlg().Workers().Worker(DeviceFamily::Mouse)->Runs(), 0);
}

TEST_F(ProfileCommands, RestoreResetsTheMousePartAndWritesIt) {
    // Built under the same name before anything is changed, as the reference for the restored
    // level.
    const ProfileRecord defaults = Dlg().Store().MakeDefaultProfile(Current().Name());
    DpiLevel level = Current().Ms().Mode(0).Dpi(0);
    level.x = 12345;
    Current().Ms().Mode(0).SetDpi(0, level);

    // Answering no must leave the altered level in place and start no write.
    m_dialogs.answers.push_back(false);
    QTest::mouseClick(&Dlg().ButtonAt(B::Restore), Qt::LeftButton);
    EXPECT_EQ(Current().Ms().Mode(0).Dpi(0).x, 12345);
    EXPECT_EQ(Dlg().Workers().Worker(DeviceFamily::Mouse)->Runs(), 0);

    m_dialogs.answers.push_back(true);
    QTest::mouseClick(&Dlg().ButtonAt(B::Restore), Qt::LeftButton);
    EXPECT_EQ(m_dialogs.questions.back(), CatalogueText("tc_msg7"));
    EXPECT_EQ(Current().Ms().Mode(0).Dpi(0), defaults.Ms().Mode(0).Dpi(0));
    EXPECT_EQ(Current().SoundPath(), gExeDir + "DrvSound.wav");
    Dlg().Workers().Worker(DeviceFamily::Mouse)->WaitIdle();
    EXPECT_EQ(Dlg().Workers().Worker(DeviceFamily::Mouse)->Runs(), 1);
    EXPECT_EQ(Dlg().MouseDevice()->m_nReset, 0);  // the write covered every mode
}

}  // namespace
