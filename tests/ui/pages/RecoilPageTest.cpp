// The trajectory page (the recoil macro manager) in the real window against the simulated
// mouse: recoil macros made with the generator through real typing, their rows and texts,
// movement rows asked for with the X and Y prompts, hold times kept through edits, export and
// import, the limit of the store, the delete guard over every profile; and the row model of
// recoil records on its own.
#include <QLineEdit>
#include <QTimer>
#include <filesystem>

#include "PageFixture.h"
#include "core/Folders.h"
#include "core/TextUtil.h"
#include "profile/KeyNames.h"
#include "profile/MacroFiles.h"
#include "profile/RecoilEdit.h"
#include "text/Catalogue.h"
#include "ui/controls/MsgDlg.h"
#include "ui/controls/QueryDlg.h"
#include "ui/pages/BulletDlg.h"
#include "ui/pages/NewBulletDlg.h"

namespace {

using namespace pagetest;
namespace fs = std::filesystem;

constexpr MacroKind kRecoil = MacroKind::Recoil;

// Unlike the fixture's Click, this does not process posted events afterwards, so it can be used
// inside an OnDialog action. Code that clicks on the page with it has to call Settle itself.
void ClickOn(QWidget& w) {
    QTest::mouseClick(&w, Qt::LeftButton, {}, w.rect().center());
}

// Types into a box of a dialog as the user does: select all, then the keys.
void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    // keyClicks sends nothing for an empty string, which would leave the old, selected text in the
    // box. Backspace deletes the selection instead.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// What the user types into the generator.
struct GeneratorInput {
    QString name;
    // The numbers are kept as text so that a test can type an empty box, a negative number or one
    // beyond the limit. The test tables fill this struct by position, so the order of the fields
    // matters.
    QString steps = "10";
    QString hold = "20";
    QString delay = "90";
    QString vertical = "5";
    bool holdThrough = false;
};

void FillGenerator(CNewBulletDlg& dlg, const GeneratorInput& in) {
    // The check box goes first because the limit on the steps depends on it: 99 typed with the box
    // ticked becomes 85, but typed before ticking it would already have been cut to 56. A click
    // toggles the box, so it is clicked only when its state differs.
    if (dlg.HoldThroughBox().GetCheck() != in.holdThrough) ClickOn(dlg.HoldThroughBox());
    TypeInto(dlg.Edit(CNewBulletDlg::kName), in.name);
    TypeInto(dlg.Edit(CNewBulletDlg::kSteps), in.steps);
    TypeInto(dlg.Edit(CNewBulletDlg::kHold), in.hold);
    TypeInto(dlg.Edit(CNewBulletDlg::kDelay), in.delay);
    TypeInto(dlg.Edit(CNewBulletDlg::kVertical), in.vertical);
}

// Copies the events out of the record so that whole lists can be compared with ==.
std::vector<MacroEvent> EventsOf(const MacroRecord& r) {
    std::vector<MacroEvent> events;
    for (size_t i = 0; i < r.EventCount(); ++i) events.push_back(r.Event(i));
    return events;
}

// The events a generated macro holds, step by step.
std::vector<MacroEvent> Generated(int steps, uint16_t hold, uint32_t delay, int vertical,
                                  bool holdThrough) {
    std::vector<MacroEvent> events;
    for (int j = 0; j < steps; ++j) {
        // Normally a button event with its hold time comes before each movement. When the button
        // is held throughout there is only one, at the start, with hold time 0. So 56 steps give
        // 112 events, while 85 held steps give 86.
        if (!holdThrough || j == 0)
            events.push_back({kMacroLeft, 0, uint16_t(holdThrough ? 0 : hold), 10});
        // The direction word of a movement holds X in the low byte and Y in the high byte. The
        // generator only moves vertically, so a pull-down of 127 is 0x7F00.
        events.push_back({kMacroMoveXY, 0, uint16_t(vertical << 8), delay});
    }
    return events;
}

class RecoilPage : public PageTest {
protected:
    // These settings are made before the window opens. A test that needs another value changes it
    // before calling OpenRecoil, as UnsavedEditsAreWrittenWhenTheWindowGoes does with
    // nAutoSaveMacro.
    void SetUp() override {
        PageTest::SetUp();
        gVar.nMacOperBtn = 0;
        gVar.nMacroDir = 0;
        // Most checks read the macro's file straight after an edit, so edits have to be saved
        // without pressing the save button.
        gVar.nAutoSaveMacro = 1;
        gVar.nMacroHasMsKey = 0x7F;
        gVar.nShowMovingItem = 1;
        gVar.nApplyNow = 0;
    }

