// The macro editor in the real window against the simulated mouse: recording with real key
// events, inserting and editing events through the real dialogs, the macro list's commands with
// scripted names and files, what reaches the macro files and when the mouse gets the macro.
#include <QLineEdit>
#include <QTimer>
#include <filesystem>

#include "PageFixture.h"
#include "config/AppSettings.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "device/mouse/MacroEncoding.h"
#include "profile/MacroFiles.h"
#include "profile/ProfileCommands.h"
#include "text/Catalogue.h"
#include "ui/controls/MsgDlg.h"
#include "ui/controls/SkinDialog.h"
#include "ui/controls/TempDlg.h"
#include "ui/pages/MacroDlg.h"
#include "ui/pages/PickMacroDlg.h"

namespace {

using namespace pagetest;
namespace fs = std::filesystem;

constexpr MacroKind kOrdinary = MacroKind::Ordinary;

// X11 scan codes of the modifiers.
constexpr uint32_t kScanLCtrl = 37, kScanRCtrl = 105, kScanRAlt = 108, kScanRShift = 62;

// The click goes through the real button, so it must happen while the dialog is open, as inside
// the handlers that AnswerKey and AnswerNumber register.
void ClickOk(CMsgDlg& dialog) {
    QTest::mouseClick(&dialog.OkButton(), Qt::LeftButton, {}, QPoint(10, 10));
}

// Fixture of the macro page tests. A test first changes gVar if it needs to, then calls OpenMacro.
// Answers to dialogs (texts, yes or no, file paths, captured keys) are queued before the command
// that asks for them, because the command runs through the dialog before it returns.
class MacroPage : public PageTest {
protected:
    // gVar is global and outlives a test, so the settings that tests here change are put back to
    // the same start values each time. They are set before the window exists; a test overrides
    // them between this and OpenMacro.
    void SetUp() override {
        PageTest::SetUp();
        gVar.nMacOperBtn = 0;
        gVar.nMacroDir = 0;
        // With 1 an edit reaches the macro's file at once, which is why most tests read
        // StoredEvents right after an insert. The tests that set 0 look at the save button or at
        // closing the window instead.
        gVar.nAutoSaveMacro = 1;
        // Sets the bits 0 to 6, so the insert menu offers its mouse entries.
        // TheInsertMenuFollowsTheSettings narrows this to two bits.
        gVar.nMacroHasMsKey = 0x7F;
        gVar.nShowMovingItem = 1;
        gVar.nApplyNow = 0;
    }

    // Opens the window and the macro page (after the test changed gVar).
    void OpenMacro() {
        Open();
        ShowPage(B::Macro);
        ASSERT_TRUE(Page().isVisible());
        // The lambda reads m_now through the fixture at each call, so assigning m_now moves the
        // page's time without any real waiting and makes recorded delays exact.
        Page().SetClock([this] { return m_now; });
        // Drops whatever opening the window applied, so that a later TakeApplied reports only what
        // the test itself caused.
        TakeApplied();
    }

    CMacroDlg& Page() { return *Dlg().MacroPage(); }
    CMacroStore& Store() { return Dlg().Macros(); }
    // The path has no extension and may name a folder: "Guns/Burst" gives Mac/Guns/Burst.mcf below
    // the user folder.
    static std::string MacroFile(const std::string& path) {
        return gUserDir + "Mac/" + path + ".mcf";
    }

