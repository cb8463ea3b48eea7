// The game aid dialog and the fire key dialog on their own, driven with real mouse and key
// events: the boxes' limits, the weapons' scopes, the recoil macro tree, the slots and what OK
// hands back.
#include <QLineEdit>
#include <QTimer>

#include "PageFixture.h"
#include "config/IniFile.h"
#include "config/KeyLines.h"
#include "core/Folders.h"
#include "profile/KeyFunctions.h"
#include "profile/MacroFiles.h"
#include "profile/MacroStore.h"
#include "text/Catalogue.h"
#include "ui/colour/ColorBtnDlg.h"
#include "ui/controls/MsgDlg.h"
#include "ui/pages/ChijiDlg.h"
#include "ui/pages/FirekeyDlg.h"
#include "ui/pages/KeyAssign.h"

namespace {

using namespace pagetest;
using namespace keyassign;

// The click lands in the middle of the widget's own rect, and Settle runs before the helper
// returns, so a check on the next line sees the dialog after the click was handled.
void ClickWidget(QWidget& w) {
    QTest::mouseClick(&w, Qt::LeftButton, {}, w.rect().center());
    Settle();
}
// Replaces a box's text by typing over it.
void TypeInto(QLineEdit* box, const QString& text) {
    // The whole text is selected first because typed keys replace a selection; without it they
    // would be inserted beside the old digits, and "300" typed into a box showing "40" would
    // become a longer number.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

class GameAid : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // These globals are set before a test builds its dialog, so each test starts from the same
        // values. The recoil macro test raises nMacroDir to 1 for itself, and this line puts it
        // back for the next one.
        gVar.ms.nShootFudu = 1;
        gVar.ms.nShootSpeed = 1;
        gVar.nMacroDir = 0;
    }
    // A dialog made and built, not run.
    std::unique_ptr<ChijiDlg> Make(const KeyInfo& current = {}, int option = 0) {
        // The dialog gets the fixture's m_dialogs, which is how a test can later ask with Shown
        // whether a message came up.
        auto dlg = std::make_unique<ChijiDlg>(nullptr, current, option, &m_dialogs);
        EXPECT_TRUE(dlg->Prepare());
        dlg->show();
        Settle();
        return dlg;
    }
    // Runs the dialog, answering it with `action`; the result of exec.
    int Run(ChijiDlg& dlg, const std::function<void(ChijiDlg&)>& action) {
        // The action is queued before exec starts and runs inside exec's own event loop. It has to
        // end with something that closes the dialog, otherwise exec does not return. The captured
        // references stay valid because Run waits for exec.
        QTimer::singleShot(0, [&] { action(dlg); });
        return dlg.exec();
    }
    static std::string BMac() { return gUserDir + "BMac/"; }
};

TEST_F(GameAid, BoxesKeepTheirLimitsEachByItsOwnText) {
    auto dlg = Make();
    struct Case {
        QLineEdit* box;
        const char* typed;
        const char* shown;
    };
    // The order matters: the gun value box is left at 40 before the speed box is driven up to 200.
    // 200 is above the gun value limit of 127, so a limit applied to the wrong box would show in
    // the check after the loop.
    for (const Case& c : {Case{dlg->GunBox(), "300", "127"}, Case{dlg->GunBox(), "0", "1"},
                          Case{dlg->GunBox(), "40", "40"}, Case{dlg->SpeedBox(), "300", "255"},
                          Case{dlg->SpeedBox(), "0", "1"}, Case{dlg->SpeedBox(), "200", "200"}}) {
        TypeInto(c.box, c.typed);
        EXPECT_EQ(c.box->text(), c.shown) << c.typed;
    }
    // The speed box's 200 does not touch the gun value box.
    EXPECT_EQ(dlg->GunBox()->text(), "40");
    // An empty box is treated in two ways: BoundedText turns it into the lower limit "1", while
    // BoxValue reports it as kUnreadable instead of making up a number.
    EXPECT_EQ(ChijiDlg::BoundedText("", 127), "1");
    EXPECT_EQ(ChijiDlg::BoxValue(""), ChijiDlg::kUnreadable);
}