    // Opens the window and the trajectory page with its navigation button.
    void OpenRecoil() {
        Open();
        ASSERT_GE(gVar.nMsFw, 16u);
        ShowPage(B::Trajectory);
        ASSERT_TRUE(Page().isVisible());
        ASSERT_FALSE(Dlg().MacroPage()->isVisible());
        // The page takes its time from m_now, so a recorded delay is exactly what the test sets
        // and does not depend on how fast it runs. The lambda reads the member at each call, so
        // later changes to m_now take effect.
        Page().SetClock([this] { return m_now; });
    }

    CBulletDlg& Page() { return *Dlg().TrajectoryPage(); }
    CMacroStore& Store() { return Dlg().Macros(); }
    static std::string RecoilFile(const std::string& path) {
        return gUserDir + "BMac/" + path + ".mcb";
    }
    std::optional<MacroRecord> StoredRecord(const std::string& path) {
        // Reads the file from disk, not the store in memory, so a test sees what was really saved.
        // The result is empty when the file gives no record.
        const auto stored = ReadMacroFile(RecoilFile(path), CurrentMacroKey(), true);
        return stored ? std::optional(stored->record) : std::nullopt;
    }
    std::vector<MacroEvent> StoredEvents(const std::string& path) {
        const auto r = StoredRecord(path);
        EXPECT_TRUE(r.has_value()) << path;
        // A file that cannot be read has already failed the expectation above; the empty list
        // avoids reading an empty optional.
        return r ? EventsOf(*r) : std::vector<MacroEvent>{};
    }

    // A new recoil macro from the generator, typed as given; the item made, or null.
    MacroNode* Generate(const GeneratorInput& in, const std::string& path = {}) {
        // The action is set up before the command because the dialog is modal: the timer of
        // OnDialog has to fill it in while it is open. The input is captured by value, so the
        // action does not depend on the caller's object.
        OnDialog<CNewBulletDlg>([in](CNewBulletDlg& dlg) {
            FillGenerator(dlg, in);
            ClickOn(dlg.OkButton());
        });
        Page().RunCommand(CMacroDlg::kNewMacro);
        Settle();
        // The path is given when the macro is not stored under the typed name. Typing "Shot.v2",
        // for example, makes an item found as "Shot".
        return Store().FindItem(kRecoil, path.empty() ? in.name.toStdString() : path);
    }

    void SelectRow(int row) {
        CTreeCtrlEx& list = Page().EventList();
        TreeItem found = 0;
        int i = 0;
        list.ForEachChild(
            0,
            [&](TreeItem item, TreeItemRecord*, const std::string&) {
                // Rows count from 0 and delays are rows of their own. For a generated macro of one
                // step, row 0 is the button, 1 its delay, 2 the movement and 3 its delay. The
                // counter equals the wanted row only once, so a found item is not replaced by a
                // later one.
                if (i++ == row) found = item;
                return found ? 1 : 0;
            },
            false);
        ASSERT_NE(found, 0u) << row;
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.ItemRect(found).center());
        Settle();
    }
    void Select(const MacroNode* node) {
        const TreeItem item = Page().ItemOf(node);
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_NE(item, 0u);
        CMacroTree& list = Page().MacroList();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.ItemRect(item).center());
        Settle();
    }
    // The rows of the event list as the UI map reads them.
    QStringList Rows() { return Page().EventList().UiCaption().value_or("").split('\n'); }

    void AnswerMove(const QString& x, const QString& y) {
        // Call this before the command or menu choice that opens the prompt. The action runs after
        // this function has returned, so the two texts are captured by value; references could
        // dangle by then.
        OnDialog<CQueryDlg>([x, y](CQueryDlg& dlg) {
            TypeInto(dlg.Edit(0), x);
            TypeInto(dlg.Edit(1), y);
            ClickOn(dlg.OkButton());
        });
    }
    void AnswerKey(int qtKey) {
        OnDialog<CMsgDlg>([qtKey](CMsgDlg& dlg) {
            // The events go straight to the dialog, whichever widget has the focus. Their native
            // codes are 0, so only the Qt key tells which key it is. OK is clicked after the
            // release, when the capture has seen the whole stroke.
            QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, 0, 0, 0);
            QCoreApplication::sendEvent(&dlg, &press);
            QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, 0, 0, 0);
            QCoreApplication::sendEvent(&dlg, &release);
            ClickOn(dlg.OkButton());
        });
    }
    void Insert(const std::string& text) {
        // Entries are found by their shown text, so callers pass the translated caption. For an
        // entry that asks for a key or a movement, AnswerKey or AnswerMove has to be called first,
        // as the click on the entry opens the prompt.
        ClickOn(Page().InsertButton());
        Settle();
        SkinMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        for (int row = 0; row < menu->RowCount(); ++row) {
            if (menu->RowText(row) != QString::fromStdString(text)) continue;
            QTest::mouseMove(menu, menu->RowRect(row).center());
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->RowRect(row).center());
            Settle();
            return;
        }
        ADD_FAILURE() << "no menu entry " << text;
    }
    std::vector<QString> InsertMenuRows() {
        ClickOn(Page().InsertButton());
        Settle();
        std::vector<QString> rows;
        if (SkinMenu* menu = OpenMenu())
            for (int row = 0; row < menu->RowCount(); ++row) rows.push_back(menu->RowText(row));
        DestroyPoplix();
        return rows;
    }
    void Key(int qtKey, bool release) {
        // The event is sent to the main window, not to the page, so a recording test also covers
        // the way from the window to the page.
        QKeyEvent e(release ? QEvent::KeyRelease : QEvent::KeyPress, qtKey, Qt::NoModifier);
        QCoreApplication::sendEvent(&Dlg(), &e);
    }
    // Looks the text up by its catalogue identifier, so the tests do not repeat the wording of the
    // message.
    bool ShownText(const char* id) { return m_dialogs.Shown(CatalogueText(id)); }

    int64_t m_now = 100000;
};