    // A new macro made through the page with a typed name; the item, or null.
    MacroNode* NewMacro(const std::string& typed, const std::string& path = {}) {
        // The name must be queued before the command, which asks for it. Pass path when the macro
        // ends up under another name than the typed one: "a.b.mcf" becomes "a.b", and "Burst"
        // typed with the folder Guns selected becomes "Guns/Burst".
        m_dialogs.texts.push_back(typed);
        Page().RunCommand(CMacroDlg::kNewMacro);
        Settle();
        // Looks the macro up in the store instead of trusting the page's selection, so a refused
        // name gives null unless a macro of that name is already there.
        return Store().FindItem(kOrdinary, path.empty() ? typed : path);
    }
    // Selects as a user does, by a click in the middle of the item. Clicking the macro already
    // shown does not reload it, so a test that wants the rows rebuilt from the record must have
    // another macro shown first.
    void Select(const MacroNode* node) {
        const TreeItem item = Page().ItemOf(node);
        ASSERT_NE(item, 0u);
        CMacroTree& list = Page().MacroList();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.ItemRect(item).center());
        Settle();
    }
    // Rows count from 0 and a delay is a row of its own: after a stroke with automatic delay, row
    // 0 is the press, row 1 the delay and row 2 the release.
    void SelectRow(int row) {
        CTreeCtrlEx& list = Page().EventList();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.ItemRect(TreeItemOfRow(row)).center());
        Settle();
    }
    // Turns a row number into the list's item handle by counting the top-level items. Handles are
    // not row numbers and rows move with each insert or delete, so look the item up again after an
    // edit. The result is 0 if there is no such row.
    TreeItem TreeItemOfRow(int row) {
        TreeItem found = 0;
        int i = 0;
        Page().EventList().ForEachChild(
            0,
            [&](TreeItem item, TreeItemRecord*, const std::string&) {
                // For row 2 the counter reads 0, 1, 2 and matches on the third item. From then on
                // found is nonzero and the callback answers 1 instead of 0.
                if (i++ == row) found = item;
                return found ? 1 : 0;
            },
            false);
        return found;
    }

    // The events of a macro's file.
    std::vector<MacroEvent> StoredEvents(const std::string& path) {
        // Reads the file from disk, not the record in memory, so a match proves that the edit was
        // saved. An unreadable file is recorded as a failure here; without that, a test expecting
        // no events would pass on the empty vector.
        const auto stored = ReadMacroFile(MacroFile(path), CurrentMacroKey(), false);
        EXPECT_TRUE(stored.has_value()) << path;
        std::vector<MacroEvent> events;
        if (!stored) return events;
        for (size_t i = 0; i < stored->record.EventCount(); ++i)
            events.push_back(stored->record.Event(i));
        return events;
    }
    // Gives the whole record for checks of name, loop mode, repeat count and automatic delay.
    // Unlike StoredEvents it reports no failure for an unreadable file but answers nullopt.
    std::optional<MacroRecord> StoredRecord(const std::string& path) {
        const auto stored = ReadMacroFile(MacroFile(path), CurrentMacroKey(), false);
        return stored ? std::optional(stored->record) : std::nullopt;
    }

    // A key as the window system delivers it to the focused window.
    void Key(int qtKey, bool release, uint32_t scan = 0, uint32_t symbol = 0,
             bool autoRepeat = false) {
        // Built by hand because the tests must choose the native scan code, the native key symbol
        // and the repeat flag. The scan code is what tells the left modifier from the right one,
        // as Qt gives both the same key.
        QKeyEvent e(release ? QEvent::KeyRelease : QEvent::KeyPress, qtKey, Qt::NoModifier, scan,
                    symbol, 0, QString(), autoRepeat);
        // sendEvent delivers before it returns, so the page reads m_now as it was set just before
        // the call. The event goes to the window, not to the macro page.
        QCoreApplication::sendEvent(&Dlg(), &e);
    }
    // The clock is set before each event, so the recorded delay is releaseAt minus pressAt: 1150
    // and 1250 give 100 ms. m_now stays at releaseAt afterwards.
    void Stroke(int qtKey, int64_t pressAt, int64_t releaseAt) {
        m_now = pressAt;
        Key(qtKey, false);
        m_now = releaseAt;
        Key(qtKey, true);
    }
    // The same button starts and stops a recording, so calls come in pairs.
    void ClickRecord() { Click(Page().RecordButton()); }
    // The insert menu's entry with the text, chosen with the mouse.
    void Insert(const std::string& text) {
        // Entries that open a dialog need its answer registered first, with AnswerKey,
        // AnswerNumber or OnDialog, since the dialog opens while ChooseMenuRow is still running.
        Click(Page().InsertButton());
        ChooseMenuRow(text);
    }
    // Finds the row by its shown text, not by position, because the rows depend on the settings
    // and on what was clicked.
    void ChooseMenuRow(const std::string& text) {
        SkinMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        for (int row = 0; row < menu->RowCount(); ++row) {
            if (menu->RowText(row) != QString::fromStdString(text)) continue;
            QTest::mouseMove(menu, menu->RowRect(row).center());
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->RowRect(row).center());
            Settle();
            // Leaves the loop at once, so the menu is not used again after the choice that ends
            // it.
            return;
        }
        ADD_FAILURE() << "no menu entry " << text;
    }
    // Empty if no menu is open. The menu stays open after this, so the test goes on to choose a
    // row or closes it with DestroyPoplix.
    std::vector<QString> MenuRows() {
        std::vector<QString> rows;
        if (SkinMenu* menu = OpenMenu())
            for (int row = 0; row < menu->RowCount(); ++row) rows.push_back(menu->RowText(row));
        return rows;
    }
    // Position is in viewport coordinates, as ItemRect gives them. Press and release are sent one
    // after the other, then Settle lets the menu come up before the test looks for it.
    void RightClickList(CTreeCtrlEx& list, QPoint at) {
        QTest::mousePress(list.viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(list.viewport(), Qt::RightButton, {}, at);
        Settle();
    }
    // The key-capture dialog of the page, answered with a key (and a modifier held with it).
    void AnswerKey(int qtKey, uint32_t scan = 0) {
        // Only registers the handler; it runs when the next dialog opens, after this function has
        // returned. That is why key and scan are captured by value. Press and release both reach
        // the dialog before OK is clicked.
        OnDialog<CMsgDlg>([qtKey, scan](CMsgDlg& dlg) {
            QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, scan, 0, 0);
            QCoreApplication::sendEvent(&dlg, &press);
            QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, scan, 0, 0);
            QCoreApplication::sendEvent(&dlg, &release);
            ClickOk(dlg);
        });
    }
    void AnswerNumber(const QString& typed) {
        OnDialog<CMsgDlg>([typed](CMsgDlg& dlg) {
            // Selecting everything first makes the typed digits replace the value the dialog
            // proposes instead of being added to it. Typing, unlike setText, sends the digits
            // through the field's own key handling.
            dlg.Edit()->selectAll();
            QTest::keyClicks(dlg.Edit(), typed);
            ClickOk(dlg);
        });
    }
    bool ShownText(const char* id) { return m_dialogs.Shown(CatalogueText(id)); }

    // The page's time in milliseconds. Its start value does not matter to the tests, as only
    // differences between two key events become delays and the time before the first key is not
    // recorded.
    int64_t m_now = 100000;
};

// ---- recording ----

TEST_F(MacroPage, RecordingTakesTheKeysWithTheirDelays) {
    OpenMacro();
    NewMacro("Spray");
    EXPECT_TRUE(fs::exists(MacroFile("Spray")));
    // The file has the full record size even for a macro without events, so its length says
    // nothing about how many events it holds.
    EXPECT_EQ(fs::file_size(MacroFile("Spray")), MacroRecord::kSize);
    ClickRecord();
    ASSERT_TRUE(Page().IsRecording());
    EXPECT_EQ(Page().RecordButton().Caption(), Tc("tc_macro_stop"));
    EXPECT_TRUE(Page().RecordButton().GetCheck());
    EXPECT_FALSE(Page().RepeatBox()->isVisible());

    // Ctrl goes down at 1000, A is held from 1150 to 1250 and Ctrl goes up at 1300, which gives
    // the delays 150, 100 and 50. The scan code of the left Ctrl makes the recorded code 17.
    m_now = 1000;
    Key(Qt::Key_Control, false, kScanLCtrl);
    Stroke(Qt::Key_A, 1150, 1250);
    m_now = 1300;
    Key(Qt::Key_Control, true, kScanLCtrl);
    // B held: the system repeats it, once with the repeat flag, once as a release and press at
    // the same moment.
    Key(Qt::Key_B, false);
    // B went down at 1300, the moment Ctrl came up, so there is no delay row between the two.
    // Neither the flagged repeat at 1800 nor the release and press at 1840 may leave a row, so the
    // single delay is 2300 - 1300 = 1000.
    m_now = 1800;
    Key(Qt::Key_B, false, 0, 0, true);
    m_now = 1840;
    Key(Qt::Key_B, true);
    Key(Qt::Key_B, false);
    m_now = 2300;
    Key(Qt::Key_B, true);
    ClickRecord();
    ASSERT_FALSE(Page().IsRecording());
    EXPECT_EQ(Page().RecordButton().Caption(), Tc("tc_macro_start"));
    EXPECT_TRUE(Page().RepeatBox()->isVisible());

    const std::vector<MacroItem> rows = {Press(17),    Delay(150),  Press('A'),  Delay(100),
                                         Release('A'), Delay(50),   Release(17), Press('B'),
                                         Delay(1000),  Release('B')};
    EXPECT_EQ(Page().Items(), rows);
    // The file has no separate delays: each event carries the wait that follows it in its last
    // field, and the third field is 1 for a press and 0 for a release. The ten rows become six
    // events.
    EXPECT_EQ(StoredEvents("Spray"), (std::vector<MacroEvent>{{17, 0, 1, 150},
                                                              {'A', 0, 1, 100},
                                                              {'A', 0, 0, 50},
                                                              {17, 0, 0, 0},
                                                              {'B', 0, 1, 1000},
                                                              {'B', 0, 0, 0}}));
    // The list tells the UI map what it shows.
    EXPECT_EQ(Page().EventList().UiCaption().value_or("").split('\n').front(), "press Ctrl");
}

