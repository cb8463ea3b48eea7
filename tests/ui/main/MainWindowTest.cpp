/*
 * Drives the main window against a simulated mouse, with scripted answers to its questions, and
 * checks what the user would see and what lands on disk. Most tests plug the mouse, set gVar and
 * then call StartWindow, so settings that shape the window have to be in place before that call.
 * Clicks then go to the real controls, and results are read from widgets, the profile store or
 * files loaded afresh. The second half runs the options dialog modally from the window: its script
 * is queued before the dialog opens and runs inside the dialog's own event loop.
 */
#include <signal.h>

#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <cstdio>
#include <filesystem>

#include "WindowFixture.h"
#include "config/IniFile.h"
#include "core/Folders.h"
#include "platform/Sound.h"
#include "profile/ProfileStore.h"
#include "text/Catalogue.h"
#include "ui/controls/SkinMenu.h"
#include "ui/controls/TreeCtrlEx.h"
#include "ui/main/DriverOptions.h"
#include "ui/main/NotifyDlg.h"
#include "ui/main/SessionEnd.h"
#include "ui/main/TrayIcon.h"
#include "ui/pages/BulletDlg.h"
#include "ui/pages/DrvCfgDlg.h"
#include "ui/pages/KbSettingDlg.h"
#include "ui/pages/KeyMsDlg.h"
#include "ui/pages/LedMsDlgStd.h"
#include "ui/pages/LedPadDlgStd.h"
#include "ui/pages/MacroDlg.h"
#include "ui/pages/MsSettingDlg.h"
#include "ui/pages/PadSettingDlg.h"
#include "ui/skin/SkinImage.h"

using B = CVorlynDlg::Button;