TEST_F(GameAid, ScopesSetTheGunValueAndUmp9Has4XHidden) {
    auto dlg = Make();
    ClickWidget(dlg->WeaponButton(1));  // AKM
    // aGunValue holds three entries per weapon, one per scope, so weapon 1 uses indexes 3 to 5 and
    // scope 2 of it reads index 5.
    for (int s = 0; s < 3; ++s) {
        ClickWidget(dlg->ScopeRadio(s));
        EXPECT_EQ(dlg->GunBox()->text().toInt(), gVar.ms.aGunValue[size_t(3 + s)]) << s;
        EXPECT_EQ(dlg->Scope(), s);
    }
    ClickWidget(dlg->ScopeRadio(1));
    for (int weapon : {3, 5, 6}) {
        // A slot that holds the 4X scope.
        ClickWidget(dlg->WeaponButton(0));
        ClickWidget(dlg->ScopeRadio(1));
        // The slot just left was on scope 1, which this weapon does not offer. The dialog must
        // fall back to scope 0 and its gun value, for example index 15 for weapon 5.
        ClickWidget(dlg->WeaponButton(weapon));
        EXPECT_FALSE(dlg->ScopeRadio(1).isVisible()) << weapon;
        EXPECT_EQ(dlg->Scope(), 0) << weapon;
        EXPECT_EQ(dlg->GunBox()->text().toInt(), gVar.ms.aGunValue[size_t(3 * weapon)]);
    }
    // A UMP9 assignment stored with the 4X scope opens on the first scope and its gun value.
    KeyInfo stored;
    stored.FunID = kRecoilAid;
    // The arguments are speed, gun value, scope and weapon, so this packs speed 25, gun value 33,
    // scope 1 and weapon 3. The 33 is given up together with the scope: the box opens with entry
    // 9, which is 3 * 3 + 0.
    stored.param = PackGameAid(25, 33, 1, 3);
    auto opened = Make(stored);
    EXPECT_EQ(opened->Weapon(), 3);
    EXPECT_EQ(opened->Scope(), 0);
    EXPECT_FALSE(opened->ScopeRadio(1).isVisible());
    EXPECT_EQ(opened->GunBox()->text().toInt(), gVar.ms.aGunValue[9]);
    for (int weapon : {0, 1, 2, 4}) {
        ClickWidget(opened->WeaponButton(weapon));
        EXPECT_TRUE(opened->ScopeRadio(1).isVisible()) << weapon;
    }
}

TEST_F(GameAid, SlotsKeepEachWeaponsValuesAndOpenWithTheAssignment) {
    KeyInfo stored;
    stored.FunID = kRecoilAid;
    stored.param = PackGameAid(30, 40, 2, 1);
    stored.colour = 0x00123456;
    // The option is not part of the packed assignment. It is handed over as its own argument and
    // comes back as the checked option radio.
    auto dlg = Make(stored, 1);
    EXPECT_EQ(dlg->Weapon(), 1);
    EXPECT_TRUE(dlg->WeaponButton(1).GetCheck());
    EXPECT_FALSE(dlg->WeaponButton(0).GetCheck());
    EXPECT_EQ(dlg->Scope(), 2);
    EXPECT_EQ(dlg->GunBox()->text(), "40");
    EXPECT_EQ(dlg->SpeedBox()->text(), "30");
    EXPECT_EQ(dlg->Swatch()->GetColour(), 0x00123456u);
    EXPECT_TRUE(dlg->OptionRadio(1).GetCheck());
    // Other weapons start with their defaults.
    ClickWidget(dlg->WeaponButton(4));
    // Weapon 4 has no stored values here, so it starts on scope 0 with entry 3 * 4 = 12, speed 25
    // and its own slot colour.
    EXPECT_EQ(dlg->GunBox()->text().toInt(), gVar.ms.aGunValue[12]);
    EXPECT_EQ(dlg->SpeedBox()->text(), "25");
    EXPECT_EQ(dlg->Swatch()->GetColour(), ChijiDlg::kSlotColours[4]);
    TypeInto(dlg->SpeedBox(), "99");
    // Going away and back proves that the boxes are filled from a slot per weapon: weapon 1 still
    // has its stored 40, and weapon 4 keeps the 99 typed a moment ago.
    ClickWidget(dlg->WeaponButton(1));
    EXPECT_EQ(dlg->GunBox()->text(), "40");
    ClickWidget(dlg->WeaponButton(4));
    EXPECT_EQ(dlg->SpeedBox()->text(), "99");
}

