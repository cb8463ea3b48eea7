// Closing the window of the real program under a window manager on a virtual X display, with the
// tray icon configured (TrayIcon 3): where the desktop has a notification area the window hides
// there and the program goes on; where it has none (fluxbox without its tray, as stock GNOME)
// the close button ends the program after its exit save, so the user is never left without a
// way out.
#include <gtest/gtest.h>

#include <filesystem>

#include "DesktopSuite.h"

namespace {

using test::DesktopSession;
using test::WaitUntil;

bool WindowShown(DesktopSession& s) {
    const auto map = s.Map();
    const auto window = map ? DesktopSession::Find(*map, "mainWindow") : std::nullopt;
    return window && window->visible;
}

class DesktopWithoutTray : public test::DesktopSuite {
protected:
    static void SetUpTestSuite() {
        DesktopSession::Options options;
        options.systemTray = false;
        OpenSession(std::move(options));
        S().SetCfg("OPT", "TrayIcon", "3");
    }
};

TEST_F(DesktopWithoutTray, CloseEndsTheProgramAfterItsExitSave) {
    ASSERT_TRUE(S().Start()) << S().Diagnostics();
    ASSERT_TRUE(S().WaitForTrace("status connected")) << S().Diagnostics();
    ASSERT_TRUE(S().ClickControl("btnMode1"));
    ASSERT_TRUE(WaitUntil([] { return S().DevsimValue("mode") == "2"; }, 5000)) << S().DevsimDump();
    const std::string store = S().UserDir() + "pro.dct";
    std::filesystem::remove(store);
    ASSERT_TRUE(S().Quit()) << "exit status " << S().ExitStatus() << "\n" << S().Diagnostics();
    EXPECT_TRUE(std::filesystem::exists(store));
    EXPECT_EQ(S().StoredMode(), 1);
}

// Started hidden, as the session's autostart does: without a tray to come back from, the
// window shows.
TEST_F(DesktopWithoutTray, AHiddenStartShowsTheWindow) {
    ASSERT_TRUE(S().Start(true, 30000, {"--hidden"})) << S().Diagnostics();
    EXPECT_TRUE(WaitUntil([] { return WindowShown(S()); }, 5000)) << S().Diagnostics();
}

class DesktopWithTray : public test::DesktopSuite {
protected:
    static void SetUpTestSuite() {
        OpenSession();
        S().SetCfg("OPT", "TrayIcon", "3");
    }
};

TEST_F(DesktopWithTray, CloseHidesTheWindowInTheTrayAndTheProgramGoesOn) {
    ASSERT_TRUE(S().Start()) << S().Diagnostics();
    ASSERT_TRUE(S().WaitForTrace("status connected")) << S().Diagnostics();
    ASSERT_TRUE(WindowShown(S()));
    ASSERT_TRUE(S().ClickControl("btnClose"));
    EXPECT_TRUE(WaitUntil([] { return !WindowShown(S()); }, 5000)) << S().Diagnostics();
    // Still running a while later: only hidden.
    Pause(1000);
    EXPECT_TRUE(S().Running());
    EXPECT_FALSE(WindowShown(S()));
}

TEST_F(DesktopWithTray, AHiddenStartStaysInTheTray) {
    ASSERT_TRUE(S().Start(false, 30000, {"--hidden"})) << S().Diagnostics();
    ASSERT_TRUE(S().WaitForTrace("status connected", 30000)) << S().Diagnostics();
    Pause(1000);
    EXPECT_TRUE(S().Running());
    EXPECT_FALSE(WindowShown(S()));
}

}  // namespace