namespace {

class MainWindow : public test::WindowTest {
protected:
    // Checks creation before visibility, because a button whose area is not configured is never
    // created. A failed ASSERT leaves this helper but not the calling test, which goes on to its
    // own expectations.
    void Click(B button) {
        CPngBtn& b = Dlg().ButtonAt(button);
        ASSERT_TRUE(b.IsCreated());
        ASSERT_TRUE(b.isVisible());
        QTest::mouseClick(&b, Qt::LeftButton);
    }
};

TEST_F(MainWindow, TakesSizeAndShapeFromTheSkinAndLoadsTheProfiles) {
    PlugMouse();
    ASSERT_TRUE(StartWindow());
    EXPECT_EQ(Dlg().size(), Dlg().Background().size());
    EXPECT_TRUE(Dlg().isVisible());
    EXPECT_GT(Dlg().Store().Count(), 0u);
    EXPECT_EQ(Dlg().ProfileList()->Count(), int(Dlg().Store().Count()));
    // Item 0 stands for no selection, so the comparison on the next line cannot pass with nothing
    // selected.
    EXPECT_NE(Dlg().ProfileList()->Selected(), 0u);
    EXPECT_EQ(Dlg().ProfileList()->Selected(), Dlg().ProfileItem(Dlg().Store().Current()->Id()));
    EXPECT_TRUE(Dlg().MouseOpen());
    EXPECT_EQ(Dlg().CurrentDevice(), CVorlynDlg::kDevMouse);
    // Only the mouse is configured: the device buttons stay hidden.
    EXPECT_FALSE(Dlg().ButtonAt(B::Mouse).isVisible());
    // The notice window is made with the main window and stays hidden until there is something to
    // show.
    EXPECT_NE(Dlg().Notice(), nullptr);
    EXPECT_FALSE(Dlg().Notice()->isVisible());
}

TEST_F(MainWindow, NavigationButtonsShowOnePageAtATime) {
    PlugMouse();
    ASSERT_TRUE(StartWindow());
    struct Case {
        B button;
        int page;
        int subPage;  // 0: not a mouse container panel
    };
    // Lighting, Dpi and Settings are panels inside one mouse container, while Macro and Trajectory
    // are pages of their own. Lighting comes last, so its click has to bring the container back
    // after two pages that hid it.
    const Case cases[] = {{B::Dpi, 2, CMsSettingDlg::kDpi},
                          {B::Settings, 3, CMsSettingDlg::kSystem},
                          {B::Macro, 5, 0},
                          {B::Trajectory, 6, 0},
                          {B::Lighting, 1, CMsSettingDlg::kLighting}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Click(c.button);
        EXPECT_EQ(Dlg().CurrentPage(), c.page);
        EXPECT_TRUE(Dlg().ButtonAt(c.button).GetCheck());
        for (B other : {B::Lighting, B::Dpi, B::Settings, B::Macro, B::Trajectory})
            if (other != c.button) {
                EXPECT_FALSE(Dlg().ButtonAt(other).GetCheck());
            }
        // The container must hide on the Macro and Trajectory pages, where subPage is 0, and there
        // the panel it last showed is not checked.
        EXPECT_EQ(Dlg().MouseContainer()->isVisible(), c.subPage != 0);
        if (c.subPage) {
            EXPECT_EQ(Dlg().MouseContainer()->SubPageShown(), c.subPage);
        }
        EXPECT_EQ(Dlg().MacroPage()->isVisible(), c.page == 5);
        EXPECT_EQ(Dlg().TrajectoryPage()->isVisible(), c.page == 6);
    }
}

TEST_F(MainWindow, LightingPageWithoutLightingOpensTheDpiPage) {
    PlugMouse();
    ASSERT_TRUE(StartWindow());
    // Changed after the start on purpose: ShowPage must look at the setting when it is called. The
    // request for page 1 then ends on page 2.
    gVar.ms.nShowLED = 0;
    Dlg().ShowPage(CVorlynDlg::kPageLighting);
    EXPECT_EQ(Dlg().CurrentPage(), CVorlynDlg::kPageDpi);
    EXPECT_EQ(Dlg().MouseContainer()->SubPageShown(), CMsSettingDlg::kDpi);
}

TEST_F(MainWindow, RecordingMacroKeepsThePageAndTheWindow) {
    PlugMouse();
    ASSERT_TRUE(StartWindow());
    Click(B::Macro);
    CMacroDlg& page = *Dlg().MacroPage();
    // The scripted answer to the question for the new macro's name. It must be queued before the
    // command runs, because the question is asked during that call.
    m_dialogs.texts.push_back("Rec");
    page.RunCommand(CMacroDlg::kNewMacro);
    QTest::mouseClick(&page.RecordButton(), Qt::LeftButton);
    ASSERT_TRUE(page.IsRecording());
    Click(B::Dpi);
    EXPECT_EQ(Dlg().CurrentPage(), CVorlynDlg::kPageMacro);
    Click(B::Close);
    EXPECT_TRUE(Dlg().isVisible());
    // One message for the refused page change and one for the refused close. A third would mean
    // that something else complained.
    EXPECT_EQ(m_dialogs.messages.size(), 2u);
    // Keys go to the recorder before the window's own handling.
    QTest::keyPress(&Dlg(), Qt::Key_A);
    QTest::keyRelease(&Dlg(), Qt::Key_A);
    QTest::mouseClick(&page.RecordButton(), Qt::LeftButton);
    ASSERT_FALSE(page.IsRecording());
    ASSERT_FALSE(page.Items().empty());
    // The first and last recorded items are compared, not the whole list, so whatever the recorder
    // puts between press and release does not matter here.
    EXPECT_EQ(page.Items().front(), Press('A'));
    EXPECT_EQ(page.Items().back(), Release('A'));
}

// The pages cover most of the window with their piece of its background: the window's own texts
// must still show above them.
TEST_F(MainWindow, ModeLabelsAndVersionShowAboveThePages) {
    PlugMouse();
    ASSERT_TRUE(StartWindow());
    Dlg().ShowPage(CVorlynDlg::kPageLighting);
    ASSERT_TRUE(Dlg().MouseContainer()->isVisible());
    // The precondition of the comparison: if the mode button lay outside the container, its label
    // would show even with the text layer below the pages, and the test would prove nothing.
    ASSERT_TRUE(Dlg().MouseContainer()->geometry().contains(Dlg().ButtonAt(B::Mode0).geometry()));
    // QImage treats pictures of different formats as unequal, whatever their pixels, so the grab
    // is converted before parts of it are compared with the background.
    const QImage shot = Dlg().grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage& background = Dlg().Background();
    const QRect mode0 = Dlg().ButtonAt(B::Mode0).geometry();
    // QRect::right() is the last column inside the rectangle. A button at x 100 with width 20 has
    // right 119, so the strip starts at 126 and ends at 165, clear of the radio picture, and any
    // difference comes from the label.
    const QRect label(mode0.right() + 7, mode0.top() + 2, 40, mode0.height());
    EXPECT_NE(shot.copy(label), background.copy(label));
    const QRect version(gVar.ptVersion.x, gVar.ptVersion.y, 80, 20);
    EXPECT_NE(shot.copy(version), background.copy(version));
    // The text layer takes no clicks: the mode button below it still works.
    QTest::mouseClick(&Dlg().ButtonAt(B::Mode1), Qt::LeftButton);
    EXPECT_EQ(Dlg().Store().Current()->Ms().nMode(), 1);
}

TEST_F(MainWindow, EscapeAndEnterDoNotCloseTheWindow) {
    PlugMouse();
    ASSERT_TRUE(StartWindow());
    // A QDialog by default rejects on Escape and presses its default button on Enter; the main
    // window must react to neither.
    QTest::keyClick(&Dlg(), Qt::Key_Escape);
    QTest::keyClick(&Dlg(), Qt::Key_Return);
    EXPECT_TRUE(Dlg().isVisible());
}

TEST_F(MainWindow, ModeButtonsSwitchTheModeOfProfileAndMouse) {
    PlugMouse();
    ASSERT_TRUE(StartWindow());
    ASSERT_TRUE(Dlg().ButtonAt(B::Mode1).isVisible());
    Click(B::Mode1);
    EXPECT_EQ(Dlg().Store().Current()->Ms().nMode(), 1);
    EXPECT_TRUE(Dlg().ButtonAt(B::Mode1).GetCheck());
    EXPECT_FALSE(Dlg().ButtonAt(B::Mode0).GetCheck());
    // The mouse was told.
    EXPECT_NE(m_model->DumpState().find("mode=2"), std::string::npos) << m_model->DumpState();
}

TEST_F(MainWindow, AClickOnAModesCaptionSelectsItAndADragFromThereDoesNot) {
    PlugMouse();
    ASSERT_TRUE(StartWindow());
    const QRect radio = Dlg().ButtonAt(B::Mode1).geometry();
    // On the caption's text, right of the radio button.
    const QPoint caption(radio.right() + 12, radio.center().y());
    // Pressed on the caption but released 40 pixels right and 30 below it: the press alone must
    // not choose the mode, so the profile is still in mode 0 afterwards. The full click that
    // follows at the same starting point does choose it, which shows that the point itself was
    // right.
    QTest::mousePress(&Dlg(), Qt::LeftButton, {}, caption);
    QTest::mouseMove(&Dlg(), caption + QPoint(40, 30));
    QTest::mouseRelease(&Dlg(), Qt::LeftButton, {}, caption + QPoint(40, 30));
    EXPECT_EQ(Dlg().Store().Current()->Ms().nMode(), 0);
    QTest::mouseClick(&Dlg(), Qt::LeftButton, {}, caption);
    EXPECT_EQ(Dlg().Store().Current()->Ms().nMode(), 1);
    EXPECT_TRUE(Dlg().ButtonAt(B::Mode1).GetCheck());
    // Far right of the caption's text nothing is chosen.
    QTest::mouseClick(&Dlg(), Qt::LeftButton, {}, QPoint(radio.right() + 190, radio.center().y()));
    EXPECT_EQ(Dlg().Store().Current()->Ms().nMode(), 1);
}

TEST_F(MainWindow, KeyboardSelectionShowsItsContainerOnPageOne) {
    PlugMouse();
    // Set with bCombo before the start, so that the window comes up with a keyboard container
    // beside the mouse's.
    gVar.nKbFw = 20;
    gVar.bCombo = true;
    ASSERT_TRUE(StartWindow());
    // Moves the mouse off its first page, so that the return to it below can tell a remembered
    // page from a default one.
    Dlg().ShowPage(CVorlynDlg::kPageSettings);
    Dlg().SelectDevice(CVorlynDlg::kDevKeyboard);
    EXPECT_EQ(Dlg().CurrentDevice(), CVorlynDlg::kDevKeyboard);
    EXPECT_TRUE(Dlg().KeyboardContainer()->isVisible());
    EXPECT_FALSE(Dlg().MouseContainer()->isVisible());
    // The DPI and mode buttons belong to the mouse and go away with it; the Macro button serves
    // the keyboard too and stays.
    EXPECT_FALSE(Dlg().ButtonAt(B::Dpi).isVisible());
    EXPECT_FALSE(Dlg().ButtonAt(B::Mode0).isVisible());
    EXPECT_TRUE(Dlg().ButtonAt(B::Macro).isVisible());
    // Back to the mouse: its remembered page.
    Dlg().SelectDevice(CVorlynDlg::kDevMouse);
    EXPECT_EQ(Dlg().CurrentPage(), CVorlynDlg::kPageSettings);
    EXPECT_EQ(Dlg().MouseContainer()->SubPageShown(), CMsSettingDlg::kSystem);
    EXPECT_FALSE(Dlg().KeyboardContainer()->isVisible());
}

TEST_F(MainWindow, WithoutMouseAndWithoutSuwndTheWindowCloses) {
    // With no mouse plugged in, this flag decides: 0 makes the start fail after one message, while
    // the next test sets 1 and gets a window without a mouse.
    gVar.nSuwnd = 0;
    EXPECT_FALSE(StartWindow());
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
}

TEST_F(MainWindow, OnlyTheMouseConfiguredSelectsItEvenUnplugged) {
    gVar.nSuwnd = 1;
    ASSERT_TRUE(StartWindow());
    EXPECT_FALSE(Dlg().MouseOpen());
    EXPECT_EQ(Dlg().CurrentDevice(), CVorlynDlg::kDevMouse);
    EXPECT_FALSE(Dlg().ButtonAt(B::Mouse).isVisible());
    // Where the device buttons would be, the window shows the mouse's state.
    const CPngBtn& status = Dlg().ButtonAt(B::DevStatus);
    EXPECT_TRUE(status.isVisible());
    // A hidden widget keeps its geometry, so the place of the unseen mouse button can still be
    // compared.
    EXPECT_TRUE(Dlg().ButtonAt(B::Mouse).geometry().intersects(status.geometry()));
    EXPECT_EQ(status.Caption(), Tc("tc_msg13"));
}

// The window's shape follows its picture: the cut corners are outside it.
TEST_F(MainWindow, ShapeCutsThePicturesTransparentCorners) {
    PlugMouse();
    ASSERT_TRUE(StartWindow());
    const QRegion shape = Dlg().mask();
    // mask() returns an empty region when no shape was set, and an empty region contains no point.
    // Without this check both corner expectations would pass on a plain rectangular window.
    ASSERT_FALSE(shape.isEmpty());
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(Dlg().width() - 1, Dlg().height() - 1)));
    EXPECT_TRUE(shape.contains(QPoint(Dlg().width() / 2, Dlg().height() / 2)));
}

