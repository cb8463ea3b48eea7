// The real program on a virtual X display with a window manager, against a simulated mouse the
// system does not let this user open (a node without the udev rule): the state line says so,
// one message names the node, the reason and the commands of the fix, whole, and once the user
// may open the mouse and plugs it in again the program takes it.
#include <gtest/gtest.h>

#include "DesktopSuite.h"

namespace {

using test::DesktopSession;
using test::UiControl;
using test::WaitUntil;

class DesktopAccess : public test::DesktopSuite {
protected:
    static void SetUpTestSuite() {
        DesktopSession::Options options;
        options.devsim = {"--set", "sensor=15", "--set", "access=denied"};
        OpenSession(std::move(options));
    }
    static std::optional<UiControl> MessageWith(const QString& text, int timeoutMs = 5000) {
        return ShownWhere(
            [&](const UiControl& c) {
                return c.className == "CMsgDlg" && c.value.toString().contains(text);
            },
            timeoutMs);
    }
};

TEST_F(DesktopAccess, TheMessageNamesTheFixWholeAndAReplugAfterItTakesTheMouse) {
    ASSERT_TRUE(S().Start(false)) << S().Diagnostics();
    ASSERT_TRUE(S().WaitForTrace("status disconnected no-access", 30000)) << S().Diagnostics();
    const auto message = MessageWith("but this user may not open it: Permission denied.", 15000);
    ASSERT_TRUE(message) << S().Diagnostics();
    const QString text = message->value.toString();
    EXPECT_TRUE(text.contains(QString::fromStdString(S().SimDir()) + "mouse1.sock"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("sudo udevadm control --reload-rules")) << text.toStdString();
    EXPECT_EQ(S().Control("btnDevStatus")->caption, T("tc_dev_noaccess"));
    // The fix's lines do not fit the dialog's picture: the dialog is taller, its OK below them.
    EXPECT_GT(message->rect.height(), 260);
    const auto ok = S().Control("msgOk");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(message->rect.contains(ok->rect)) << "OK outside the dialog";
    EXPECT_FALSE(S().Screenshot("access-denied").empty());
    ASSERT_TRUE(S().ClickControl("msgOk"));
    ASSERT_TRUE(WaitUntil([&] { return !MessageWith("may not open it", 100); }, 5000));

    // The user installs the rule and plugs the mouse in again.
    ASSERT_EQ(S().DevsimCtl("set access=granted"), "ok\n");
    ASSERT_EQ(S().DevsimCtl("unplug"), "ok\n");
    ASSERT_EQ(S().DevsimCtl("plug"), "ok\n");
    EXPECT_TRUE(S().WaitForTrace("status connected", 30000)) << S().Diagnostics();
    EXPECT_EQ(S().Control("btnDevStatus")->caption, T("tc_msg14"));
}

}  // namespace