// ---- the generator ----

TEST_F(RecoilPage, TheGeneratorKeepsTheStepCountWithinItsLimitWhileTyping) {
    struct Case {
        const char* typed;
        bool holdThrough;
        const char* shown;
    };
    // The limit is 56 steps with a press in each step and 85 with the button held throughout. Each
    // limit is tried from above and exactly at its value, and 60 is tried with both states of the
    // box because it is allowed only when held.
    const Case cases[] = {
        {"60", false, "56"}, {"56", false, "56"}, {"999", false, "56"},
        {"60", true, "60"},  {"90", true, "85"},  {"85", true, "85"},
    };
    OpenRecoil();
    OnDialog<CNewBulletDlg>([&](CNewBulletDlg& dlg) {
        QLineEdit* steps = dlg.Edit(CNewBulletDlg::kSteps);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            if (dlg.HoldThroughBox().GetCheck() != c.holdThrough) ClickOn(dlg.HoldThroughBox());
            TypeInto(steps, c.typed);
            EXPECT_EQ(steps->text(), c.shown);
        }
        // Letting go of the check box brings a count above 56 down to 56.
        ASSERT_TRUE(dlg.HoldThroughBox().GetCheck());
        // This relies on the last case of the table having left 85 in the box with the check box
        // ticked. Keep a held case above 56 at the end when adding others.
        ClickOn(dlg.HoldThroughBox());
        EXPECT_EQ(steps->text(), "56");

        // The name is cut before a character names may not hold, with the hint.
        QLineEdit* name = dlg.Edit(CNewBulletDlg::kName);
        TypeInto(name, "Spray#");
        EXPECT_EQ(name->text(), "Spray");
        EXPECT_EQ(dlg.HintLine().Caption(), Tc("tc_tips2"));
        TypeInto(name, "Ak-");
        EXPECT_EQ(name->text(), "Ak");
        TypeInto(name, "M4");
        EXPECT_EQ(dlg.HintLine().Caption(), "");

        // OK without a name keeps the dialog open.
        TypeInto(name, "");
        ClickOn(dlg.OkButton());
        EXPECT_TRUE(dlg.isVisible());
        // The dialog has to be closed here, because it is modal and the refused OK has left it
        // open.
        ClickOn(dlg.CancelButton());
    });
    Page().RunCommand(CMacroDlg::kNewMacro);
    Settle();
    EXPECT_TRUE(Store().Tree(kRecoil).children.empty());
    EXPECT_TRUE(m_dialogs.messages.empty());
}