// The status area follows the mouse: searching, connected, not connected.
TEST_F(MainWindow, StatusAreaFollowsTheMouse) {
    PlugMouse();
    // Returns while the discovery is still running; StartWindow would have waited, and the
    // searching caption could not be seen. WaitForDiscovery below then lets the outcome in.
    ASSERT_TRUE(StartWindowSearching());
    const CPngBtn& status = Dlg().ButtonAt(B::DevStatus);
    EXPECT_EQ(status.Caption(), Tc("tc_msg_searching"));
    WaitForDiscovery();
    EXPECT_EQ(status.Caption(), Tc("tc_msg14"));
    // The check state goes with the caption: cleared while the mouse is connected, set once it is
    // gone.
    EXPECT_FALSE(status.GetCheck());
    m_backend->Unplug(m_slot);
    // Taking the mouse out of the backend is followed by telling the window by hand, so the test
    // does not depend on when a removal event would arrive.
    Dlg().OnDeviceRemoval(MouseName());
    EXPECT_EQ(status.Caption(), Tc("tc_msg13"));
    EXPECT_TRUE(status.GetCheck());
}

TEST_F(MainWindow, TrayStartStaysHiddenUntilOnConfigAndCloseHides) {
    PlugMouse();
    // The values used in these tests: 0 makes the close button exit, 1 starts hidden behind the
    // tray icon, 3 starts visible with the icon. StartWindow still returns true for a hidden
    // start.
    gVar.nTrayIcon = 1;
    ASSERT_TRUE(StartWindow());
    EXPECT_FALSE(Dlg().isVisible());
    Dlg().show();  // a show request while the window must stay hidden is dropped
    EXPECT_FALSE(Dlg().isVisible());
    // The balloon tells where the hidden window is.
    ASSERT_NE(Dlg().Tray(), nullptr);
    EXPECT_TRUE(Dlg().Tray()->BalloonShown());
    Dlg().OnConfig();
    EXPECT_TRUE(Dlg().isVisible());
    EXPECT_GT(Dlg().ProfileList()->Count(), 0);
    Click(B::Close);
    EXPECT_FALSE(Dlg().isVisible());
    ASSERT_NE(Dlg().Tray(), nullptr);
    // The tray's own action must bring the window back after Close in the same way as the direct
    // OnConfig call did.
    Dlg().Tray()->ConfigAction()->trigger();
    EXPECT_TRUE(Dlg().isVisible());
}

