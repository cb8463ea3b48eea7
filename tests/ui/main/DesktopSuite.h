#pragma once
// The frame of a desktop test suite: one session for all its tests (the display, the window
// manager and the simulated devices start once), the program quit after each test (with a
// screenshot first when the test failed), and the look-ups most desktop tests need.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "DesktopSession.h"
#include "text/Catalogue.h"

namespace test {

class DesktopSuite : public ::testing::Test {
protected:
    // A suite with other options declares its own SetUpTestSuite calling OpenSession.
    static void SetUpTestSuite() { OpenSession(); }
    static void TearDownTestSuite() { s_session.reset(); }
    static void OpenSession(DesktopSession::Options options = {}) {
        s_session = std::make_unique<DesktopSession>(std::move(options));
        s_texts.Load(BinDir() + "/text.xml");
    }

    void SetUp() override { ASSERT_TRUE(S().Ready()) << S().Error(); }
    void TearDown() override {
        if (HasFailure() && S().Ready() && S().Running())
            S().Screenshot(
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-failure");
        if (S().Running()) S().Quit();
    }

    static DesktopSession& S() { return *s_session; }
    // A text of the shipped default catalogue (English).
    static QString T(const char* id) { return QString::fromStdString(s_texts.Text(id)); }

    // The control once the map shows it visible (a test failure when it does not in time).
    static UiControl Shown(const QString& name, int timeoutMs = 5000) {
        std::optional<UiControl> c;
        WaitUntil([&] { return (c = S().Control(name)) && c->visible; }, timeoutMs);
        EXPECT_TRUE(c && c->visible) << name.toStdString();
        return c.value_or(UiControl{});
    }
    // The first visible control the match accepts, in a fresh map.
    static std::optional<UiControl> ShownWhere(const std::function<bool(const UiControl&)>& match,
                                               int timeoutMs = 5000) {
        std::optional<UiControl> found;
        WaitUntil(
            [&] {
                const auto map = S().Map();
                if (!map) return false;
                for (const auto& v : (*map)["controls"].toArray()) {
                    const UiControl c = DesktopSession::ToControl(v.toObject());
                    if (c.visible && match(c)) {
                        found = c;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }
    // Clicks a row of the open skinned menu (rows of 20 pixels).
    static bool ClickMenuRow(int row) {
        constexpr int kRowHeight = 20;
        const auto menu = ShownWhere([](const UiControl& c) { return c.className == "SkinMenu"; });
        return menu && S().Click(menu->rect.topLeft() +
                                 QPoint(menu->rect.width() / 2, row * kRowHeight + kRowHeight / 2));
    }
    static void Pause(int ms) {
        WaitUntil([] { return false; }, ms);
    }

    static inline std::unique_ptr<DesktopSession> s_session;
    static inline TextCatalogue s_texts;
};

}  // namespace test