// Checks which code a recorded key gets, one row of the table at a time. Scan codes separate right
// modifiers from left ones, a key that arrives as 0 is taken from its symbol ('q' gives 'Q'), and
// with nKbType 2 the Q key is recorded as 65, the code of 'A'.
TEST_F(MacroPage, RecordedCodes) {
    struct Case {
        const char* what;
        int key;
        uint32_t scan;
        uint32_t symbol;
        int kbType;
        uint8_t code;
    };
    const Case cases[] = {
        {"right Ctrl", Qt::Key_Control, kScanRCtrl, 0, 0, 163},
        {"right Alt", Qt::Key_Alt, kScanRAlt, 0, 0, 165},
        {"right Shift", Qt::Key_Shift, kScanRShift, 0, 0, 161},
        {"left Ctrl", Qt::Key_Control, kScanLCtrl, 0, 0, 17},
        {"a key an input method holds", 0, 24, 'q', 0, 'Q'},
        {"the layout's translation", Qt::Key_Q, 24, 0, 2, 65},
        {"F5", Qt::Key_F5, 71, 0, 0, 116},
    };
    OpenMacro();
    NewMacro("Codes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must be set before the recording starts, since the translation of the key depends on it.
        gVar.nKbType = c.kbType;
        ClickRecord();
        Key(c.key, false, c.scan, c.symbol);
        m_now += 100;
        Key(c.key, true, c.scan, c.symbol);
        ClickRecord();
        // The same macro is used for each case and still has two events, so a new recording
        // replaces the old events and does not append to them.
        const std::vector<MacroEvent> events = StoredEvents("Codes");
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0], (MacroEvent{c.code, 0, 1, 100}));
        EXPECT_EQ(events[1].code, c.code);
    }
    // SetUp does not set nKbType, so the test puts it back itself; otherwise the last value would
    // stay for the tests that follow.
    gVar.nKbType = 0;
}

// Sends one message more than the limit and expects the surplus to be dropped without ending the
// recording or losing what came before.
TEST_F(MacroPage, RecordingStopsTakingKeysAtTheEventLimit) {
    nMacroMaxEvents = 0;  // 170 messages
    OpenMacro();
    NewMacro("Long");
    Click(Page().AutoDelayBox());  // no delays: the rows are the messages
    ASSERT_FALSE(Page().AutoDelayBox().GetCheck());
    ClickRecord();
    // Even i presses and odd i releases key number i / 2, starting over at A after 26 keys. 171
    // messages are 85 whole strokes and one more press; that last press (i = 170) is the one left
    // out.
    for (int i = 0; i < 171; ++i) {
        m_now += 20;
        Key(Qt::Key_A + (i / 2) % 26, i % 2 == 1);
    }
    ClickRecord();
    EXPECT_EQ(Page().Items().size(), 170u);
    EXPECT_EQ(StoredEvents("Long").size(), 170u);
}

TEST_F(MacroPage, RecordingNeedsAMacroAndKeepsTheUserOnThePage) {
    OpenMacro();
    // No macro is selected yet, so the click gives a message and no recording starts.
    ClickRecord();
    EXPECT_FALSE(Page().IsRecording());
    EXPECT_TRUE(ShownText("tc_macro_msg1"));
    // Cleared so that the count of messages below covers just the actions tried during the
    // recording.
    m_dialogs.messages.clear();

    NewMacro("Busy");
    ClickRecord();
    ASSERT_TRUE(Page().IsRecording());
    ShowPage(B::Lighting);
    EXPECT_TRUE(Page().isVisible());
    Click(Dlg().ButtonAt(B::Apply));
    Click(Page().InsertButton());
    Click(Page().LoopRadio(1));
    // One message for each of the four tries above: changing the page, Apply, the insert menu and
    // the loop radio. The checks after it show that none of them had an effect.
    EXPECT_EQ(m_dialogs.messages, std::vector<std::string>(4, CatalogueText("tc_macro_msg17")));
    EXPECT_TRUE(Page().LoopRadio(0).GetCheck());
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_TRUE(TakeApplied().empty());
    // The lists take no clicks: the macro stays selected.
    QTest::mouseClick(Page().MacroList().viewport(), Qt::LeftButton, {}, QPoint(5, 300));
    Settle();
    EXPECT_NE(Page().ShownMacro(), nullptr);
    ClickRecord();
    EXPECT_FALSE(Page().IsRecording());
}

// ---- inserting and editing ----

TEST_F(MacroPage, InsertedKeyStrokesAndMouseButtons) {
    OpenMacro();
    NewMacro("Stroke");
    // The answer comes first because Insert runs the key dialog to its end. F5 has the code 116,
    // and the delay of 50 between press and release comes from the automatic delay.
    AnswerKey(Qt::Key_F5);
    Insert(Tc("tc_stroke"));
    EXPECT_EQ(Page().Items(), (std::vector{Press(116), Delay(50), Release(116)}));

    // A modifier alone gives its left-hand key; the new rows follow the selected one.
    SelectRow(0);
    // Even with the right Ctrl's scan code the inserted key is 0xA2, whereas recording the same
    // key gives 163. The three new rows go behind row 0, so the old delay and release of F5 move
    // to the end.
    AnswerKey(Qt::Key_Control, kScanRCtrl);
    Insert(Tc("tc_stroke"));
    EXPECT_EQ(Page().Items(), (std::vector{Press(116), Press(0xA2), Delay(50), Release(0xA2),
                                           Delay(50), Release(116)}));

    // Without automatic delays a button is a press and a release.
    Click(Page().AutoDelayBox());
    // Row 5 is the last one, so the two new rows become 6 and 7.
    SelectRow(5);
    Insert(Tc("tc_middle"));
    EXPECT_EQ(Page().Items().back(), Release(242));
    EXPECT_EQ(Page().Items()[6], Press(242));
    const std::vector<MacroEvent> events = StoredEvents("Stroke");
    // Eight rows, two of them delays, leave six events. The delay after the press of 0xA2 is
    // stored in event 1, while the middle button's press in event 4 has none because automatic
    // delays are off by then.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[1], (MacroEvent{0xA2, 0, 1, 50}));
    EXPECT_EQ(events[4], (MacroEvent{242, 0, 1, 0}));
    // The automatic delay switch is an option of the macro and is stored in its file.
    EXPECT_EQ(StoredRecord("Stroke")->AutoDelay(), 0);
}