// Close hides to the tray icon only while a notification area shows it; without one it leaves
// through the exit command (the store is saved). The icon's right click opens its menu.
TEST_F(MainWindow, CloseHidesOnlyWhereATrayShowsTheIcon) {
    PlugMouse();
    gVar.nTrayIcon = 3;
    struct Case {
        bool trayAvailable;
        bool exits;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.trayAvailable);
        // Answers the window's question whether a notification area exists. It is replaced before
        // each start, so the two rounds differ in nothing else.
        m_trayAvailableNow = [&c] { return c.trayAvailable; };
        ASSERT_TRUE(StartWindow());
        ASSERT_TRUE(Dlg().isVisible());
        ASSERT_NE(Dlg().Tray(), nullptr);
        EXPECT_FALSE(Dlg().Tray()->BalloonShown());  // a shown window needs no balloon
        // Changes the profile in memory and nothing on disk. Finding "Kept" in the file later
        // therefore proves that the exit command saved the store.
        Dlg().Store().Current()->SetName("Kept");
        QSignalSpy exited(&Dlg(), &CVorlynDlg::exited);
        Click(B::Close);
        // The window disappears in both rounds, so visibility cannot tell hiding from leaving; the
        // exited signal and the saved file do.
        EXPECT_FALSE(Dlg().isVisible());
        EXPECT_EQ(exited.count(), c.exits ? 1 : 0);
        // A separate list loaded from disk, because the window's own store would show the new name
        // whether it was saved or not.
        CProList reloaded;
        const bool saved = reloaded.LoadProfiles() > 0 && reloaded.First() &&
                           reloaded.FindById(Dlg().Store().Current()->Id()) &&
                           reloaded.FindById(Dlg().Store().Current()->Id())->Name() == "Kept";
        EXPECT_EQ(saved, c.exits);
        if (!c.exits) {
            ASSERT_NE(Dlg().Tray(), nullptr);
            // Emits the signal Qt sends for a right click on the icon, as the test has no real
            // notification area to click in.
            emit Dlg().Tray()->Icon()->activated(QSystemTrayIcon::Context);
            QTRY_VERIFY_WITH_TIMEOUT(Dlg().Tray()->Menu()->isVisible(), 2000);
            Dlg().Tray()->Menu()->hide();
        }
        // The window goes first and its file after it, so that the next round starts without a
        // store left by this one and its reload cannot find an earlier "Kept".
        m_dlg.reset();
        std::filesystem::remove(gUserDir + "pro.dct");
    }
}

TEST_F(MainWindow, TrayOffersTheDriverOptionsWhenTheProgramHasThem) {
    PlugMouse();
    gVar.nTrayIcon = 3;
    ASSERT_TRUE(StartWindow());
    ASSERT_NE(Dlg().Tray(), nullptr);
    // With no options command installed the action exists but is hidden. A second window, started
    // after the command is set, must show it.
    EXPECT_FALSE(Dlg().Tray()->OptionsAction()->isVisible());
    m_dlg.reset();

    int shown = 0;
    m_driverOptions = [&](QWidget* owner) {
        ++shown;
        // The command gets the main window as owner, which is what places the dialog above it and
        // makes it modal to it.
        EXPECT_EQ(owner, m_dlg.get());
        return false;  // cancelled
    };
    ASSERT_TRUE(StartWindow());
    EXPECT_TRUE(Dlg().isVisible());  // TrayIcon 3 starts visible
    ASSERT_TRUE(Dlg().Tray()->OptionsAction()->isVisible());
    Dlg().Tray()->OptionsAction()->trigger();
    EXPECT_EQ(shown, 1);
}

TEST_F(MainWindow, ExitSavesTheStoreAndWritesBackTheNoticeSetting) {
    PlugMouse();
    ASSERT_TRUE(StartWindow());
    Dlg().Store().Current()->SetName("Renamed");
    // Kept as a number, because the profile is looked up again in a separate list after the window
    // has left.
    const uint32_t id = Dlg().Store().Current()->Id();
    // Picks the value the file does not hold, so the write on exit is visible: Pop=1 gives 0, and
    // Pop=0 or a missing key gives 1. The later read falls back to -1, which matches neither, so a
    // key that was not written fails the test.
    gVar.ms.nPop = IniFile::Load(gExeDir + "cfg.ini").GetInt("MS", "Pop", 0) == 0 ? 1 : 0;
    QSignalSpy exited(&Dlg(), &CVorlynDlg::exited);
    Click(B::Close);  // TrayIcon 0: the close button exits
    EXPECT_EQ(exited.count(), 1);
    EXPECT_FALSE(Dlg().isVisible());
    EXPECT_EQ(IniFile::Load(gExeDir + "cfg.ini").GetInt("MS", "Pop", -1), int(gVar.ms.nPop));

    CProList reloaded;
    ASSERT_GT(reloaded.LoadProfiles(), 0);
    ASSERT_NE(reloaded.FindById(id), nullptr);
    EXPECT_EQ(reloaded.FindById(id)->Name(), "Renamed");
    // The selection is stored beside the profiles, so the next start can open the same one.
    EXPECT_EQ(reloaded.ReadCurrentId(), id);
}

