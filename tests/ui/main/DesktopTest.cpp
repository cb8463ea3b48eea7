// The real program on a virtual X display with a window manager, driven with real clicks
// against the device simulator: what the user does must reach the device and the store.
// One display, window manager and simulator serve every test of this file; the program is
// started by the first test that needs it and may be ended and started again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "DesktopSession.h"

namespace {

using test::DesktopSession;

class Desktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_session = std::make_unique<DesktopSession>(); }
    static void TearDownTestSuite() { s_session.reset(); }

    void SetUp() override { ASSERT_TRUE(S().Ready()) << S().Error(); }
    void TearDown() override {
        // A picture of the screen as the failure left it.
        if (HasFailure() && S().Ready() && S().Running())
            S().Screenshot(
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-failure");
    }

    static DesktopSession& S() { return *s_session; }

    // The program runs with its window shown and the simulated mouse connected.
    static void EnsureStarted() {
        if (!S().Running()) ASSERT_TRUE(S().Start()) << S().Diagnostics();
        ASSERT_TRUE(S().WaitForTrace("status connected")) << S().Diagnostics();
    }

    static inline std::unique_ptr<DesktopSession> s_session;
};

TEST_F(Desktop, ModeButtonReachesTheDeviceAndTheStoreIsSavedOnExit) {
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(EnsureStarted());
    const auto startMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - started)
                             .count();
    RecordProperty("StartMs", int(startMs));

    const auto map = S().Map();
    ASSERT_TRUE(map) << S().Diagnostics();
    const auto window = DesktopSession::Find(*map, "mainWindow");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->page, "main");
    EXPECT_TRUE(window->visible);
    const QRect screen(0, 0, 1280, 1024);
    EXPECT_TRUE(screen.contains(window->rect)) << window->rect.x() << "," << window->rect.y();
    for (const char* name :
         {"btnLighting", "btnDpi", "btnSettings", "btnMacro", "btnLiftOff", "btnApply",
          "btnRestore", "btnClose", "btnMode0", "btnMode1", "profileList"}) {
        SCOPED_TRACE(name);
        const auto control = DesktopSession::Find(*map, name);
        ASSERT_TRUE(control);
        EXPECT_EQ(control->page, "main");
        EXPECT_TRUE(control->visible);
        EXPECT_TRUE(window->rect.contains(control->rect));
    }
    EXPECT_EQ(DesktopSession::Find(*map, "btnMode0")->checked, true);
    EXPECT_EQ(DesktopSession::Find(*map, "btnMode1")->checked, false);
    EXPECT_EQ(S().DevsimValue("mode"), "1");
    EXPECT_FALSE(S().Screenshot("desktop-start").empty());

    // The second mode button, clicked where the map shows it.
    ASSERT_TRUE(S().ClickControl("btnMode1"));
    EXPECT_TRUE(test::WaitUntil([] { return S().DevsimValue("mode") == "2"; }, 5000))
        << S().DevsimDump();
    const auto after = S().Map();
    ASSERT_TRUE(after);
    EXPECT_EQ(DesktopSession::Find(*after, "btnMode0")->checked, false);
    EXPECT_EQ(DesktopSession::Find(*after, "btnMode1")->checked, true);
    EXPECT_EQ(S().CountLog("SwitchMode to 1"), 1u) << S().LogText();
    EXPECT_FALSE(S().Screenshot("desktop-mode2").empty());

    // The close button ends the program in order; the store keeps the mode.
    const std::string store = S().UserDir() + "pro.dct";
    std::filesystem::remove(store);
    ASSERT_TRUE(S().Quit()) << "exit status " << S().ExitStatus() << "\n" << S().Diagnostics();
    EXPECT_TRUE(std::filesystem::exists(store));
    EXPECT_EQ(S().StoredMode(), 1);
    // The map written on the way out shows the window as the user left it.
    const auto last = S().MapFile();
    ASSERT_TRUE(last);
    EXPECT_EQ(DesktopSession::Find(*last, "btnMode1")->checked, true);
    EXPECT_TRUE(DesktopSession::Find(*last, "mainWindow")->visible);
}

// A dialog of the program: found in the map, typed into, confirmed with a key; and the window
// moved by dragging its background, after which every control is found at its new place.
TEST_F(Desktop, NameDialogTakesTypedTextAndTheWindowMovesByDragging) {
    ASSERT_NO_FATAL_FAILURE(EnsureStarted());
    ASSERT_TRUE(S().ClickControl("btnAdd"));
    std::optional<test::UiControl> edit;
    ASSERT_TRUE(
        test::WaitUntil([&] { return (edit = S().Control("edit513")) && edit->visible; }, 5000))
        << S().Diagnostics();
    EXPECT_EQ(edit->page, "dialog");
    EXPECT_EQ(edit->className, "QLineEdit");
    ASSERT_TRUE(S().Type("Desk 7"));
    EXPECT_TRUE(test::WaitUntil(
        [&] { return (edit = S().Control("edit513")) && edit->value.toString() == "Desk 7"; },
        5000));
    EXPECT_FALSE(S().Screenshot("desktop-name-dialog").empty());
    ASSERT_TRUE(S().Key("Return"));
    std::optional<test::UiControl> list;
    EXPECT_TRUE(test::WaitUntil(
        [&] {
            list = S().Control("profileList");
            return list && list->value.toString() == "Desk 7";
        },
        5000))
        << (list ? list->value.toString().toStdString() : "no list");
    EXPECT_FALSE(S().Control("edit513"));

    // Dragged by a free spot of its background (left of the navigation buttons).
    const auto map = S().Map();
    ASSERT_TRUE(map);
    const QRect before = DesktopSession::Find(*map, "mainWindow")->rect;
    const QRect mode0Before = DesktopSession::Find(*map, "btnMode0")->rect;
    const QPoint grab = before.topLeft() + QPoint(400, 20);
    const QPoint offset(-60, 45);
    ASSERT_TRUE(S().Drag(grab, grab + offset, 8));
    std::optional<test::UiControl> window;
    EXPECT_TRUE(test::WaitUntil(
        [&] {
            window = S().Control("mainWindow");
            return window && window->rect == before.translated(offset);
        },
        5000))
        << (window ? window->rect.x() : -1) << "," << (window ? window->rect.y() : -1);
    const auto mode0 = S().Control("btnMode0");
    ASSERT_TRUE(mode0);
    EXPECT_EQ(mode0->rect, mode0Before.translated(offset));
    EXPECT_FALSE(S().Screenshot("desktop-moved").empty());
}

}  // namespace
