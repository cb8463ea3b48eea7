// Questions of the real program on a virtual X display with a window manager and its
// notification area, after a start that showed a message first (a mouse whose sensor the
// product does not list): Delete asks before it removes a profile, and only the user's OK
// removes it. Escape, the dialog's close button and the window manager's close keep it.
#include <gtest/gtest.h>

#include "DesktopSuite.h"

namespace {

using test::DesktopSession;
using test::UiControl;
using test::WaitUntil;

class DesktopQuestions : public test::DesktopSuite {
protected:
    static void SetUpTestSuite() {
        DesktopSession::Options options;
        options.devsim = {"--no-cfg", "--set", "sensor=2"};  // 0x3050: not one of the product's
        OpenSession(std::move(options));
        S().SetCfg("OPT", "TrayIcon", "3");
    }

    // The skinned dialog that shows the text, once it is shown.
    static std::optional<UiControl> DialogWith(const QString& text, int timeoutMs = 5000) {
        return ShownWhere(
            [&](const UiControl& c) {
                return c.className == "CMsgDlg" && c.value.toString().contains(text);
            },
            timeoutMs);
    }
    static bool DialogGone(const QString& text) {
        return WaitUntil([&] { return !DialogWith(text, 100); }, 5000);
    }
    static QString Selected() {
        const auto list = S().Control("profileList");
        return list ? list->value.toString() : QString();
    }
    // Delete, and the question it asks (still there a second later: nothing closes it).
    static void AskDelete(const QString& question) {
        ASSERT_TRUE(S().ClickControl("btnDelete"));
        ASSERT_TRUE(DialogWith(question)) << S().Diagnostics();
        Pause(1000);
        ASSERT_TRUE(DialogWith(question, 500)) << "the question closed by itself";
    }
};

TEST_F(DesktopQuestions, DeleteAsksAndOnlyOkRemovesTheProfileAfterAStartMessage) {
    // The message comes up over the window while it starts: the window cannot be activated
    // before it is answered.
    ASSERT_TRUE(S().Start(false)) << S().Diagnostics();
    ASSERT_TRUE(S().WaitForTrace("painted", 30000)) << S().Diagnostics();
    // The start's message: the mouse carries a sensor the product does not list.
    const auto message = DialogWith("3050", 15000);
    ASSERT_TRUE(message) << S().Diagnostics();
    EXPECT_FALSE(S().Screenshot("questions-start-message").empty());
    // Clicks on free spots of the message and of the window (a press there used to hand the
    // pointer to the window manager for a move) must not leave anything behind.
    ASSERT_TRUE(S().Click(message->rect.topLeft() + QPoint(60, 60)));
    ASSERT_TRUE(S().ClickControl("msgOk"));
    ASSERT_TRUE(DialogGone("3050"));
    const auto window = S().Control("mainWindow");
    ASSERT_TRUE(window);
    ASSERT_TRUE(S().Click(window->rect.topLeft() + QPoint(400, 20)));

    // A second profile to delete.
    ASSERT_TRUE(S().ClickControl("btnAdd"));
    ASSERT_TRUE(Shown("edit513").visible);
    Pause(1000);
    ASSERT_TRUE(Shown("edit513", 500).visible) << "the name dialog closed by itself";
    ASSERT_TRUE(S().Type("Keep me"));
    ASSERT_TRUE(S().Key("Return"));
    ASSERT_TRUE(WaitUntil([] { return Selected() == "Keep me"; }, 5000))
        << Selected().toStdString();

    const QString question = T("tc_msg6");
    // Escape leaves the question open and keeps the profile.
    ASSERT_NO_FATAL_FAILURE(AskDelete(question));
    EXPECT_FALSE(S().Screenshot("questions-delete").empty());
    ASSERT_TRUE(S().Key("Escape"));
    Pause(300);
    EXPECT_TRUE(DialogWith(question, 500));
    EXPECT_EQ(Selected(), "Keep me");
    // The window manager's close (Alt+F4) answers no.
    ASSERT_TRUE(S().Key("alt+F4"));
    ASSERT_TRUE(DialogGone(question));
    EXPECT_EQ(Selected(), "Keep me");

    // The dialog's close button answers no.
    ASSERT_NO_FATAL_FAILURE(AskDelete(question));
    ASSERT_TRUE(S().ClickControl("dlgClose"));
    ASSERT_TRUE(DialogGone(question));
    EXPECT_EQ(Selected(), "Keep me");

    // OK removes it.
    ASSERT_NO_FATAL_FAILURE(AskDelete(question));
    ASSERT_TRUE(S().ClickControl("msgOk"));
    ASSERT_TRUE(DialogGone(question));
    EXPECT_TRUE(WaitUntil([] { return Selected() != "Keep me" && !Selected().isEmpty(); }, 5000))
        << Selected().toStdString();
}

}  // namespace