// The checklist's generator: 60 steps stop at 56, a pull-down of 200 is taken as 127; the
// macro is listed, shown and written to its file.
TEST_F(RecoilPage, AGeneratedMacroIsListedShownAndWritten) {
    OpenRecoil();
    GeneratorInput in;
    in.name = "Spray";
    in.steps = "60";
    in.vertical = "200";
    MacroNode* spray = Generate(in);
    ASSERT_NE(spray, nullptr);
    EXPECT_NE(Page().ItemOf(spray), 0u);
    EXPECT_EQ(Page().MacroList().Selected(), Page().ItemOf(spray));
    EXPECT_EQ(Page().ShownMacro(), spray);

    const auto stored = StoredRecord("Spray");
    ASSERT_TRUE(stored);
    EXPECT_EQ(fs::file_size(RecoilFile("Spray")), MacroRecord::kSize);
    EXPECT_EQ(stored->Name(), "Spray");
    EXPECT_EQ(stored->Id(), spray->macroId);
    // The generator stores 240 in the auto delay field. The page shows this as a ticked box, and
    // LoopOptionsKeepTheGeneratorsMark follows what later clicks make of the value.
    EXPECT_EQ(stored->AutoDelay(), 240);
    EXPECT_EQ(stored->LoopMode(), 0);
    EXPECT_EQ(stored->Repeat(), 1);
    EXPECT_EQ(EventsOf(*stored), Generated(56, 20, 90, 127, false));

    // The rows: the button with its hold time, the movement with X and Y, the delays.
    const QStringList rows = Rows();
    // Each step is two events, the button and the movement, and each of them has a delay other
    // than 0 that takes a row of its own. That makes four rows a step, 224 in all.
    ASSERT_EQ(rows.size(), 4 * 56);
    const QString button = QString::fromStdString(KeyName(kMacroLeft));
    const QString move = QString::fromStdString(Tc("tc_bullet16"));
    EXPECT_EQ(rows.mid(0, 4), (QStringList{"press " + button + "        20 ms", "delay 10 ms",
                                           "move " + move + "     X= 0,   Y= 127", "delay 90 ms"}));
}

TEST_F(RecoilPage, TheGeneratorCorrectsTheNumbersAtOk) {
    struct Case {
        const char* what;
        GeneratorInput in;
        std::vector<MacroEvent> events;
    };
    // Corrections differ by field: 0 or an empty box becomes 1 for the steps and the movement, but
    // 10 for the hold time and the delay. In the held cases the typed hold times 50 and 5 do not
    // appear in the events, because a button held throughout is stored with hold time 0.
    const Case cases[] = {
        {"nothing typed: one step, hold and delay 10, movement 1",
         {"Zero", "0", "0", "0", "0", false},
         Generated(1, 10, 10, 1, false)},
        {"empty boxes", {"Empty", "", "", "", "", false}, Generated(1, 10, 10, 1, false)},
        {"a negative movement becomes 10, held throughout",
         {"Held", "3", "50", "40", "-5", true},
         Generated(3, 0, 40, 10, true)},
        {"the most steps held throughout",
         {"Long", "99", "5", "30", "127", true},
         Generated(85, 0, 30, 127, true)},
    };
    OpenRecoil();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs a name of its own, since a name already in the list is refused.
        ASSERT_NE(Generate(c.in), nullptr);
        EXPECT_EQ(StoredEvents(c.in.name.toStdString()), c.events);
    }
}

TEST_F(RecoilPage, GeneratedNamesAreCheckedLikeMacroNames) {
    OpenRecoil();
    GeneratorInput in;
    in.name = "Spray";
    ASSERT_NE(Generate(in), nullptr);
    // The same name in another case is refused.
    in.name = "SPRAY";
    // The existing macro's path is passed, so the lookup finds the first macro whether or not the
    // second was refused. The message and the count of 1 below are what prove the refusal.
    EXPECT_EQ(Generate(in, "Spray"), Store().FindItem(kRecoil, "Spray"));
    EXPECT_TRUE(ShownText("tc_macro_msg8"));
    EXPECT_EQ(Store().Tree(kRecoil).children.size(), 1u);
    // The part from the last dot is dropped.
    in.name = "Shot.v2";
    EXPECT_NE(Generate(in, "Shot"), nullptr);
    EXPECT_TRUE(fs::exists(RecoilFile("Shot")));
}

TEST_F(RecoilPage, TheNumberOfRecoilMacrosHasALimit) {
    OpenRecoil();
    {
        // The list is changed under the profile lock, and the block ends before the command runs
        // so that the lock is free again by then.
        auto lock = std::lock_guard(Dlg().ProfileLock());
        MacroRecord r = MakeRecoilMacro(1, "m", 10, 10, 0x100, false);
        // Starting at the present count fills the list exactly up to the limit. Each record gets a
        // different identifier. They are added to the list only, not to the tree, which is why the
        // tree is still expected to be empty at the end.
        for (size_t i = Store().List(kRecoil).Count(); i < CMacroDlg::kMaxMacros; ++i) {
            r.SetId(0x7000000 + uint32_t(i));
            Store().List(kRecoil).Add(r);
        }
    }
    // The generator does not open.
    bool opened = false;
    // OnDialog cannot be used here because it reports a failure when no dialog opens, which is the
    // result wanted. This timer also closes a dialog that opens by mistake, so the test fails
    // instead of hanging in it.
    QTimer guard;
    guard.setInterval(5);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* dlg = qobject_cast<CNewBulletDlg*>(QApplication::activeModalWidget())) {
            opened = true;
            dlg->reject();
        }
    });
    guard.start();
    Page().RunCommand(CMacroDlg::kNewMacro);
    Settle();
    guard.stop();
    EXPECT_FALSE(opened);
    EXPECT_EQ(m_dialogs.messages,
              std::vector<std::string>{"The number of bullet is up to the maximum"});
    EXPECT_TRUE(Store().Tree(kRecoil).children.empty());
}