// The session's termination request leaves through the exit command: the store is saved even
// when edits wait for Apply.
TEST_F(MainWindow, SessionEndSavesTheStore) {
    PlugMouse();
    gVar.nApplyNow = 0;
    ASSERT_TRUE(StartWindow());
    // Must exist before the signal is raised: the default action of SIGTERM would end the test
    // program itself.
    SessionEnd sessionEnd;
    QObject::connect(&sessionEnd, &SessionEnd::sessionEnding, &Dlg(),
                     &CVorlynDlg::OnQueryEndSession);
    Dlg().Store().Current()->SetName("Unapplied");
    const uint32_t id = Dlg().Store().Current()->Id();
    QSignalSpy exited(&Dlg(), &CVorlynDlg::exited);
    ASSERT_EQ(::raise(SIGTERM), 0);
    // raise() only delivers the signal. The exit command runs from the event loop, so the test has
    // to keep events going until it has happened.
    QTRY_COMPARE_WITH_TIMEOUT(exited.count(), 1, 3000);
    CProList reloaded;
    ASSERT_GT(reloaded.LoadProfiles(), 0);
    ASSERT_NE(reloaded.FindById(id), nullptr);
    EXPECT_EQ(reloaded.FindById(id)->Name(), "Unapplied");
}

TEST_F(MainWindow, ConfiguredLinkAreasShowTheHandCursor) {
    PlugMouse();
    gVar.rcHomePageBtn = Rect{450, 773, 610, 793};
    gVar.rcWebFacebook = Rect{620, 773, 650, 793};
    // An empty rectangle means the area is not configured, and no button is created for it; the
    // first link and the home page button, which have areas, do get theirs.
    gVar.rcWebTwitter = Rect{};
    ASSERT_TRUE(StartWindow());
    EXPECT_EQ(Dlg().ButtonAt(B::HomePage).cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Dlg().ButtonAt(B::Link1).cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(Dlg().ButtonAt(B::Link2).IsCreated());
    EXPECT_NE(Dlg().ButtonAt(B::Apply).cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(MainWindow, PictureOnlyButtonsCarryTheirTextsAsTooltipsWithBtnTips) {
    PlugMouse();
    gVar.nBtnTips = 1;
    ASSERT_TRUE(StartWindow());
    const std::pair<B, const char*> described[] = {
        {B::Minimise, "tc_tip_min"},   {B::Close, "tc_tip_close"},
        {B::Lighting, "tc_ms3"},       {B::Dpi, "tc_dpi"},
        {B::Settings, "tc_ms4"},       {B::Macro, "tc_macro"},
        {B::Trajectory, "tc_bullet4"}, {B::LiftOff, "tc_ms11"},
        {B::Add, "tc_tip_add"},        {B::Delete, "tc_tip_del"},
        {B::Edit, "tc_tip_edit"}};
    for (const auto& [button, id] : described) {
        SCOPED_TRACE(id);
        // An empty catalogue text would equal an empty tooltip, and the comparisons below would
        // pass with nothing to show.
        ASSERT_FALSE(Tc(id).empty());
        EXPECT_EQ(Dlg().ButtonAt(button).toolTip().toStdString(), Tc(id));
        EXPECT_EQ(Dlg().ButtonAt(button).accessibleName().toStdString(), Tc(id));
    }
    // The pointer resting on the minimise button shows the text.
    CPngBtn& minimise = Dlg().ButtonAt(B::Minimise);
    const QPoint at(4, 4);
    // Sent directly instead of waiting for the hover delay. The event carries the position twice,
    // in the button's coordinates and in the screen's, as a tooltip is placed on the screen.
    QHelpEvent help(QEvent::ToolTip, at, minimise.mapToGlobal(at));
    QApplication::sendEvent(&minimise, &help);
    EXPECT_EQ(QToolTip::text().toStdString(), Tc("tc_tip_min"));
    // The tooltip is shared by the whole application, so it is closed here and not left for the
    // next test.
    QToolTip::hideText();
}

TEST_F(MainWindow, WithoutBtnTipsPictureOnlyButtonsKeepOnlyTheirNames) {
    PlugMouse();
    gVar.nBtnTips = 0;
    ASSERT_TRUE(StartWindow());
    for (B button : {B::Minimise, B::Close, B::Dpi, B::Add, B::Delete, B::Edit}) {
        EXPECT_TRUE(Dlg().ButtonAt(button).toolTip().isEmpty());
        // The accessible name is not part of the setting: a screen reader must still find a name
        // on a button that shows just a picture.
        EXPECT_FALSE(Dlg().ButtonAt(button).accessibleName().isEmpty());
    }
}

TEST_F(MainWindow, NavigationButtonsLightUnderThePointer) {
    PlugMouse();
    ASSERT_TRUE(StartWindow());
    CPngBtn& dpi = Dlg().ButtonAt(B::Dpi);
    // The checked button has a look of its own, so the comparison needs one whose page is not
    // open.
    ASSERT_FALSE(dpi.GetCheck());
    const QImage rest = dpi.grab().toImage();
    QTest::mouseMove(&dpi, dpi.rect().center());
    EXPECT_EQ(dpi.CurrentLook(), CPngBtn::Look::Hover);
    const QImage hover = dpi.grab().toImage();
    ASSERT_EQ(hover.size(), rest.size());
    int changed = 0;
    for (int y = 0; y < rest.height(); ++y)
        for (int x = 0; x < rest.width(); ++x)
            if (rest.pixel(x, y) != hover.pixel(x, y)) ++changed;
    // More than a twentieth of the picture must differ, so a few stray pixels are not enough. A
    // button of 100 by 40 pixels has 4000, and over 200 of them have to change.
    EXPECT_GT(changed, rest.width() * rest.height() / 20);
    QTest::mouseMove(&Dlg(), QPoint(5, Dlg().height() / 2));
    EXPECT_EQ(dpi.CurrentLook(), CPngBtn::Look::Normal);
}

TEST_F(MainWindow, ProfileListShowsTheSelectedIconAndLongNamesInFull) {
    PlugMouse();
    ASSERT_TRUE(StartWindow());
    CTreeCtrlEx& list = *Dlg().ProfileList();
    // The longest name a profile holds, in wide letters.
    const std::string name(19, 'W');
    // Queued before the click on Add, which asks for the name and takes this one. The new profile
    // is then the selected one, which the next lines rely on.
    m_dialogs.texts.push_back(name);
    QTest::mouseClick(&Dlg().ButtonAt(B::Add), Qt::LeftButton);
    const TreeItem item = list.Selected();
    ASSERT_EQ(list.ItemText(item), name);
    // Lets the layout and paint events caused by Add run before the list is captured.
    QCoreApplication::processEvents();
    const QImage shown = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The row is highlighted in the selection colour, and the icon's glyph stays apart from it.
    const QColor highlight = ToQColor(gVar.clrLstBoxItem);
    const QRect row = list.ItemRect(item);
    ASSERT_TRUE(row.isValid());
    EXPECT_EQ(QColor(shown.pixel(row.right() - 4, row.center().y())), highlight);
    const QRect icon = list.IconRect(item);
    ASSERT_TRUE(icon.isValid());
    int distinct = 0;
    for (int y = icon.top(); y <= icon.bottom(); ++y)
        for (int x = icon.left(); x <= icon.right(); ++x) {
            const QColor c(shown.pixel(x, y));
            // Sum of the differences in red, green and blue. Against a highlight of 0,120,215 a
            // pixel of 30,150,245 gives 90 and is not counted; one step more and it is.
            const int d = std::abs(c.red() - highlight.red()) +
                          std::abs(c.green() - highlight.green()) +
                          std::abs(c.blue() - highlight.blue());
            if (d > 90) ++distinct;
        }
    // More than an eighth of the icon has to stand out: for 16 by 16 pixels that is over 32 of
    // 256. An icon painted in the highlight colour would give none.
    EXPECT_GT(distinct, icon.width() * icon.height() / 8);
    // The selected text reads on the highlight.
    EXPECT_NE(list.SelectedTextColour(), gVar.clrLstBoxItem);

    // The name does not fit: it is cut, and the pointer on it shows it whole.
    EXPECT_TRUE(list.TextElided(item));
    QTest::mouseMove(list.viewport(), row.center());
    EXPECT_EQ(list.HoverTooltip().toStdString(), name);
    const TreeItem first = Dlg().ProfileItem(Dlg().Store().At(0)->Id());
    // The tooltip must go away when the pointer reaches another row, so the two rows have to be
    // different ones.
    ASSERT_NE(first, item);
    QTest::mouseMove(list.viewport(), list.ItemRect(first).center());
    EXPECT_TRUE(list.HoverTooltip().isEmpty());
}

TEST_F(MainWindow, MissingBackgroundEndsTheStart) {
    PlugMouse();
    // Removes a link itself and not what it points to, while a filled folder would make it throw.
    // The empty folder created next leaves the skin folder in place but without a picture to load.
    std::filesystem::remove(std::filesystem::path(m_data.path()) / "skins");
    std::filesystem::create_directories(std::filesystem::path(m_data.path()) / "skins");
    EXPECT_FALSE(StartWindow());
    // The failure comes as a box and not as a program message, so it is looked for in the other
    // list.
    ASSERT_EQ(m_dialogs.boxes.size(), 1u);
    EXPECT_EQ(m_dialogs.boxes[0], "Error: Load skins failed.");
}

}  // namespace

// ---- Driver options: the dialog run from the window, as the tray runs it ----

namespace {

// A player that only remembers what it was told.
class FakeSound : public platform::SoundPlayer {
public:
    // Reports success for any path without opening it, so the tests need no playable file. The
    // remembered path is the whole state: Stop empties it and Playing asks whether it is empty.
    bool PlayLooping(const std::string& path) override {
        playing = path;
        return true;
    }
    void Stop() override { playing.clear(); }
    bool Playing() const override { return !playing.empty(); }
    std::string playing;
};

// Runs the real options command with a fake player. Open installs it and starts the window, Run
// opens the dialog once and drives it, and Press and Choose act in it by mouse. A test may call
// Run several times on one window to see what carries over between dialogs.
class DriverOptions : public test::WindowTest {
protected:
    void Open(std::optional<platform::AutostartEntry> autostart = std::nullopt) {
        gVar.nPadFw = 40;  // the pad page follows the language too
        PlugMouse();
        // Has to be installed before StartWindow. Without an autostart entry the command gets
        // nullopt.
        m_driverOptions = DriverOptionsCommand(m_dialogs, &m_sound, autostart);
        ASSERT_TRUE(StartWindow());
        ASSERT_NE(Dlg().Store().Current(), nullptr);
        Settle();
    }
    static void Settle() {
        // A handler may post further events, and those can need another pass, so one call would
        // not be enough for a click that leads to a relayout and then a repaint.
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    // Opens the dialog from the window and runs `act` in it; act must close it.
    void Run(const std::function<void(CDrvCfgDlg&)>& act) {
        bool ran = false;
        // Queued before OnDriverOptions, which does not return until the dialog closes. The shot
        // fires inside the dialog's event loop, when the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CDrvCfgDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ran = true;
            act(*dialog);
            // A failed expectation must not leave the dialog running.
            if (dialog->isVisible()) dialog->CloseButton().click();
        });
        Dlg().OnDriverOptions();
        // Fails when no dialog of the expected type came up; the script's own checks would
        // otherwise be skipped without a word.
        EXPECT_TRUE(ran);
    }
    static void Press(CPngBtn& button) {
        ASSERT_TRUE(button.isVisible());
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
        Settle();
    }
    // Chooses a list entry with the mouse.
    static void Choose(CComboBtn& list, int row) {
        // The click opens the list as a separate menu, which is then fetched with OpenMenu. The
        // pointer moves onto the row before the click, as a user's would. Rows count from 0, so
        // `row` must stay below RowCount.
        Press(list);
        SkinMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_LT(row, menu->RowCount());
        QTest::mouseMove(menu, menu->RowRect(row).center());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->RowRect(row).center());
        Settle();
    }
    // Loaded from disk at each call, so a test sees what has been written by then and not an
    // earlier copy.
    IniFile LangIni() const { return IniFile::Load(gUserDir + "lang.ini"); }
    std::string WaveFile(const char* name) const { return m_user.Write(name, "RIFF"); }

    FakeSound m_sound;
};

TEST_F(DriverOptions, OkWritesTheListsAlwaysAndPlaySoundOnlyWhenItChanged) {
    Open();
    Run([&](CDrvCfgDlg& d) {
        EXPECT_FALSE(d.SoundSwitch().GetCheck());
        Press(d.SoundSwitch());
        Press(d.OkButton());
    });
    EXPECT_EQ(gVar.nPlaySound, 1);
    EXPECT_EQ(LangIni().GetInt("OPT", "PlaySound", -1), 1);
    // Second OK with the switch as it is: the lists again, PlaySound not.
    std::remove((gUserDir + "lang.ini").c_str());
    // The file was just removed, so the keys found afterwards can come from this OK alone.
    Run([&](CDrvCfgDlg& d) {
        EXPECT_TRUE(d.SoundSwitch().GetCheck());
        Press(d.OkButton());
    });
    EXPECT_EQ(LangIni().GetInt("OPT", "LangIndex", -1), 0);
    EXPECT_EQ(LangIni().GetInt("OPT", "SkinsIndex", -1), 0);
    EXPECT_FALSE(LangIni().HasKey("OPT", "PlaySound"));
}

TEST_F(DriverOptions, PathsAreCheckedKeptAndLimitedToTheField) {
    Open();
    const std::string before = WaveFile("before.wav");
    Dlg().Store().Current()->SetSoundPath(before);
    // A path that does not exist: the message, and the dialog stays.
    Run([&](CDrvCfgDlg& d) {
        d.SoundPathBox()->setText(QString::fromStdString(gUserDir + "missing.wav"));
        Press(d.OkButton());
        EXPECT_TRUE(m_dialogs.Shown("Invalid File Path."));
        EXPECT_TRUE(d.isVisible());
        // 260 characters do not fit the profile's field with its terminator.
        d.SoundPathBox()->clear();
        QTest::keyClicks(d.SoundPathBox(), QString(260, QChar('a')));
        // The field holds 260 bytes with its terminator, so the box takes 259 characters and drops
        // the last one typed.
        EXPECT_EQ(d.SoundPathBox()->text().size(), 259);
        Press(d.CloseButton());
    });
    EXPECT_EQ(Dlg().Store().Current()->SoundPath(), before);
    // Neither the refused OK nor the close wrote the file, so the path check comes before the
    // lists are written.
    EXPECT_FALSE(LangIni().Exists());
    // An empty box with the switch on keeps the profile's path.
    Run([&](CDrvCfgDlg& d) {
        d.SoundPathBox()->clear();
        Press(d.SoundSwitch());
        Press(d.OkButton());
    });
    EXPECT_EQ(Dlg().Store().Current()->SoundPath(), before);
    EXPECT_EQ(LangIni().GetInt("OPT", "PlaySound", -1), 1);
    // Browse puts the chosen file in the box; OK stores it.
    const std::string chosen = WaveFile("chosen.wav");
    // The scripted answer to the file dialog, set before Browse asks for it.
    m_dialogs.filePath = chosen;
    Run([&](CDrvCfgDlg& d) {
        Press(d.BrowseButton());
        EXPECT_EQ(m_dialogs.openKinds.back(), FileKind::Sound);
        Press(d.OkButton());
    });
    EXPECT_EQ(Dlg().Store().Current()->SoundPath(), chosen);
}

TEST_F(DriverOptions, LeavingWithoutOkEndsTheTrialPlayAndBringsBackWhatPlayed) {
    Open();
    const std::string profileSound = WaveFile("profile.wav");
    const std::string trial = WaveFile("trial.wav");
    Dlg().Store().Current()->SetSoundPath(profileSound);
    struct Case {
        const char* what;
        std::string playingBefore;
    };
    for (const Case& c : {Case{"silent before", ""}, Case{"profile sound before", profileSound}}) {
        SCOPED_TRACE(c.what);
        // Puts the player in the state the dialog should find, so the trial has either silence or
        // the profile's sound to bring back.
        m_sound.playing = c.playingBefore;
        Run([&](CDrvCfgDlg& d) {
            d.SoundPathBox()->setText(QString::fromStdString(trial));
            Press(d.SoundSwitch());  // on: the trial plays
            EXPECT_EQ(m_sound.playing, trial);
            Press(d.CloseButton());
        });
        EXPECT_EQ(m_sound.playing, c.playingBefore);
        EXPECT_EQ(Dlg().Store().Current()->SoundPath(), profileSound);
    }
}

TEST_F(DriverOptions, ALanguageTakesEffectAtOnceButIsKeptOnlyWithOk) {
    Open();
    ProfileRecord& profile = *Dlg().Store().Current();
    // A copy of the record's raw bytes, compared at the end: texts change with the language, the
    // stored assignments must not.
    const std::vector<uint8_t> assignments(profile.bytes().begin(), profile.bytes().end());
    CMsSettingDlg& mouse = *Dlg().MouseContainer();
    auto* lighting = dynamic_cast<CLedMsDlg_DaceStd*>(mouse.LightingPage());
    ASSERT_NE(lighting, nullptr);
    const std::string englishEffect = lighting->EffectMenu().List(0).front().text;
    const std::string englishRow = mouse.ButtonList()->Row(0).Caption();
    ASSERT_EQ(englishRow, Tc("tc_click"));

    Run([&](CDrvCfgDlg& d) {
        Choose(d.LanguageList(), 1);  // Deutsch
        // The dialog itself is relabelled while it is still open, before OK or Close.
        EXPECT_EQ(d.OkButton().Caption(), Tc("tc_ok"));
        EXPECT_EQ(Tc("tc_msg27"), "Sprache");
        Press(d.CloseButton());
    });
    // This run speaks the new language everywhere; lang.ini is untouched.
    EXPECT_EQ(gVar.nLangIndex, 1);
    EXPECT_FALSE(LangIni().Exists());
    EXPECT_EQ(Dlg().ButtonAt(B::Apply).Caption(), Tc("tc_apply"));
    // Guards the line above it, which would also pass if button and catalogue had both stayed
    // English.
    EXPECT_NE(Tc("tc_apply"), "Apply");
    EXPECT_NE(lighting->EffectMenu().List(0).front().text, englishEffect);
    EXPECT_EQ(mouse.ButtonList()->Row(0).Caption(), Tc("tc_click"));
    EXPECT_NE(mouse.ButtonList()->Row(0).Caption(), englishRow);
    EXPECT_EQ(Dlg().MacroPage()->RecordButton().Caption(), Tc("tc_macro_start"));
    // The picture-only buttons say what they do in the new language.
    EXPECT_EQ(Tc("tc_tip_min"), "Minimieren");
    EXPECT_EQ(Dlg().ButtonAt(B::Minimise).accessibleName().toStdString(), Tc("tc_tip_min"));
    ASSERT_NE(gVar.nBtnTips, 0);  // the shipped cfg.ini turns tooltips on
    EXPECT_EQ(Dlg().ButtonAt(B::Minimise).toolTip().toStdString(), Tc("tc_tip_min"));
    ASSERT_NE(Dlg().PadContainer(), nullptr);
    EXPECT_EQ(Dlg().PadContainer()->Lighting()->EffectMenu().List(0).front().text,
              Tc("tc_pad_led1"));
    EXPECT_EQ(std::vector<uint8_t>(profile.bytes().begin(), profile.bytes().end()), assignments);

    // The dialog is opened again and confirmed without a new choice. The language tried earlier is
    // still the current one, so index 1 is what gets written.
    Run([&](CDrvCfgDlg& d) { Press(d.OkButton()); });
    EXPECT_EQ(LangIni().GetInt("OPT", "LangIndex", -1), 1);
}

TEST_F(DriverOptions, ASkinChosenWaitsForTheNextStart) {
    Open();
    const std::string skinDir = GetSkinDir();
    Run([&](CDrvCfgDlg& d) {
        Choose(d.SkinList(), 1);
        Press(d.OkButton());
    });
    EXPECT_EQ(LangIni().GetInt("OPT", "SkinsIndex", -1), 1);
    // The new index is already in gVar, yet the folder must not follow it: a window with half its
    // pictures from each skin would be the result.
    EXPECT_EQ(gVar.nSkinsIndex, 1);
    // Pictures loaded from now on still come from the skin the run started with.
    EXPECT_EQ(GetSkinDir(), skinDir);
    EXPECT_EQ(SkinFilePath("exit_nr.png"), skinDir + "exit_nr.png");
}

TEST_F(DriverOptions, TheSessionSwitchWritesAndRemovesTheAutostartEntryOnOkOnly) {
    platform::AutostartEntry entry;
    entry.folder = gUserDir + "autostart/";
    entry.appId = "org.vorlyn.Test";
    entry.name = "Vorlyn";
    // The blank in the path matters: unquoted, the Exec line would be split there and start the
    // wrong program. The check below expects quotes round the path and --hidden outside them.
    entry.program = "/opt/Vorlyn Tools/vorlyn";
    Open(entry);
    Run([&](CDrvCfgDlg& d) {
        EXPECT_FALSE(d.AutostartSwitch().GetCheck());
        Press(d.AutostartSwitch());
        d.CloseButton().click();  // leaving without OK writes nothing
    });
    EXPECT_FALSE(FileExists(entry.Path()));
    Run([&](CDrvCfgDlg& d) {
        Press(d.AutostartSwitch());
        Press(d.OkButton());
    });
    ASSERT_TRUE(FileExists(entry.Path()));
    EXPECT_NE(m_user.Read("autostart/org.vorlyn.Test.desktop")
                  .find("Exec=\"/opt/Vorlyn Tools/vorlyn\" --hidden\n"),
              std::string::npos);
    Run([&](CDrvCfgDlg& d) {
        // A newly opened dialog shows the entry that exists, so switching now means removing it.
        EXPECT_TRUE(d.AutostartSwitch().GetCheck());
        Press(d.AutostartSwitch());
        Press(d.OkButton());
    });
    EXPECT_FALSE(FileExists(entry.Path()));
}

TEST_F(DriverOptions, AnEntryThatCannotBeWrittenIsReportedAndTheSwitchStaysOff) {
    platform::AutostartEntry entry;
    // Creates a plain file where the folder is expected. With the slash added, the path names a
    // folder that cannot be created, so writing the entry fails whatever rights the test runs
    // with.
    entry.folder = m_user.Write("autostart", "a file where the folder should be") + "/";
    entry.appId = "org.vorlyn.Test";
    entry.program = "/usr/bin/vorlyn";
    Open(entry);
    Run([&](CDrvCfgDlg& d) {
        Press(d.AutostartSwitch());
        Press(d.OkButton());
        // The switch falls back to what is really on disk, so the dialog does not claim an
        // autostart that was not set up.
        EXPECT_FALSE(d.AutostartSwitch().GetCheck());
    });
    ASSERT_FALSE(m_dialogs.messages.empty());
    // rfind with position 0 tests for a beginning: the message must start with the catalogue text
    // and may go on with details.
    EXPECT_EQ(m_dialogs.messages.back().rfind(Tc("tc_msg_autostart_failed"), 0), 0u);
}

}  // namespace
