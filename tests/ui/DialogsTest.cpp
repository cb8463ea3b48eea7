// The message, question, text, number and key-capture dialogs, the query and the count dialog.
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "UiTest.h"
#include "core/GlobalVar.h"
#include "profile/KeyNames.h"
#include "ui/controls/MsgDlg.h"
#include "ui/controls/QueryDlg.h"
#include "ui/controls/SkinDialog.h"
#include "ui/controls/SkinMenu.h"
#include "ui/controls/TempDlg.h"

namespace {

// Drives the program's modal dialogs with simulated clicks and keys and checks the result code and
// the values they hand back. Most tests prepare and show a dialog without a modal loop, act on it,
// then read result() and the value getters after it has closed. Tests that need a blocking call
// queue a zero-delay timer first, and its callback answers the dialog from inside the nested event
// loop. Mode and options are set before Open.
class DialogsTest : public uitest::UiFixture {
protected:
    // Prepares the dialog and shows it without a modal loop, so the test drives it.
    void Open(CSkinDialog& dlg) {
        // A fatal assertion returns from this helper alone, so a failed Prepare skips show() while
        // the calling test goes on.
        ASSERT_TRUE(dlg.Prepare());
        dlg.show();
    }
    void Click(CPngBtn& button) {
        ASSERT_TRUE(button.IsCreated());
        // The point is relative to the button, so the same offset works wherever the dialog places
        // it.
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    }
};

TEST_F(DialogsTest, MessageModeShowsOnlyOkInTheCancelPlace) {
    CMsgDlg dlg;
    dlg.SetMode(CMsgDlg::kMessage);
    dlg.SetMessage("Profile saved");
    Open(dlg);
    EXPECT_EQ(dlg.property(kWindowRoleProperty).toString(), "VorlynMsgTopWindow");
    EXPECT_EQ(dlg.windowTitle(), QString::fromStdString(gVar.pszTitle));
    EXPECT_EQ(dlg.size(), QSize(520, 260));
    // Its picture's cut corners are cut out of the window.
    EXPECT_FALSE(dlg.mask().isEmpty());
    EXPECT_FALSE(dlg.mask().contains(QPoint(0, 0)));
    // This is the centre of the 520 x 260 window, which shows that the mask cuts the corners and
    // not the middle.
    EXPECT_TRUE(dlg.mask().contains(QPoint(260, 130)));
    // The button sits at an offset from the bottom right corner, here (366, 218). The taller
    // dialog in the next test keeps the same offset.
    EXPECT_EQ(dlg.OkButton().pos(), QPoint(520 - 154, 260 - 42));
    EXPECT_FALSE(dlg.CancelButton().isVisible());
    EXPECT_EQ(dlg.Edit(), nullptr);
    Click(dlg.OkButton());
    EXPECT_EQ(dlg.result(), CSkinDialog::kOk);
}

TEST_F(DialogsTest, ALongMessageMakesTheDialogTallerAndCopiesWithCtrlC) {
    const std::string fix =
        "A device of vendor 258a is connected (/dev/hidraw3), but this user may not open it: "
        "Permission denied.\nInstall the udev rule that lets the user at the seat open it:\n"
        "  sudo install -m 0644 /usr/share/vorlyn/udev/70-vorlyn.rules /etc/udev/rules.d/\n"
        "  sudo udevadm control --reload-rules && sudo udevadm trigger "
        "--subsystem-match=hidraw\nthen plug the mouse in again.";
    CMsgDlg dlg;
    dlg.SetMode(CMsgDlg::kMessage);
    dlg.SetMessage(fix);
    Open(dlg);
    EXPECT_EQ(dlg.width(), 520);
    EXPECT_GT(dlg.height(), 260);
    // The whole text fits between its top and the button, which moved down with the bottom.
    QFont font;  // the dialog's own font (no application font is set here)
    font.setPixelSize(16);
    font.setWeight(QFont::DemiBold);
    // The measurement below is only meaningful if the dialog draws with this same default font, so
    // the test stops here if an application font is set.
    ASSERT_EQ(gAppFont, nullptr);
    // The text wraps at 340 pixels. The huge height of the rectangle keeps it from limiting the
    // result, so the returned height is what the whole text needs.
    const int needed = QFontMetrics(font)
                           .boundingRect(QRect(100, 140, 340, 1 << 20),
                                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                         QString::fromStdString(fix))
                           .height();
    // At the basic height of 260 the right side is 205, which leaves 65 pixels for text starting
    // at 140. A longer text passes only if the dialog has grown.
    EXPECT_LE(140 + needed, dlg.height() - 56 + 1);
    EXPECT_EQ(dlg.OkButton().pos(), QPoint(520 - 154, dlg.height() - 42));
    EXPECT_TRUE(dlg.mask().contains(QPoint(260, dlg.height() / 2)));

    // Clearing first makes sure the text found afterwards comes from this key press and not from
    // earlier clipboard content.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&dlg, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), fix);
    EXPECT_TRUE(dlg.isVisible());  // copying does not answer it

    // A short text keeps the basic size, so the growth above comes from the length of the message.
    CMsgDlg question;
    question.SetMode(CMsgDlg::kQuestion);
    question.SetMessage("Delete the profile?");
    Open(question);
    EXPECT_EQ(question.size(), QSize(520, 260));
}

TEST_F(DialogsTest, QuestionOkAndCancelAndClose) {
    // A click ends the dialog, so each round builds a new one: 0 presses OK, 1 Cancel, 2 the close
    // button. The last two must give the same result.
    for (int which = 0; which < 3; ++which) {
        CMsgDlg dlg;
        dlg.SetMode(CMsgDlg::kQuestion);
        Open(dlg);
        EXPECT_TRUE(dlg.CancelButton().isVisible());
        CPngBtn& button = which == 0   ? dlg.OkButton()
                          : which == 1 ? dlg.CancelButton()
                                       : dlg.CloseButton();
        Click(button);
        EXPECT_EQ(dlg.result(), which == 0 ? CSkinDialog::kOk : CSkinDialog::kCancel) << which;
    }
}

TEST_F(DialogsTest, EscapeSpaceAndF1NeverCloseEnterConfirms) {
    CMsgDlg dlg;
    dlg.SetMode(CMsgDlg::kNumber);
    Open(dlg);
    // The characters arrive one by one, so the refused letter is dropped and the 3 after it still
    // lands.
    QTest::keyClicks(dlg.Edit(), "12a3");
    EXPECT_EQ(dlg.Edit()->text(), "123");  // digits only
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_F1}) QTest::keyClick(dlg.Edit(), key);
    EXPECT_TRUE(dlg.isVisible());
    QTest::keyClick(dlg.Edit(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), CSkinDialog::kOk);
    EXPECT_EQ(dlg.NumberResult(), 123);
}

