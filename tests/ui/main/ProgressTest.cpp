/*
 * Drives the progress dialog through positions, input and a missing skin. The fixture gives each
 * dialog its two pictures, a bar 441 px wide starting at x 45 and a range of 0 to 100. One test
 * sets positions directly without showing the dialog; the others run exec and check that it ends
 * as rejected.
 */
#include <QTest>
#include <QTimer>

#include "WindowFixture.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "ui/controls/SkinDialog.h"
#include "ui/main/ProgressDlg.h"

namespace {

class Progress : public test::WindowTest {
protected:
    void Configure(CProgressDlg& dlg, const std::string& background = "progress_nr.png") {
        dlg.SetImagePaths(gExeDir + "skins/" + background, gExeDir + "skins/progress_ov.png");
        dlg.SetBarRect(QRect(45, 101, 441, 22));
        dlg.SetCaption("Updating", QRect(15, 12, 440, 20));
        dlg.SetRange(0, 100);
    }
};

TEST_F(Progress, PositionOutsideTheRangeGoesBackToTheMinimum) {
    CProgressDlg dlg(nullptr);
    Configure(dlg);
    struct Case {
        int percent, pos;
    } const cases[] = {{50, 50}, {100, 100}, {120, 0}, {-1, 0}, {0, 0}};
    for (const Case& c : cases) {
        dlg.OnSetPos(c.percent);
        EXPECT_EQ(dlg.Pos(), c.pos) << c.percent;
    }
    dlg.OnSetPos(50);
    // Integer division cuts half of 441 to 220, so the bar ends at 265; at 100 it ends at 486.
    EXPECT_EQ(dlg.BarRight(), 45 + 441 / 2);
    dlg.OnSetPos(100);
    EXPECT_EQ(dlg.BarRight(), 45 + 441);
}

TEST_F(Progress, KeysCannotCloseItButTheExitButtonCancels) {
    CProgressDlg dlg(nullptr);
    Configure(dlg);
    // exec blocks, so the checks are queued beforehand and run inside its loop. The click on the
    // exit button at their end is what lets exec return.
    QTimer::singleShot(0, &dlg, [&] {
        // The internal name stays inside; the task bar shows the product's name.
        EXPECT_EQ(dlg.property(kWindowRoleProperty).toString(), "MyProgressDlg");
        EXPECT_EQ(dlg.windowTitle(), QString::fromStdString(gVar.pszTitle));
        EXPECT_TRUE(dlg.SkinLoaded());
        for (auto key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space}) QTest::keyClick(&dlg, key);
        EXPECT_TRUE(dlg.isVisible());
        QTest::mouseClick(&dlg.ExitButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
}

TEST_F(Progress, MissingPictureClosesAtOnceWithAMessage) {
    test::MessageCapture messages;
    CProgressDlg dlg(nullptr);
    Configure(dlg, "no_such_picture.png");
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_TRUE(messages.Has("ProgressDlg skin loss"));
}

}  // namespace