// ---- editing ----

TEST_F(RecoilPage, MovementRowsAreAskedForAsXAndYWithinASignedByte) {
    OpenRecoil();
    GeneratorInput in;
    in.name = "Aim";
    in.steps = "1";
    ASSERT_NE(Generate(in), nullptr);
    // The insert menu: no plain scroll entries (a recoil wheel event carries its amount).
    std::vector<QString> expected;
    for (const char* id : {"tc_stroke", "tc_macro_msg16", "tc_click", "tc_menu", "tc_middle",
                           "tc_forward", "tc_back", "tc_macro_msg23", "tc_macro_msg24"})
        expected.push_back(QString::fromStdString(Tc(id)));
    EXPECT_EQ(InsertMenuRows(), expected);

    // The generated movement, edited: amounts beyond a signed byte are clamped.
    SelectRow(2);
    AnswerMove("-300", "200");
    Page().RunCommand(CMacroDlg::kEditEvent);
    EXPECT_EQ(Page().Items()[2], MoveXY(-127, 127));
    EXPECT_TRUE(Rows()[2].endsWith("X= -127,   Y= 127")) << Rows()[2].toStdString();
    // The low byte 0x81 is X = -127 and the high byte 0x7F is Y = 127. The event keeps its delay
    // of 90, which is a separate row and was not edited.
    EXPECT_EQ(StoredEvents("Aim")[1], (MacroEvent{kMacroMoveXY, 0, 0x7F81, 90}));
    // A number too long for the box counts as the largest.
    AnswerMove("99999999999", "-99999999999");
    Page().RunCommand(CMacroDlg::kEditEvent);
    EXPECT_EQ(Page().Items()[2], MoveXY(127, -127));

    // An inserted movement goes after the selected row.
    SelectRow(2);
    AnswerMove("5", "-7");
    Insert(Tc("tc_macro_msg24"));
    EXPECT_EQ(Page().Items()[3], MoveXY(5, -7));
    // The new row went in between the movement and its delay row. A delay belongs to the event
    // before it, so the old movement is left with 0 and the inserted one takes the 90 ms. X = 5
    // and Y = -7 are stored as 0xF905.
    EXPECT_EQ(StoredEvents("Aim"), (std::vector<MacroEvent>{{kMacroLeft, 0, 20, 10},
                                                            {kMacroMoveXY, 0, 0x817F, 0},
                                                            {kMacroMoveXY, 0, 0xF905, 90}}));
    // A cancelled prompt changes nothing.
    OnDialog<CQueryDlg>([](CQueryDlg& dlg) { ClickOn(dlg.CancelButton()); });
    Insert(Tc("tc_macro_msg24"));
    EXPECT_EQ(Page().Items().size(), 5u);
}

TEST_F(RecoilPage, KeyRowsKeepTheirHoldTimeAndStrokesPlayAsPressAndRelease) {
    OpenRecoil();
    GeneratorInput in;
    in.name = "Keys";
    in.steps = "1";
    in.hold = "35";
    ASSERT_NE(Generate(in), nullptr);
    // The button row edited by key capture: only the key changes.
    SelectRow(0);
    AnswerKey(Qt::Key_A);
    Page().RunCommand(CMacroDlg::kEditEvent);
    EXPECT_EQ(Rows()[0], "press A        35 ms");
    EXPECT_EQ(StoredEvents("Keys")[0], (MacroEvent{'A', 0, 35, 10}));

    // A key stroke: a press without hold time, the stroke delay, a release with an amount.
    SelectRow(3);
    // Row 3 is the last row, the delay of the movement, so the stroke is added at the end and the
    // movement keeps its delay.
    AnswerKey(Qt::Key_B);
    Insert(Tc("tc_stroke"));
    const std::vector<MacroEvent> stored = StoredEvents("Keys");
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[2], (MacroEvent{'B', 0, 0, 50}));
    EXPECT_EQ(stored[3], (MacroEvent{'B', 1, 0, 0}));
    // Loaded again, the rows read the same and storing them again changes no byte.
    const QStringList rows = Rows();
    GeneratorInput other;
    other.name = "Other";
    // Making another macro shows that one, so selecting "Keys" again has to load its rows anew.
    ASSERT_NE(Generate(other), nullptr);
    Select(Store().FindItem(kRecoil, "Keys"));
    EXPECT_EQ(Rows(), rows);
    // Rows 0 to 3 come from the one generated step, so the stroke starts at row 4. The release has
    // no delay and therefore no fourth row.
    EXPECT_EQ(Rows().mid(4), (QStringList{"press B", "delay 50 ms", "release B"}));
    Click(Page().LoopRadio(0));  // saves the options only
    SelectRow(2);
    AnswerMove("0", "5");  // the same movement again
    Page().RunCommand(CMacroDlg::kEditEvent);
    // The generator was given a pull-down of 5, so X = 0 and Y = 5 repeat the stored movement. The
    // edit makes the page convert and write all rows again, and the events must come out equal.
    EXPECT_EQ(StoredEvents("Keys"), stored);
}