TEST_F(MacroPage, TheInsertMenuFollowsTheSettings) {
    // Bits 0 and 5. Of the mouse entries only tc_click and tc_scrollup may appear; the stroke and
    // delay entries do not depend on this mask.
    gVar.nMacroHasMsKey = 0x21;  // left button and scroll up
    gVar.nShowMovingItem = 0;
    OpenMacro();
    // Without a macro the button gives the message instead of a menu.
    Click(Page().InsertButton());
    EXPECT_TRUE(ShownText("tc_macro_msg1"));
    NewMacro("Menu");
    Click(Page().InsertButton());
    EXPECT_EQ(MenuRows(), (std::vector<QString>{
                              QString::fromStdString(Tc("tc_stroke")),
                              QString::fromStdString(Tc("tc_macro_msg16")),
                              QString::fromStdString(Tc("tc_click")),
                              QString::fromStdString(Tc("tc_scrollup")),
                          }));
    // MenuRows left the menu open; it is closed before the window is torn down.
    DestroyPoplix();
}

TEST_F(MacroPage, DelaysAreKeptWithinTheLimits) {
    OpenMacro();
    NewMacro("Delays");
    AnswerKey(Qt::Key_A);
    Insert(Tc("tc_stroke"));
    SelectRow(0);
    // Zero is raised to the smallest delay. Each inserted row becomes the selected one, so the
    // next two delays land in rows 2 and 3 without another SelectRow.
    AnswerNumber("0");
    Insert(Tc("tc_macro_msg16"));
    EXPECT_EQ(Page().Items()[1], Delay(nMacroMinDelay));
    AnswerNumber("5000");
    Insert(Tc("tc_macro_msg16"));
    EXPECT_EQ(Page().Items()[2], Delay(4095));
    // The number does not fit 32 bits, so this shows that the input is limited to 4095 and not
    // wrapped into some smaller value.
    AnswerNumber("99999999999999");
    Insert(Tc("tc_macro_msg16"));
    EXPECT_EQ(Page().Items()[3], Delay(4095));
    // The run after the press is stored as one delay of at most 4095 ms.
    EXPECT_EQ(StoredEvents("Delays").front(), (MacroEvent{'A', 0, 1, 4095}));

    // Editing a delay: the dialog shows its value; the result stays in range.
    SelectRow(1);
    OnDialog<CMsgDlg>([](CMsgDlg& dlg) {
        EXPECT_EQ(dlg.Edit()->text(), "1");
        // 70000 does not fit 16 bits and would become 4464 if cut off there; the expected 4095
        // shows that the limit is applied to the full number.
        dlg.Edit()->setText("70000");
        ClickOk(dlg);
    });
    // The double click opens the edit dialog for the row, so the handler above had to be
    // registered before it.
    QTest::mouseDClick(Page().EventList().viewport(), Qt::LeftButton, {},
                       Page().EventList().ItemRect(TreeItemOfRow(1)).center());
    Settle();
    EXPECT_EQ(Page().Items()[1], Delay(4095));
}

TEST_F(MacroPage, StepsComeFromTheStepDialogs) {
    OpenMacro();
    NewMacro("Steps");
    OnDialog<CTempDlg>([](CTempDlg& dlg) {
        dlg.CountEdit()->setText("12");
        QTest::mouseClick(&dlg.OkButton(), Qt::LeftButton, {}, QPoint(10, 10));
    });
    Insert(Tc("tc_macro_msg23"));
    OnDialog<CTempDlg>([](CTempDlg& dlg) {
        dlg.CountEdit()->setText("127");
        QTest::mouseClick(&dlg.OkButton(), Qt::LeftButton, {}, QPoint(10, 10));
    });
    Insert(Tc("tc_macro_msg24"));
    EXPECT_EQ(Page().Items(), (std::vector{Step(MacroItemKind::Scroll, 245, 12),
                                           Step(MacroItemKind::Move, 249, 127)}));
    // A step keeps its count in the second field, where key events have 0, and is neither a press
    // nor followed by a delay.
    EXPECT_EQ(StoredEvents("Steps"), (std::vector<MacroEvent>{{245, 12, 0, 0}, {249, 127, 0, 0}}));
    // A cancelled dialog inserts nothing.
    OnDialog<CTempDlg>([](CTempDlg& dlg) {
        QTest::mouseClick(&dlg.CloseButton(), Qt::LeftButton, {}, QPoint(5, 5));
    });
    Insert(Tc("tc_macro_msg24"));
    EXPECT_EQ(Page().Items().size(), 2u);
}

TEST_F(MacroPage, AMacroMayStartWithScrollAndMovementSteps) {
    OpenMacro();
    NewMacro("Wheel");
    // Freshly inserted, the entry is shown as a release of the scroll code. Once the macro is
    // loaded from its record again, the same event comes back as a scroll step with count 0.
    Insert(Tc("tc_scrollup"));
    AnswerKey(Qt::Key_A);
    Insert(Tc("tc_stroke"));
    EXPECT_EQ(Page().Items().front(), Release(kMacroScrollUp));
    // Makes another macro the shown one, because clicking the shown macro would keep its rows as
    // they are and not rebuild them.
    NewMacro("Other");
    Select(Store().FindItem(kOrdinary, "Wheel"));
    EXPECT_EQ(Page().Items().front(), Step(MacroItemKind::Scroll, 245, 0));
    EXPECT_EQ(StoredEvents("Wheel").front(), (MacroEvent{245, 0, 0, 0}));
    // Scroll up alone is a macro too.
    Select(Store().FindItem(kOrdinary, "Other"));
    Insert(Tc("tc_scrollup"));
    EXPECT_EQ(StoredEvents("Other"), (std::vector<MacroEvent>{{245, 0, 0, 0}}));
}