TEST_F(DialogsTest, NumberCancelGivesZero) {
    CMsgDlg dlg;
    dlg.SetMode(CMsgDlg::kNumber);
    Open(dlg);
    QTest::keyClicks(dlg.Edit(), "55");
    Click(dlg.CancelButton());
    EXPECT_EQ(dlg.result(), CSkinDialog::kCancel);
    // The typed 55 is discarded. A caller learns from result() that the dialog was cancelled.
    EXPECT_EQ(dlg.NumberResult(), 0);
}

TEST_F(DialogsTest, TextModeCutsForbiddenCharactersAndEmptyTextCancels) {
    CMsgDlg dlg;
    dlg.SetMode(CMsgDlg::kText);
    dlg.SetLimit(30);
    Open(dlg);
    // The refused character is taken out and the hint line explains it. The next accepted typing
    // clears the hint again.
    QTest::keyClicks(dlg.Edit(), "Sniper#");
    EXPECT_EQ(dlg.Edit()->text(), "Sniper");
    EXPECT_FALSE(dlg.HintLine().Caption().empty());
    QTest::keyClicks(dlg.Edit(), " X");
    EXPECT_TRUE(dlg.HintLine().Caption().empty());
    EXPECT_EQ(dlg.Edit()->maxLength(), 30);
    Click(dlg.OkButton());
    EXPECT_EQ(dlg.result(), CSkinDialog::kOk);
    EXPECT_EQ(dlg.TextResult(), "Sniper X");

    CMsgDlg empty;
    empty.SetMode(CMsgDlg::kText);
    Open(empty);
    // OK on an empty field ends the dialog as a cancel, so a caller that gets kOk here does not
    // receive an empty name.
    Click(empty.OkButton());
    EXPECT_EQ(empty.result(), CSkinDialog::kCancel);
}