TEST_F(GameAid, OkHandsBackTheFireKeyValues) {
    auto dlg = Make();
    const int result = Run(*dlg, [](ChijiDlg& d) {
        ClickWidget(d.WeaponButton(1));
        ClickWidget(d.ScopeRadio(2));
        TypeInto(d.GunBox(), "40");
        TypeInto(d.SpeedBox(), "25");
        ClickWidget(d.OptionRadio(1));
        ClickWidget(d.OkButton());
    });
    ASSERT_EQ(result, CSkinDialog::kOk);
    const keyassign::GameAid& aid = dlg->Result();
    EXPECT_EQ(aid.kind, 0);
    EXPECT_EQ(aid.option, 1);
    const KeyInfo entry = GameAidEntry(aid);
    EXPECT_EQ(entry.FunID, kRecoilAid);
    // Read from the top byte down: 0x19 is speed 25, 0x28 is gun value 40, and the low byte 0x21
    // has scope 2 in its high digit and weapon 1 in its low digit.
    EXPECT_EQ(entry.param, 0x19280021u);
    // The test does not touch the swatch, so the colour handed back is the default of weapon 1's
    // slot.
    EXPECT_EQ(entry.colour, ChijiDlg::kSlotColours[1]);
}

TEST_F(GameAid, ADefaultFireKeyLineOpensWithTheDescriptionsValues) {
    // "K3_3=8,C0,21,3": weapon AKM, scope 2, no gun value or speed of its own.
    KeyInfo key;
    // Parsing fills in what the line lacks: the gun value comes from entry 3 * 1 + 2 = 5 and the
    // speed becomes 25. The dialog then opens from the finished param like any other assignment.
    ASSERT_TRUE(ParseDefaultAssignment("8,C0,21,3", key));
    EXPECT_EQ((key.param >> 16) & 0xFF, gVar.ms.aGunValue[5]);
    EXPECT_EQ(key.param >> 24, 25u);
    auto dlg = Make(key);
    EXPECT_EQ(dlg->Weapon(), 1);
    EXPECT_EQ(dlg->Scope(), 2);
    EXPECT_EQ(dlg->GunBox()->text().toInt(), gVar.ms.aGunValue[5]);
    EXPECT_EQ(dlg->SpeedBox()->text(), "25");
}

TEST_F(GameAid, TheRecoilMacroKindNeedsAMacroSelected) {
    CMacroStore store;
    // The folder and the macro are put in the store before the dialog is made, because the test
    // looks for both in the dialog's tree by their names.
    MacroNode* folder = store.NewFolder(MacroKind::Recoil, nullptr, "Guns", UserDialogs{});
    ASSERT_NE(folder, nullptr);
    MacroNode* pull =
        store.AddMacro(MacroKind::Recoil, folder, MakeRecoilMacro(5, "Pull", 50, 20, 0x300, false));
    ASSERT_NE(pull, nullptr);
    gVar.nMacroDir = 1;
    auto dlg = Make();
    ClickWidget(dlg->KindButton(1));
    EXPECT_EQ(dlg->Kind(), 1);
    EXPECT_TRUE(dlg->Tree()->isVisible());
    EXPECT_FALSE(dlg->GunBox()->isVisible());
    EXPECT_FALSE(dlg->ScopeRadio(0).isVisible());
    // OK on the folder: the dialog stays.
    CTreeCtrlEx& tree = *dlg->Tree();
    // 0 stands for "not found", and both items are asserted to be other than 0 before use. The
    // callback returns 0 for each item so that the walk goes on until both names were seen, "Pull"
    // being inside "Guns".
    TreeItem folderItem = 0, macroItem = 0;
    tree.ForEachChild(
        0,
        [&](TreeItem item, TreeItemRecord*, const std::string& text) {
            if (text == "Guns") folderItem = item;
            if (text == "Pull") macroItem = item;
            return 0;
        },
        true);
    ASSERT_NE(folderItem, 0u);
    ASSERT_NE(macroItem, 0u);
    tree.SelectItem(folderItem);
    // One action presses OK twice. The first press, on the folder, must bring the message and
    // leave the dialog open; only the second, with the macro selected, ends exec.
    const int result = Run(*dlg, [&](ChijiDlg& d) {
        ClickWidget(d.OkButton());
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(m_dialogs.Shown(CatalogueText("tc_macro_msg1")));
        d.Tree()->SelectItem(macroItem);
        ClickWidget(d.OkButton());
    });
    ASSERT_EQ(result, CSkinDialog::kOk);
    EXPECT_EQ(dlg->Result().kind, 1);
    EXPECT_EQ(dlg->Result().macroId, pull->macroId);
    EXPECT_EQ(GameAidEntry(dlg->Result()).FunID, kRecoilMacro);

    // An assignment of that macro opens in the recoil kind with it selected.
    KeyInfo stored = GameAidEntry(dlg->Result());
    // This is the way back: the entry made from the result carries the macro's id, and a new
    // dialog has to find the tree item from it.
    auto again = Make(stored);
    EXPECT_EQ(again->Kind(), 1);
    EXPECT_EQ(again->Tree()->ItemText(again->Tree()->Selected()), "Pull");
}