TEST_F(MacroPage, AFullMacroTakesNoMore) {
    OpenMacro();
    // The id is kept to find the record later. Creating "Spare" moves the selection away, so
    // selecting "Full" again loads the record filled below.
    const uint32_t id = NewMacro("Full")->macroId;
    NewMacro("Spare");
    {
        // 167 events: 2 + 3 x 167 stays below the capacity of 506.
        MacroRecord* r = Store().List(kOrdinary).Find(id);
        std::vector<MacroEvent> events;
        // Even i is a press and odd i a release. With 168 events the record would be exactly full:
        // 2 + 3 x 168 = 506.
        for (int i = 0; i < 167; ++i) events.push_back({'A', 0, uint16_t(i % 2 == 0), 10});
        SetMacroEvents(*r, events);
        Select(Store().FindItem(kOrdinary, "Full"));
    }
    ASSERT_EQ(DeviceEventCount(Page().Items()), 167u);
    // A stroke would pass the 168 events the mouse takes; a step still fits.
    Insert(Tc("tc_stroke"));
    const std::string full = Tc("tc_macro_msg36");
    // A stroke needs two events, 167 + 2 = 169, and is refused before the key dialog opens, which
    // is why no answer was registered for it.
    EXPECT_TRUE(m_dialogs.Shown(full));
    Insert(Tc("tc_scrollup"));
    EXPECT_EQ(DeviceEventCount(Page().Items()), 168u);
    m_dialogs.messages.clear();
    // At 168 events even a delay is refused, although a delay adds no event of its own.
    Insert(Tc("tc_macro_msg16"));
    EXPECT_TRUE(m_dialogs.Shown(full));
    EXPECT_EQ(StoredEvents("Full").size(), 168u);
}

// Edits act on the selected row, so each step selects its row first. Press and release are
// independent rows: changing or deleting one leaves its partner alone, and a press without a
// release is stored as it is.
TEST_F(MacroPage, EditingAndDeletingEvents) {
    OpenMacro();
    NewMacro("Edit");
    AnswerKey(Qt::Key_A);
    Insert(Tc("tc_stroke"));
    // A press edited by key capture; only that row changes.
    SelectRow(0);
    AnswerKey(Qt::Key_B);
    Page().RunCommand(CMacroDlg::kEditEvent);
    EXPECT_EQ(Page().Items(), (std::vector{Press('B'), Delay(50), Release('A')}));
    // A key capture without a key changes nothing.
    OnDialog<CMsgDlg>([](CMsgDlg& dlg) { ClickOk(dlg); });
    Page().RunCommand(CMacroDlg::kEditEvent);
    EXPECT_EQ(Page().Items().front(), Press('B'));
    // The Delete key and the menu remove the selected row.
    SelectRow(1);
    // The list acts on the release of the Delete key, so that is what is sent.
    QTest::keyRelease(&Page().EventList(), Qt::Key_Delete);
    Settle();
    EXPECT_EQ(Page().Items(), (std::vector{Press('B'), Release('A')}));
    SelectRow(1);
    RightClickList(Page().EventList(), Page().EventList().ItemRect(TreeItemOfRow(1)).center());
    EXPECT_EQ(MenuRows(), (std::vector<QString>{QString::fromStdString(Tc("tc_macro_msg7")),
                                                QString::fromStdString(Tc("tc_macro_msg10"))}));
    ChooseMenuRow(Tc("tc_macro_msg10"));
    EXPECT_EQ(Page().Items(), (std::vector{Press('B')}));
    EXPECT_EQ(StoredEvents("Edit"), (std::vector<MacroEvent>{{'B', 0, 1, 0}}));
}

// Moving through the macro list with the arrow keys must load the macro reached, not just move the
// mark; the three rows of "Second" prove it.
TEST_F(MacroPage, UpAndDownStepThroughTheLists) {
    OpenMacro();
    NewMacro("First");
    NewMacro("Second");
    AnswerKey(Qt::Key_A);
    Insert(Tc("tc_stroke"));
    Select(Store().FindItem(kOrdinary, "First"));
    EXPECT_EQ(Page().ShownMacro()->name, "First");
    QTest::keyRelease(&Page().MacroList(), Qt::Key_Down);
    EXPECT_EQ(Page().ShownMacro()->name, "Second");
    EXPECT_EQ(Page().Items().size(), 3u);
    SelectRow(0);
    QTest::keyRelease(&Page().EventList(), Qt::Key_Down);
    EXPECT_EQ(Page().EventList().Selected(), TreeItemOfRow(1));
    QTest::keyRelease(&Page().EventList(), Qt::Key_Up);
    EXPECT_EQ(Page().EventList().Selected(), TreeItemOfRow(0));
}

// ---- options ----

TEST_F(MacroPage, LoopModeAndRepeatCount) {
    OpenMacro();
    NewMacro("Loop");
    QLineEdit* box = Page().RepeatBox();
    ASSERT_TRUE(box->isVisible());
    box->selectAll();
    QTest::keyClicks(box, "0");
    // The box keeps the count between 1 and 255 while the digits are typed, and each accepted
    // value is stored.
    EXPECT_EQ(box->text(), "1");
    box->selectAll();
    QTest::keyClicks(box, "999");
    EXPECT_EQ(box->text(), "255");
    EXPECT_EQ(StoredRecord("Loop")->Repeat(), 255);
    Click(Page().LoopRadio(2));
    EXPECT_FALSE(box->isVisible());
    // In mode 2 the box is hidden and emptied, but the count in the file stays 255. An empty box
    // must not be stored as a count.
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(StoredRecord("Loop")->LoopMode(), 2);
    EXPECT_EQ(StoredRecord("Loop")->Repeat(), 255);
    // Another macro shows its own options; back, the stored ones.
    NewMacro("Plain");
    EXPECT_TRUE(Page().LoopRadio(0).GetCheck());
    EXPECT_EQ(box->text(), "1");
    Select(Store().FindItem(kOrdinary, "Loop"));
    EXPECT_TRUE(Page().LoopRadio(2).GetCheck());
    // Going back to mode 0 starts the count at 1 again and writes it over the stored 255.
    Click(Page().LoopRadio(0));
    EXPECT_EQ(box->text(), "1");
    EXPECT_EQ(StoredRecord("Loop")->Repeat(), 1);
    EXPECT_EQ(StoredRecord("Loop")->LoopMode(), 0);
}