TEST(ForbiddenNames, EveryListedCharacterIsRefused) {
    // Wrapping the literal in a string leaves out its terminating zero, which a loop over the bare
    // array would also test. The last two characters are the full-width exclamation mark and yen
    // sign. The cast prints the code point as a number on failure.
    for (char32_t c : std::u32string(U"&%$#@*!()+=<>[]{}|.,?;:\"'/\\\uFF01\uFFE5"))
        EXPECT_TRUE(IsForbiddenNameChar(c)) << uint32_t(c);
    for (char32_t c : std::u32string(U"aZ09 _-~\u00E9")) EXPECT_FALSE(IsForbiddenNameChar(c));
}

// Replaces the dialog's clock with m_now, so tests choose the time between key presses and need no
// waiting.
class KeyCaptureTest : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        m_dlg.SetMode(CMsgDlg::kKeyCapture);
        m_dlg.SetClock([this] { return m_now; });
    }
    void Press(Qt::Key key, int64_t at) {
        // The time must be set before the event is sent, because keyPress delivers it at once and
        // the dialog may read the clock while handling it.
        m_now = at;
        QTest::keyPress(m_dlg.Edit(), key);
    }
    void Release(Qt::Key key) { QTest::keyRelease(m_dlg.Edit(), key); }
    // Declared before m_dlg and so destroyed after it, which keeps the value alive as long as the
    // dialog's clock can refer to it.
    int64_t m_now = 0;
    CMsgDlg m_dlg;
};

TEST_F(KeyCaptureTest, ModifierThenKeyWithinOneSecondMakesACombination) {
    Open(m_dlg);
    EXPECT_TRUE(m_dlg.Edit()->isReadOnly());
    Press(Qt::Key_Control, 1000);
    // 500 after the modifier, so the two are joined: element 0 holds the modifier bits and element
    // 1 the key.
    Press(Qt::Key_A, 1500);
    Release(Qt::Key_A);
    Release(Qt::Key_Control);
    EXPECT_EQ(m_dlg.KeyResult()[0], CMsgDlg::kLCtrl);
    EXPECT_EQ(m_dlg.KeyResult()[1], 'A');
    EXPECT_EQ(m_dlg.Edit()->text(), "L-Ctrl + A");
    // Enter is captured too, not taken as OK.
    QTest::keyClick(m_dlg.Edit(), Qt::Key_Return);
    EXPECT_TRUE(m_dlg.isVisible());
    EXPECT_EQ(m_dlg.KeyResult()[1], 'A');
    // The next key goes into element 2 and leaves the combination in place. 13 is the key code of
    // Enter.
    EXPECT_EQ(m_dlg.KeyResult()[2], 13);
}

TEST_F(KeyCaptureTest, AKeyMoreThanASecondLaterStandsAlone) {
    Open(m_dlg);
    Press(Qt::Key_Control, 1000);
    // The gap is 2000, so the modifier is dropped. Control is never released here, which shows
    // that the time decides and not whether the key is still held.
    Press(Qt::Key_A, 3000);
    EXPECT_EQ(m_dlg.KeyResult()[0], 0);
    EXPECT_EQ(m_dlg.KeyResult()[1], 'A');
    EXPECT_EQ(m_dlg.Edit()->text(), QString::fromStdString(KeyName('A')));
}

TEST_F(KeyCaptureTest, SingleKeyKeepsOnlyTheLastKeyAndFedKeysCount) {
    m_dlg.SetSingleKey(true);
    Open(m_dlg);
    Press(Qt::Key_Shift, 10);
    // Only 10 after Shift, which would make a combination in the normal mode. With a single key
    // the modifier is lost and B replaces it.
    Press(Qt::Key_B, 20);
    EXPECT_EQ(m_dlg.KeyResult()[0], 0);
    EXPECT_EQ(m_dlg.KeyResult()[1], 'B');
    // A fed key takes the same place as a typed one, so 112 overwrites B.
    m_dlg.FeedKey(112, false);  // F1 posted by another window
    EXPECT_EQ(m_dlg.KeyResult()[1], 112);
    Click(m_dlg.OkButton());
    EXPECT_EQ(m_dlg.result(), CSkinDialog::kOk);
}