TEST_F(RecoilPage, LoopOptionsKeepTheGeneratorsMark) {
    OpenRecoil();
    GeneratorInput in;
    in.name = "Loop";
    ASSERT_NE(Generate(in), nullptr);
    EXPECT_TRUE(Page().AutoDelayBox().GetCheck());
    Click(Page().LoopRadio(1));
    auto stored = StoredRecord("Loop");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->LoopMode(), 1);
    EXPECT_EQ(stored->AutoDelay(), 240);
    // Changing the loop mode leaves the 240 alone, but unticking the box stores 0, and ticking it
    // again stores a plain 1: the generator's value does not come back.
    Click(Page().AutoDelayBox());
    EXPECT_EQ(StoredRecord("Loop")->AutoDelay(), 0);
    Click(Page().AutoDelayBox());
    EXPECT_EQ(StoredRecord("Loop")->AutoDelay(), 1);
}

TEST_F(RecoilPage, RecordingKeepsTheUserOnThePageAndEndsWithTheExit) {
    OpenRecoil();
    GeneratorInput in;
    in.name = "Rec";
    ASSERT_NE(Generate(in), nullptr);
    Click(Page().RecordButton());
    ASSERT_TRUE(Page().IsRecording());
    EXPECT_EQ(Page().RecordButton().Caption(), Tc("tc_macro_stop"));
    ShowPage(B::Lighting);
    EXPECT_TRUE(ShownText("tc_macro_msg17"));
    EXPECT_TRUE(Page().isVisible());
    // The clock may jump back from its first value, since only the time between the two keys
    // reaches the stored events: 1040 - 1000 gives the 40 ms after the press.
    m_now = 1000;
    Key(Qt::Key_Z, false);
    m_now = 1040;
    Key(Qt::Key_Z, true);
    Dlg().OnExit();
    EXPECT_FALSE(Page().IsRecording());
    // Just the two recorded events are left: the recording has replaced the ten generated steps
    // and was written on exit without a click on stop or save.
    EXPECT_EQ(StoredEvents("Rec"), (std::vector<MacroEvent>{{'Z', 0, 0, 40}, {'Z', 1, 0, 0}}));
}

TEST_F(RecoilPage, UnsavedEditsAreWrittenWhenTheWindowGoes) {
    gVar.nAutoSaveMacro = 0;
    OpenRecoil();
    GeneratorInput in;
    in.name = "Kept";
    in.steps = "1";
    ASSERT_NE(Generate(in), nullptr);
    SelectRow(2);
    AnswerMove("3", "4");
    Page().RunCommand(CMacroDlg::kEditEvent);
    EXPECT_TRUE(Page().SaveButton().isVisible());
    // The file still holds the generated movement, Y = 5 and X = 0, although the page already
    // shows the edit.
    EXPECT_EQ(StoredEvents("Kept")[1].direction, 5 << 8);
    // Destroying the window is what writes the edit. From here on Page and Store must not be used;
    // StoredEvents still works because it only reads the file.
    m_dlg.reset();
    EXPECT_EQ(StoredEvents("Kept")[1], (MacroEvent{kMacroMoveXY, 0, 0x0403, 90}));
}

// ---- the list ----