// ---- the fire key dialog ----

class FireKey : public PageTest {
protected:
    std::unique_ptr<CFirekeyDlg> Make(const KeyInfo& current = {}) {
        auto dlg = std::make_unique<CFirekeyDlg>(nullptr, current, &m_dialogs);
        EXPECT_TRUE(dlg->Prepare());
        dlg->show();
        Settle();
        return dlg;
    }
    int Run(CFirekeyDlg& dlg, const std::function<void(CFirekeyDlg&)>& action) {
        QTimer::singleShot(0, [&] { action(dlg); });
        return dlg.exec();
    }
};

TEST_F(FireKey, NumbersAreBoundAndTheKeyIsRequired) {
    auto dlg = Make();
    TypeInto(dlg->FirstBox(), "300");
    EXPECT_EQ(dlg->FirstBox()->text(), "255");
    TypeInto(dlg->SecondBox(), "999");
    EXPECT_EQ(dlg->SecondBox()->text(), "255");
    // No key has been chosen yet, so the first OK is refused with kInvalidKey. ChooseKey then
    // supplies one and the second OK closes the dialog.
    const int result = Run(*dlg, [this](CFirekeyDlg& d) {
        // The upper limit works while typing, as 300 became 255 above, but the lower one shows in
        // the result: 3 is typed here and First gives 5.
        TypeInto(d.FirstBox(), "3");
        TypeInto(d.SecondBox(), "10");
        ClickWidget(d.OkButton());
        EXPECT_TRUE(m_dialogs.Shown(CFirekeyDlg::kInvalidKey));
        EXPECT_TRUE(d.isVisible());
        d.ChooseKey(fun::kFireRight);
        EXPECT_EQ(d.KeyButton().Caption(), Tc("tc_menu"));
        ClickWidget(d.OkButton());
    });
    ASSERT_EQ(result, CSkinDialog::kOk);
    EXPECT_EQ(dlg->Key(), 0xF1);
    EXPECT_EQ(dlg->First(), 5);  // below 5 becomes 5
    EXPECT_EQ(dlg->Second(), 10);
    // The key is in the third byte, the first number in the second and the second number in the
    // lowest: 0xF1, 0x05, 0x0A.
    EXPECT_EQ(PackFireKey(dlg->Key(), dlg->First(), dlg->Second()), 0xF1050Au);
}

TEST_F(FireKey, AKeyboardKeyComesFromTheCaptureDialog) {
    KeyInfo current;
    current.FunID = kFireKey;
    current.param = PackFireKey(fun::kFireMiddle, 20, 3);
    auto dlg = Make(current);
    EXPECT_EQ(dlg->KeyButton().Caption(), Tc("tc_middle"));
    EXPECT_EQ(dlg->FirstBox()->text(), "20");
    EXPECT_EQ(dlg->SecondBox()->text(), "3");
    const int result = Run(*dlg, [](CFirekeyDlg& d) {
        // The timer is queued before ChooseKey because ChooseKey does not return until the capture
        // dialog is closed. The lambda then runs inside that dialog's event loop, where it is the
        // active modal widget. A failed ASSERT leaves just this lambda.
        QTimer::singleShot(0, [] {
            auto* capture = qobject_cast<CMsgDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(capture, nullptr);
            // The events are built by hand so that they also carry a native scan code and a native
            // virtual key, and the release repeats the values of the press.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, 71, 0xFFC2, 0);
            QCoreApplication::sendEvent(capture, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier, 71, 0xFFC2, 0);
            QCoreApplication::sendEvent(capture, &release);
            QTest::mouseClick(&capture->OkButton(), Qt::LeftButton, {}, QPoint(10, 10));
        });
        d.ChooseKey(CFirekeyDlg::kCaptureEntry);
        EXPECT_EQ(d.KeyButton().Caption(), "F5");
        // A first number of 256 or more keeps the dialog open.
        d.FirstBox()->setText("256");
        ClickWidget(d.OkButton());
        EXPECT_TRUE(d.isVisible());
        TypeInto(d.FirstBox(), "50");
        ClickWidget(d.OkButton());
    });
    ASSERT_EQ(result, CSkinDialog::kOk);
    // 116 is the Windows virtual key code of F5, not Qt's key value.
    EXPECT_EQ(dlg->Key(), 116);  // F5
    EXPECT_EQ(dlg->First(), 50);
    EXPECT_EQ(dlg->Second(), 3);
}

}  // namespace