TEST_F(MacroPage, WithoutAutoSaveTheSaveButtonWrites) {
    // Set before the window opens. From here on edits stay in the page until the save button
    // writes them, and the button is visible just as long as something is unsaved.
    gVar.nAutoSaveMacro = 0;
    OpenMacro();
    NewMacro("Later");
    EXPECT_EQ(Page().SaveButton().toolTip().toStdString(), Tc("tc_macro_msg19"));
    AnswerKey(Qt::Key_A);
    Insert(Tc("tc_stroke"));
    EXPECT_TRUE(Page().SaveButton().isVisible());
    EXPECT_TRUE(StoredEvents("Later").empty());
    Click(Page().SaveButton());
    EXPECT_FALSE(Page().SaveButton().isVisible());
    // Three rows are two events, as the delay is part of the press.
    EXPECT_EQ(StoredEvents("Later").size(), 2u);

    // A click on the macro shown keeps what was not saved; selecting another macro drops it.
    AnswerKey(Qt::Key_B);
    Insert(Tc("tc_stroke"));
    MacroNode* later = Store().FindItem(kOrdinary, "Later");
    Select(later);
    // Two strokes of three rows, the second one unsaved. Neither a left nor a right click on the
    // shown macro may reload it.
    EXPECT_EQ(Page().Items().size(), 6u);
    RightClickList(Page().MacroList(), Page().MacroList().ItemRect(Page().ItemOf(later)).center());
    DestroyPoplix();
    EXPECT_EQ(Page().Items().size(), 6u);
    EXPECT_TRUE(Page().SaveButton().isVisible());
    // The new macro becomes the shown one, which drops the unsaved second stroke; only the saved
    // first stroke comes back.
    NewMacro("Other");
    Select(Store().FindItem(kOrdinary, "Later"));
    EXPECT_EQ(Page().Items(), (std::vector{Press('A'), Delay(50), Release('A')}));
    EXPECT_FALSE(Page().SaveButton().isVisible());
}

TEST_F(MacroPage, UnsavedEditsAreWrittenWhenTheWindowGoes) {
    gVar.nAutoSaveMacro = 0;
    OpenMacro();
    NewMacro("Kept");
    AnswerKey(Qt::Key_A);
    Insert(Tc("tc_stroke"));
    Click(Page().LoopRadio(1));
    ASSERT_TRUE(StoredEvents("Kept").empty());
    // Destroys the window and the page with it. After this only files can be checked, as Page()
    // and Store() go through the window.
    m_dlg.reset();
    EXPECT_EQ(StoredEvents("Kept"), (std::vector<MacroEvent>{{'A', 0, 1, 50}, {'A', 0, 0, 0}}));
    EXPECT_EQ(StoredRecord("Kept")->LoopMode(), 1);
}

TEST_F(MacroPage, ARecordingEndsWithTheExitCommand) {
    OpenMacro();
    NewMacro("Exit");
    ClickRecord();
    Stroke(Qt::Key_Z, 10, 60);
    // The recording is still running here. The exit command itself has to end it and save the
    // stroke, whose delay is 60 - 10 = 50.
    Dlg().OnExit();
    EXPECT_EQ(StoredEvents("Exit"), (std::vector<MacroEvent>{{'Z', 0, 1, 50}, {'Z', 0, 0, 0}}));
}

// ---- the macro list ----

TEST_F(MacroPage, NamesAreCheckedBeforeAMacroIsMade) {
    OpenMacro();
    // The macro file extension is taken off the typed name, while a dot inside the name stays.
    EXPECT_NE(NewMacro("a.b.mcf", "a.b"), nullptr);
    EXPECT_TRUE(fs::exists(MacroFile("a.b")));
    m_dialogs.messages.clear();
    EXPECT_EQ(NewMacro("Spray-2"), nullptr);
    EXPECT_EQ(m_dialogs.messages, std::vector<std::string>{"Invalid name."});
    m_dialogs.messages.clear();
    // Nothing is left of this name, so no macro is made and no message appears. The second
    // argument just gives the lookup a name that does not exist.
    NewMacro(".", "x");
    EXPECT_TRUE(m_dialogs.messages.empty());
    EXPECT_EQ(Store().Tree(kOrdinary).children.size(), 1u);
    // The last extension is dropped, leaving "A.B", which counts as the existing "a.b" because
    // case is ignored.
    NewMacro("A.B.x");
    EXPECT_TRUE(ShownText("tc_macro_msg8"));
    EXPECT_EQ(Store().Tree(kOrdinary).children.size(), 1u);
}

TEST_F(MacroPage, TheNumberOfMacrosHasALimit) {
    OpenMacro();
    {
        // The list is filled directly and not through the page, so the test has to take the
        // profile lock itself.
        auto lock = std::lock_guard(Dlg().ProfileLock());
        for (size_t i = Store().List(kOrdinary).Count(); i < CMacroDlg::kMaxMacros; ++i)
            Store().List(kOrdinary).Add(MakeMacroRecord("m" + std::to_string(i)));
    }
    EXPECT_EQ(NewMacro("More"), nullptr);
    EXPECT_EQ(m_dialogs.messages,
              std::vector<std::string>{"The number of macro is up to the maximum"});
    // The limit is checked before the page asks for a name.
    EXPECT_TRUE(m_dialogs.prompts.empty());
}

TEST_F(MacroPage, ContextMenusOfTheMacroList) {
    gVar.nMacroDir = 1;
    OpenMacro();
    CMacroTree& list = Page().MacroList();
    // A point near the bottom, below the items, gives the menu of the empty area. Clicking a
    // folder or a macro gives longer menus.
    RightClickList(list, QPoint(10, list.viewport()->height() - 5));
    auto texts = [](std::initializer_list<const char*> ids) {
        std::vector<QString> rows;
        for (const char* id : ids) rows.push_back(QString::fromStdString(Tc(id)));
        return rows;
    };
    EXPECT_EQ(MenuRows(), texts({"tc_macro_msg5", "tc_macro_msg3", "tc_macro_msg6",
                                 "tc_macro_msg21", "tc_macro_msg22"}));
    m_dialogs.texts.push_back("Guns");
    ChooseMenuRow(Tc("tc_macro_msg6"));
    MacroNode* folder = Store().FindItem(kOrdinary, "Guns");
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(fs::is_directory(gUserDir + "Mac/Guns"));
    // The new macro goes into the selected folder.
    RightClickList(list, list.ItemRect(Page().ItemOf(folder)).center());
    // Right-clicking also selects the folder, and so the macro made from this menu goes into Guns.
    EXPECT_EQ(MenuRows(),
              texts({"tc_macro_msg5", "tc_macro_msg6", "tc_macro_msg10", "tc_macro_msg3",
                     "tc_macro_msg20", "tc_macro_msg21", "tc_macro_msg22"}));
    m_dialogs.texts.push_back("Burst");
    ChooseMenuRow(Tc("tc_macro_msg5"));
    MacroNode* burst = Store().FindItem(kOrdinary, "Guns/Burst");
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(fs::exists(MacroFile("Guns/Burst")));
    EXPECT_EQ(Page().ShownMacro(), burst);
    RightClickList(list, list.ItemRect(Page().ItemOf(burst)).center());
    // Compared with the folder's menu a macro has one entry more, tc_macro_msg4.
    EXPECT_EQ(MenuRows(),
              texts({"tc_macro_msg5", "tc_macro_msg6", "tc_macro_msg10", "tc_macro_msg4",
                     "tc_macro_msg3", "tc_macro_msg20", "tc_macro_msg21", "tc_macro_msg22"}));
    DestroyPoplix();
    // One line per item with its full path; a folder ends in a slash.
    EXPECT_EQ(list.UiCaption().value_or(""), "Guns/\nGuns/Burst");
}