TEST_F(RecoilPage, ExportAndImportMakeACopyWithItsOwnIdentifier) {
    OpenRecoil();
    GeneratorInput in;
    in.name = "Spray";
    in.steps = "4";
    MacroNode* spray = Generate(in);
    ASSERT_NE(spray, nullptr);
    const std::vector<MacroItem> rows = Page().Items();
    const std::string exported = m_user.path() + "out/Spray copy.mcb";
    fs::create_directories(m_user.path() + "out");
    // The same path answers both file prompts, so the import below reads the file just exported.
    m_dialogs.filePath = exported;
    Page().RunCommand(CMacroDlg::kExport);
    EXPECT_EQ(m_dialogs.suggestions.back(), "Spray.mcb");
    const auto file = ReadMacroFile(exported, CurrentMacroKey(), false);
    ASSERT_TRUE(file);
    EXPECT_NE(file->record.Id(), spray->macroId);
    EXPECT_EQ(EventsOf(file->record), StoredEvents("Spray"));

    Page().RunCommand(CMacroDlg::kImport);
    EXPECT_EQ(m_dialogs.openKinds.back(), FileKind::RecoilMacro);
    MacroNode* copy = Store().FindItem(kRecoil, "Spray copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Page().ShownMacro(), copy);
    EXPECT_NE(copy->macroId, spray->macroId);
    // The macro, the exported file and the imported copy have three different identifiers: both
    // the export and the import give a new one. Buttons refer to macros by identifier, so a shared
    // one would make the copy and the original impossible to tell apart.
    EXPECT_NE(copy->macroId, file->record.Id());
    EXPECT_EQ(Page().Items(), rows);
    EXPECT_EQ(StoredEvents("Spray copy"), StoredEvents("Spray"));
    // Nothing of it went to the ordinary macros.
    EXPECT_TRUE(Store().Tree(MacroKind::Ordinary).children.empty());
    EXPECT_FALSE(fs::exists(gUserDir + "Mac/Spray copy.mcf"));
    // The same name again is refused.
    Page().RunCommand(CMacroDlg::kImport);
    EXPECT_TRUE(ShownText("tc_macro_msg8"));
}

TEST_F(RecoilPage, RenameMovesTheFileAndTellsTheButtonPage) {
    OpenRecoil();
    GeneratorInput in;
    in.name = "Spray";
    MacroNode* spray = Generate(in);
    ASSERT_NE(spray, nullptr);
    // The spy has to exist before the rename, as it counts only signals sent after it was
    // connected.
    QSignalSpy renamed(&Page(), &CMacroDlg::macroRenamed);
    m_dialogs.texts.push_back("Burst");
    Page().RunCommand(CMacroDlg::kRename);
    EXPECT_EQ(renamed.count(), 1);
    EXPECT_FALSE(fs::exists(RecoilFile("Spray")));
    EXPECT_EQ(StoredRecord("Burst")->Name(), "Burst");
}

TEST_F(RecoilPage, DeleteIsRefusedWhileAnyProfileUsesTheMacro) {
    OpenRecoil();
    GeneratorInput in;
    in.name = "Spray";
    const uint32_t id = Generate(in)->macroId;
    // Button 3 of mode 2, key set 4, of another profile than the current one uses it.
    ProfileRecord* other = Dlg().Store().At(1);
    ASSERT_NE(other, Dlg().Store().Current());
    KeyInfo key = other->Ms().Mode(2).Key(4, 3);
    const KeyInfo before = key;
    key.FunID = KeyInfo::MakeFunID(12, 0);
    key.MacroID = id;
    // The key was changed in a local copy, so it has to be written back to the profile. The
    // untouched copy is kept to release the macro again further down.
    other->Ms().Mode(2).SetKey(4, 3, key);

    // The question is answered with yes, so the macro survives because it is in use and not
    // because the user declined.
    m_dialogs.answers.push_back(true);
    Page().RunCommand(CMacroDlg::kDelete);
    EXPECT_TRUE(ShownText("tc_macro_msg18"));
    EXPECT_TRUE(fs::exists(RecoilFile("Spray")));
    EXPECT_NE(Store().List(kRecoil).Find(id), nullptr);

    other->Ms().Mode(2).SetKey(4, 3, before);
    m_dialogs.answers.push_back(true);
    Page().RunCommand(CMacroDlg::kDelete);
    EXPECT_FALSE(fs::exists(RecoilFile("Spray")));
    EXPECT_EQ(Store().List(kRecoil).Find(id), nullptr);
    EXPECT_EQ(Page().ShownMacro(), nullptr);
}

TEST_F(RecoilPage, BothPagesListTheirOwnMacros) {
    OpenRecoil();
    GeneratorInput in;
    in.name = "Spray";
    ASSERT_NE(Generate(in), nullptr);
    EXPECT_EQ(Page().MacroList().objectName(), "recoilList");
    EXPECT_EQ(Page().MacroList().Count(), 1);
    EXPECT_EQ(Dlg().MacroPage()->MacroList().objectName(), "macroList");
    EXPECT_EQ(Dlg().MacroPage()->MacroList().Count(), 0);
    // Filled again (as after a profile import), the page shows the macro it showed.
    Page().FillMacroList();
    EXPECT_EQ(Page().MacroList().Count(), 1);
    EXPECT_EQ(Page().ShownMacro()->name, "Spray");
}

// ---- the rows of recoil records ----

TEST(RecoilRows, ARecordKeepsItsBytesThroughTheRows) {
    // The generator call only supplies a record to work on; its events are replaced below.
    MacroRecord r = MakeRecoilMacro(0, "Mixed", 0, 0, 0, false);
    const std::vector<MacroEvent> events = {
        {kMacroLeft, 0, 20, 10},        // held for 20 ms
        {kMacroLeft, 0, 0, 0},          // pressed and held
        {kMacroMoveXY, 0, 0x05FD, 90},  // x -3, y 5
        {'A', 1, 1, 5},                 // a press with an amount
        {'A', 1, 0, 0},                 // its release
        {kMacroScrollUp, 0, 3, 0},      // the wheel amount in the direction word
        {kMacroScrollDown, 0, 2, 7},    //
        {249, 4, 0, 0},                 // an ordinary movement step
    };
    SetMacroEvents(r, events);
    const MacroLimits limits;
    const std::vector<MacroItem> rows = LoadRecoilItems(r, limits.eventLimit);
    const StoredMacroEvents stored = ConvertRecoilForStorage(rows, limits);
    // Both directions are checked: the rows give back the same events, and the conversion returns
    // the same rows, so it has nothing to correct in a loaded record.
    EXPECT_EQ(stored.events, events);
    EXPECT_EQ(stored.items, rows);

    // A delay of 0 makes no row, so row numbers differ from event numbers. The first event takes
    // rows 0 and 1, the second row 2, the movement rows 3 and 4, the press of A rows 5 and 6, its
    // release row 7 and the wheel row 8. The two A events have the same second field; the
    // direction word, 1 or 0, makes one a press and the other a release.
    EXPECT_EQ(rows[0].kind, MacroItemKind::Press);
    EXPECT_EQ(HoldTime(rows[0]), 20);
    EXPECT_EQ(rows[3], MoveXY(-3, 5));
    EXPECT_EQ(rows[7].kind, MacroItemKind::Release);
    EXPECT_EQ(rows[8], Step(MacroItemKind::Scroll, kMacroScrollUp, 3));
}

TEST(RecoilRows, Texts) {
    const std::string left = KeyName(kMacroLeft);
    const std::string move = Tc("tc_bullet16");
    struct Case {
        MacroItem row;
        std::string text;
    };
    // A row's value holds the key in its low bits and the hold time from bit 16 up. A hold time of
    // 0 is left out of the text, and so is the amount at bit 8 of a release.
    const Case cases[] = {
        {MoveXY(-3, 5), Format("%s     X= -3,   Y= 5", move.c_str())},
        {MoveXY(0, 127), Format("%s     X= 0,   Y= 127", move.c_str())},
        {{MacroItemKind::Press, kMacroLeft | 20u << 16}, left + "        20 ms"},
        {{MacroItemKind::Press, kMacroLeft}, left},
        {{MacroItemKind::Release, 'A' | 1u << 8}, KeyName('A')},
        {Delay(90), "90 ms"},
    };
    for (const Case& c : cases) EXPECT_EQ(RecoilItemText(c.row), c.text);
}

TEST(RecoilRows, GeneratorRules) {
    EXPECT_EQ(LimitTypedSteps("60", false), "56");
    // An empty result means that the typed text can stay as it is. This includes an empty box,
    // which the user must be able to clear before typing a new number; it is corrected only at OK.
    EXPECT_EQ(LimitTypedSteps("56", false), std::nullopt);
    EXPECT_EQ(LimitTypedSteps("86", true), "85");
    EXPECT_EQ(LimitTypedSteps("", true), std::nullopt);
    EXPECT_EQ(CutRecoilName("Spray#1"), "Spray");
    EXPECT_EQ(CutRecoilName("a/b"), "a");
    EXPECT_EQ(CutRecoilName("M4.v2"), "M4.v2");  // the dot is the page's name check's
    // The values are steps, hold time, delay, vertical movement and held throughout. The hold time
    // stops at 65535 because it is stored in a 16-bit word.
    const RecoilRecipe r = NormalizeRecoilRecipe({0, 70000, -1, 300, false});
    EXPECT_EQ(r.steps, 1);
    EXPECT_EQ(r.holdMs, 65535);
    EXPECT_EQ(r.stepDelayMs, 10);
    EXPECT_EQ(r.vertical, 127);
    // The range is the same in both directions, so the lower end is -127 and not the -128 a signed
    // byte could hold.
    EXPECT_EQ(ClampMoveAmount(-1000), -127);
    EXPECT_EQ(ClampMoveAmount(64), 64);
}

}  // namespace