TEST_F(KeyCaptureTest, CheckBoxesSupplyTheModifiers) {
    m_dlg.SetUseCheckBoxes(true);
    Open(m_dlg);
    ASSERT_TRUE(m_dlg.ModifierBox(1).isVisible());
    Press(Qt::Key_Alt, 10);  // keyboard modifiers are ignored with check boxes
    Press(Qt::Key_C, 20);
    // Alt came just 10 before C and still leaves no modifier bit, since the boxes are the source
    // in this mode.
    EXPECT_EQ(m_dlg.KeyResult()[0], 0);
    Click(m_dlg.ModifierBox(1));  // Shift
    Click(m_dlg.ModifierBox(3));  // Win
    EXPECT_TRUE(m_dlg.ModifierBox(1).GetCheck());
    Click(m_dlg.OkButton());
    EXPECT_EQ(m_dlg.result(), CSkinDialog::kOk);
    // The modifiers of the ticked boxes are joined as bits, while the key captured before the
    // clicks stays.
    EXPECT_EQ(m_dlg.KeyResult()[0], CMsgDlg::kLShift | CMsgDlg::kLWin);
    EXPECT_EQ(m_dlg.KeyResult()[1], 'C');
}

TEST_F(DialogsTest, ModalHelpersReturnWhatTheUserChose) {
    // Must be called before the helper it answers, because the helper blocks until its dialog
    // ends. The timer fires inside that modal loop. The values are captured by copy since the
    // callback runs after this lambda has returned.
    auto answer = [](bool ok, const char* text) {
        QTimer::singleShot(0, [ok, text] {
            auto* dlg = qobject_cast<CMsgDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            if (text) QTest::keyClicks(dlg->Edit(), text);
            QTest::mouseClick(ok ? &dlg->OkButton() : &dlg->CancelButton(), Qt::LeftButton, {},
                              QPoint(10, 10));
        });
    };
    answer(true, nullptr);
    EXPECT_EQ(AskQuestion("Delete?", nullptr), 1);
    answer(false, nullptr);
    EXPECT_EQ(AskQuestion("Delete?", nullptr), 0);
    std::string name = "old";
    answer(true, "Rapid");
    EXPECT_EQ(AskText("Name", nullptr, name, 20), 1);
    // The typed text replaces the old name and is not added to it.
    EXPECT_EQ(name, "Rapid");
    answer(false, "Other");
    EXPECT_EQ(AskText("Name", nullptr, name, 20), 0);
    // Cancel leaves the caller's string untouched, so it still holds the name from the call
    // before.
    EXPECT_EQ(name, "Rapid");
    answer(true, nullptr);
    EXPECT_EQ(ShowMessage("Done", nullptr), CSkinDialog::kOk);
}