TEST_F(MacroPage, OperationButtonsReplaceTheContextMenus) {
    // With this setting the page shows buttons and the right click opens no menu. Button 0 makes a
    // macro, 1 deletes it, 2 edits the selected event and 3 deletes that event.
    gVar.nMacOperBtn = 1;
    OpenMacro();
    ASSERT_TRUE(Page().OperationButton(0).isVisible());
    m_dialogs.texts.push_back("Op");
    Click(Page().OperationButton(0));
    MacroNode* op = Store().FindItem(kOrdinary, "Op");
    ASSERT_NE(op, nullptr);
    RightClickList(Page().MacroList(), Page().MacroList().ItemRect(Page().ItemOf(op)).center());
    EXPECT_EQ(OpenMenu(), nullptr);

    AnswerKey(Qt::Key_A);
    Insert(Tc("tc_stroke"));
    SelectRow(0);
    AnswerKey(Qt::Key_B);
    Click(Page().OperationButton(2));
    EXPECT_EQ(Page().Items(), (std::vector{Press('B'), Delay(50), Release('A')}));
    SelectRow(1);
    Click(Page().OperationButton(3));
    EXPECT_EQ(Page().Items(), (std::vector{Press('B'), Release('A')}));
    // Deleting a macro asks first, so the yes must be queued; deleting an event above did not ask.
    m_dialogs.answers.push_back(true);
    Click(Page().OperationButton(1));
    EXPECT_FALSE(fs::exists(MacroFile("Op")));
    EXPECT_EQ(Page().ShownMacro(), nullptr);
}

TEST_F(MacroPage, RenameMovesTheFileAndTellsTheButtonPage) {
    OpenMacro();
    MacroNode* spray = NewMacro("Spray");
    QSignalSpy renamed(&Page(), &CMacroDlg::macroRenamed);
    m_dialogs.texts.push_back("Spray-2");
    Page().RunCommand(CMacroDlg::kRename);
    EXPECT_EQ(m_dialogs.messages.back(), "Invalid name.");
    // A refused name must not emit the signal, since nothing was renamed.
    EXPECT_EQ(renamed.count(), 0);
    m_dialogs.texts.push_back("Burst");
    Page().RunCommand(CMacroDlg::kRename);
    EXPECT_EQ(renamed.count(), 1);
    // The node is renamed in place, so pointers to it stay valid. The new name has to arrive in
    // four places: the node, the file's name, the name inside the record and the list.
    EXPECT_EQ(spray->name, "Burst");
    EXPECT_FALSE(fs::exists(MacroFile("Spray")));
    EXPECT_EQ(StoredRecord("Burst")->Name(), "Burst");
    EXPECT_EQ(Page().MacroList().ItemText(Page().ItemOf(spray)), "Burst");
}

TEST_F(MacroPage, DeleteAsksAndKeepsMacrosThatButtonsUse) {
    OpenMacro();
    MacroNode* spray = NewMacro("Spray");
    const uint32_t id = spray->macroId;
    // Button 3 of mode 2, key set 4, of the second profile uses it.
    ProfileRecord* other = Dlg().Store().At(1);
    // The user of the macro sits in a profile that is not the current one, so the check has to
    // search the other profiles too.
    ASSERT_NE(other, Dlg().Store().Current());
    KeyInfo key = other->Ms().Mode(2).Key(4, 3);
    // MakeFunID(5, 0) together with MacroID is what makes the button use the macro.
    key.FunID = KeyInfo::MakeFunID(5, 0);
    key.MacroID = id;
    other->Ms().Mode(2).SetKey(4, 3, key);

    m_dialogs.answers.push_back(false);
    Page().RunCommand(CMacroDlg::kDelete);
    EXPECT_EQ(m_dialogs.questions, std::vector<std::string>{CatalogueText("tc_msg6")});
    EXPECT_TRUE(fs::exists(MacroFile("Spray")));
    // The question is answered with yes this time and the macro still stays, because a button uses
    // it.
    m_dialogs.answers.push_back(true);
    Page().RunCommand(CMacroDlg::kDelete);
    EXPECT_TRUE(ShownText("tc_macro_msg18"));
    EXPECT_TRUE(fs::exists(MacroFile("Spray")));
    EXPECT_NE(Store().List(kOrdinary).Find(id), nullptr);

    // MacroID still names the macro, but with another function the button no longer uses it, so
    // the deletion goes through.
    key.FunID = KeyInfo::MakeFunID(1, 1);
    other->Ms().Mode(2).SetKey(4, 3, key);
    m_dialogs.answers.push_back(true);
    Page().RunCommand(CMacroDlg::kDelete);
    EXPECT_FALSE(fs::exists(MacroFile("Spray")));
    EXPECT_EQ(Store().List(kOrdinary).Find(id), nullptr);
    EXPECT_EQ(Page().ShownMacro(), nullptr);
    EXPECT_EQ(Page().MacroList().Count(), 0);
}