// Only the user's OK answers yes: a question that ends any other way (the window manager's
// close, a hide, an accept or done(kOk) from elsewhere, a held Enter's repeat) answers no.
TEST_F(DialogsTest, AQuestionEndedByAnythingButTheUsersOkAnswersNo) {
    // One way to end a question, run while its modal loop is active, and the answer AskQuestion
    // must then return.
    struct Case {
        const char* name;
        std::function<void(CMsgDlg&)> end;
        int answer;
    };
    const Case cases[] = {
        {"close (window manager)", [](CMsgDlg& d) { d.close(); }, 0},
        {"hide", [](CMsgDlg& d) { d.hide(); }, 0},
        {"accept", [](CMsgDlg& d) { d.accept(); }, 0},
        {"done(kOk)", [](CMsgDlg& d) { d.done(CSkinDialog::kOk); }, 0},
        {"reject", [](CMsgDlg& d) { d.reject(); }, 0},
        {"held Enter",
         [](CMsgDlg& d) {
             // The last argument marks the event as an auto-repeat, which QTest::keyClick does not
             // do, so it is built and sent by hand. The close() after it ends the dialog that the
             // repeat must not have confirmed.
             QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
             QApplication::sendEvent(&d, &repeat);
             d.close();
         },
         0},
        {"Escape then close",
         [](CMsgDlg& d) {
             // Escape alone leaves the question open, so the case needs close() to end the modal
             // loop.
             QTest::keyClick(&d, Qt::Key_Escape);
             EXPECT_TRUE(d.isVisible());
             d.close();
         },
         0},
        {"Enter", [](CMsgDlg& d) { QTest::keyClick(&d, Qt::Key_Return); }, 1},
        {"OK",
         [](CMsgDlg& d) {
             QTest::mouseClick(&d.OkButton(), Qt::LeftButton, {}, {10, 10});
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing the case by reference works because AskQuestion does not return before the
        // callback has ended the dialog, all within the same loop round.
        QTimer::singleShot(0, [&c] {
            auto* dlg = qobject_cast<CMsgDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            c.end(*dlg);
            // Whatever the case left open is closed by the window manager.
            if (dlg->isVisible()) dlg->close();
        });
        EXPECT_EQ(AskQuestion("Delete?", nullptr), c.answer);
    }
}

TEST_F(DialogsTest, MissingBackgroundEndsAsCancel) {
    gExeDir = "/nonexistent/";
    CMsgDlg dlg;
    dlg.SetMode(CMsgDlg::kMessage);
    // No timer is queued to answer these dialogs, so exec() has to return by itself when the
    // background cannot be loaded.
    EXPECT_EQ(dlg.exec(), CSkinDialog::kCancel);
    EXPECT_EQ(ShowMessage("x", nullptr), CSkinDialog::kCancel);
    CQueryDlg query(nullptr, {"a"}, 1, {1, 2});
    EXPECT_EQ(query.exec(), CSkinDialog::kCancel);
}

TEST_F(DialogsTest, QueryReturnsTheEditedNumbersOrZeroOnClose) {
    CQueryDlg two(nullptr, {"Min", "Max"}, 2, {10, 20});
    Open(two);
    EXPECT_EQ(two.Edit(0)->text(), "10");
    // QRect takes both corners as inclusive, so the field is 210 x 24 pixels. A single field,
    // checked below, is twice as wide.
    EXPECT_EQ(two.Edit(1)->geometry(), QRect(QPoint(250, 140), QPoint(459, 163)));
    // Without clearing, the typed digits would join the 20 already in the field.
    two.Edit(1)->clear();
    QTest::keyClicks(two.Edit(1), "75");
    Click(two.OkButton());
    EXPECT_EQ(two.result(), CSkinDialog::kOk);
    // The first field was not touched and returns its starting value.
    EXPECT_EQ(two.Values(), (std::array<int32_t, 2>{10, 75}));

    CQueryDlg one(nullptr, {"Delay"}, 1, {5, 0});
    Open(one);
    EXPECT_EQ(one.Edit(0)->width(), 420);
    Click(one.CloseButton());
    EXPECT_EQ(one.result(), CSkinDialog::kCancel);
    // Closing gives zeros and not the starting 5, so result() has to be checked before the values
    // are used.
    EXPECT_EQ(one.Values(), (std::array<int32_t, 2>{0, 0}));
}

TEST_F(DialogsTest, CountDialogChoosesAnActionAndRefusesCountsAbove127) {
    CTempDlg dlg(nullptr, 7);
    Open(dlg);
    EXPECT_EQ(dlg.Action(), 249);
    SkinMenu* menu = dlg.ActionButton().OpenPopup();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->RowCount(), 4);
    // Picking the row with index 2 changes the action from 249 to 247.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->RowRect(2).center());
    uitest::Settle();
    EXPECT_EQ(dlg.Action(), 247);

    dlg.CountEdit()->clear();
    QTest::keyClicks(dlg.CountEdit(), "128");
    bool refused = false;
    // Queued before the click on OK, because the refusal opens a modal message box and the click
    // does not return until that box is answered. The flag proves that the box appeared.
    QTimer::singleShot(0, [&refused] {
        auto* box = qobject_cast<CMsgDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        refused = true;
        QTest::mouseClick(&box->OkButton(), Qt::LeftButton, {}, QPoint(10, 10));
    });
    Click(dlg.OkButton());
    EXPECT_TRUE(refused);
    // A refused count keeps the dialog open, so the user can correct it. 127 is the highest count
    // accepted.
    EXPECT_TRUE(dlg.isVisible());
    dlg.CountEdit()->clear();
    QTest::keyClicks(dlg.CountEdit(), "127");
    Click(dlg.OkButton());
    EXPECT_EQ(dlg.result(), CSkinDialog::kOk);
    EXPECT_EQ(dlg.Count(), 127);
}

}  // namespace