TEST_F(MacroPage, ImportAndExport) {
    OpenMacro();
    NewMacro("Spray");
    AnswerKey(Qt::Key_A);
    Insert(Tc("tc_stroke"));
    const std::string exported = m_user.path() + "out/Spray copy.mcf";
    fs::create_directories(m_user.path() + "out");
    // The scripted path serves both the export and the imports below, so the file just written is
    // read back.
    m_dialogs.filePath = exported;
    Page().RunCommand(CMacroDlg::kExport);
    EXPECT_EQ(m_dialogs.suggestions.back(), "Spray.mcf");
    ASSERT_TRUE(fs::exists(exported));

    Page().RunCommand(CMacroDlg::kImport);
    EXPECT_EQ(m_dialogs.openKinds.back(), FileKind::Macro);
    // The imported macro is named after the file and not after the name "Spray" it was exported
    // with. It also gets an id of its own, so buttons using the original are not affected.
    MacroNode* copy = Store().FindItem(kOrdinary, "Spray copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Page().ShownMacro(), copy);
    EXPECT_NE(copy->macroId, Store().FindItem(kOrdinary, "Spray")->macroId);
    EXPECT_EQ(Page().Items(), (std::vector{Press('A'), Delay(50), Release('A')}));
    // The same name again is refused.
    Page().RunCommand(CMacroDlg::kImport);
    EXPECT_TRUE(ShownText("tc_macro_msg8"));
}

TEST_F(MacroPage, FoldersAreImported) {
    gVar.nMacroDir = 1;
    OpenMacro();
    NewMacro("Spray");
    const std::string outside = m_user.path() + "Pack/";
    fs::create_directories(outside);
    // The same macro is exported under two names to get a folder with two files.
    m_dialogs.filePath = outside + "One.mcf";
    Page().RunCommand(CMacroDlg::kExport);
    m_dialogs.filePath = outside + "Two.mcf";
    Page().RunCommand(CMacroDlg::kExport);
    m_dialogs.folderPath = outside;
    // Selecting 0 clears the selection, so the imported folder is made at the top level and not
    // inside another one.
    Page().MacroList().SelectItem(0);
    Page().RunCommand(CMacroDlg::kImportFolder);
    EXPECT_NE(Store().FindItem(kOrdinary, "Pack/One"), nullptr);
    EXPECT_NE(Store().FindItem(kOrdinary, "Pack/Two"), nullptr);
    EXPECT_TRUE(fs::exists(MacroFile("Pack/Two")));
    // Into the selected folder, without a folder of its own.
    Page().MacroList().SelectItem(0);
    m_dialogs.texts.push_back("Target");
    Page().RunCommand(CMacroDlg::kNewFolder);
    // The folder just made is the selected one. This command puts the files straight into it,
    // giving "Target/One" and not "Target/Pack/One".
    Page().RunCommand(CMacroDlg::kImportIntoFolder);
    EXPECT_NE(Store().FindItem(kOrdinary, "Target/One"), nullptr);
    EXPECT_NE(Store().FindItem(kOrdinary, "Target/Two"), nullptr);
}

// ---- the mouse ----

TEST_F(MacroPage, AnEditedMacroThatAButtonUsesIsSentAtOnce) {
    gVar.nApplyNow = 1;
    OpenMacro();
    MacroNode* spray = NewMacro("Spray");
    NewMacro("Free");
    EXPECT_TRUE(TakeApplied().empty());
    {
        // The profile is changed directly, so the lock is needed. Giving button 2 of the current
        // key set the macro is what makes later edits of "Spray" go to the mouse.
        auto lock = std::lock_guard(Dlg().ProfileLock());
        const size_t set = size_t(Mode().CurKeySet());
        KeyInfo key = Mode().Key(set, 2);
        key.FunID = KeyInfo::MakeFunID(5, 0);
        key.MacroID = spray->macroId;
        Mode().SetKey(set, 2, key);
    }
    AnswerKey(Qt::Key_A);
    Insert(Tc("tc_stroke"));  // into "Free"
    // "Free" was made last and is the shown macro. No button uses it, so its edit sends nothing.
    EXPECT_TRUE(TakeApplied().empty());
    Select(spray);
    AnswerKey(Qt::Key_A);
    Insert(Tc("tc_stroke"));
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x1});
    // The mouse has the macro as it is now in buffer 1.
    MacroImage expected{};
    const size_t bytes =
        StMacro_To_HdMacro(*Store().List(kOrdinary).Find(spray->macroId), expected);
    // Two events, a press with its delay and a release, take 3 bytes each after 2 leading bytes, 8
    // in all.
    ASSERT_EQ(bytes, 2u + 3 * 2);
    const std::vector<uint8_t> report = m_model->DataReport("macro/1");
    // The macro is searched for within the report, so bytes before or after it do not matter. Only
    // the 8 bytes in use are compared.
    const auto at = std::search(report.begin(), report.end(), expected.begin(),
                                expected.begin() + ptrdiff_t(bytes));
    EXPECT_NE(at, report.end());
}

// ---- the picker ----

TEST_F(MacroPage, ThePickerListsTheMacroFilesAndAnswersTheOneChosen) {
    gVar.nMacroDir = 1;
    OpenMacro();
    m_dialogs.texts.push_back("Guns");
    Page().RunCommand(CMacroDlg::kNewFolder);
    MacroNode* burst = NewMacro("Burst", "Guns/Burst");
    ASSERT_NE(burst, nullptr);
    const uint32_t id = burst->macroId;
    // A link to the macro folder inside it must not lead the walk round for ever.
    fs::create_directory_symlink(gUserDir + "Mac", gUserDir + "Mac/Guns/Loop");

    CPickMacroDlg picker(&Dlg(), &m_dialogs);
    // Registered before exec, which blocks; the lambda runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        CTreeCtrlEx& list = picker.List();
        EXPECT_EQ(list.Count(), 2);  // the folder and its macro, not the link
        // OK without a chosen macro shows a message and leaves the picker open, so the second OK
        // below can still answer it.
        QTest::mouseClick(&picker.OkButton(), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(m_dialogs.boxes.back(), "Tips: " + CatalogueText("tc_macro_msg1"));
        const TreeItem item = list.ItemByValue(int32_t(id));
        // Items carry the macro id as their value. The folder has to be opened first, or the macro
        // inside it has no visible row to click.
        list.Expand(TreeExpand::Expand, list.ParentOf(item));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.ItemRect(item).center());
        QTest::mouseClick(&picker.OkButton(), Qt::LeftButton, {}, QPoint(10, 10));
    });
    EXPECT_EQ(picker.exec(), CSkinDialog::kOk);
    EXPECT_EQ(picker.MacroId(), id);
    EXPECT_EQ(picker.property(kWindowRoleProperty).toString(), "VorlynMacroTopWindow");
    EXPECT_EQ(picker.windowTitle(), QString::fromStdString(gVar.pszTitle));

    // The exit button cancels; the button's macro comes preselected.
    QTimer::singleShot(0, [] {
        // PickMacro creates its own dialog, so the test reaches it as the active modal widget.
        auto* dlg = qobject_cast<CPickMacroDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_NE(dlg->List().Selected(), 0u);
        QTest::mouseClick(&dlg->CloseButton(), Qt::LeftButton, {}, QPoint(5, 5));
    });
    // Cancelling answers nullopt even though a macro was preselected, so the caller can tell it
    // from choosing the same macro again.
    EXPECT_EQ(PickMacro(&Dlg(), &m_dialogs, id), std::nullopt);
}

}  // namespace
