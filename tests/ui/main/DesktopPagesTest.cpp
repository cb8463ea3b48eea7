// The DPI and settings pages of the real program on a virtual X display with a window manager,
// driven with real clicks and drags against the device simulator. Each step is checked where
// it lands: the UI map, the requests in Log.txt, the simulator's blocks and, after exit, the
// saved profile as `vorlynctl profile show --json` prints it.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <sstream>

#include "DesktopSuite.h"
#include "config/SensorCfg.h"

namespace {

using test::DesktopSession;
using test::UiControl;
using test::WaitUntil;

class DesktopPages : public test::DesktopSuite {
protected:
    static void SetUpTestSuite() {
        BuildSensorResolutions();
        OpenSession();
    }

    static void StartWith(int applyNow) {
        ASSERT_TRUE(S().SetCfg("OPT", "ApplyNow", std::to_string(applyNow)));
        ASSERT_TRUE(S().Start()) << S().Diagnostics();
        ASSERT_TRUE(S().WaitForTrace("status connected")) << S().Diagnostics();
    }

    // The pixel of a slider position: the thumb centres are spaced evenly over the track.
    static QPoint SliderPoint(const UiControl& track, int thumb, int position, int count) {
        const double step = double(track.rect.width() - thumb) / (count - 1);
        return QPoint(track.rect.x() + int(thumb / 2 + step * position),
                      track.rect.y() + track.rect.height() / 2);
    }
    // Byte i of the general block the simulated mouse holds for mode 1.
    static int General(size_t i) {
        std::istringstream in(S().DevsimValue("general1"));
        std::vector<int> bytes;
        for (std::string b; in >> b;) bytes.push_back(std::stoi(b, nullptr, 16));
        return i < bytes.size() ? bytes[i] : -1;
    }
    // Waits until Log.txt holds `count` requests with the flags.
    static bool WaitForRequests(const std::string& flags, size_t count) {
        const std::string text = "nFlag=" + flags + ",";
        WaitUntil([&] { return S().CountLog(text) >= count; }, 8000);
        return S().CountLog(text) == count;
    }
    static int Code(int dpi) { return HardwareCode(0x3389, uint32_t(dpi)); }
    static std::pair<int, int> BoxValues(const UiControl& box) {
        const QStringList parts = box.value.toString().split('/');
        return {parts.value(0).toInt(), parts.value(1).toInt()};
    }
    static QJsonObject ModeOne(const QJsonDocument& profile) {
        return profile["mouse"]["modes"][0].toObject();
    }
};

// The report rate waits for Apply when the product applies nothing at once.
TEST_F(DesktopPages, RateReachesTheMouseWithApply) {
    ASSERT_NO_FATAL_FAILURE(StartWith(0));
    ASSERT_TRUE(S().ClickControl("btnSettings"));
    const UiControl rate = Shown("sysSlider128");
    const size_t before = S().CountLog("Start Apply");
    ASSERT_TRUE(S().Click(SliderPoint(rate, 18, 3, 4)));
    EXPECT_TRUE(
        WaitUntil([] { return S().Control("sysSlider128")->value.toInt() == 0x1000; }, 5000));
    EXPECT_EQ(S().CountLog("Start Apply"), before);
    EXPECT_FALSE(S().Screenshot("w21-sys-rate").empty());

    const size_t over = S().CountLog("Apply Over");
    ASSERT_TRUE(S().ClickControl("btnApply"));
    EXPECT_TRUE(WaitForRequests("0x806f", 1)) << S().LogText();
    // The progress window keeps the user out until the Apply is over.
    EXPECT_TRUE(WaitUntil([&] { return S().CountLog("Apply Over") > over; }, 10000));
    EXPECT_TRUE(WaitUntil([] { return (General(2) & 0x0F) == 4; }, 5000)) << S().DevsimDump();
    ASSERT_TRUE(S().Quit()) << "exit status " << S().ExitStatus() << "\n" << S().Diagnostics();
    const auto profile = S().ProfileShow();
    ASSERT_TRUE(profile);
    EXPECT_EQ(ModeOne(*profile)["rate"].toInt(), 0x1000);
}

// With ApplyNow every edit of the DPI and settings pages reaches the mouse at once.
TEST_F(DesktopPages, DpiAndDebounceEditsReachTheMouseAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartWith(1));

    // Debounce: the fourth position is 5 (10 ms).
    ASSERT_TRUE(S().ClickControl("btnSettings"));
    const UiControl debounce = Shown("sysSlider132");
    ASSERT_TRUE(S().Click(SliderPoint(debounce, 18, 3, 10)));
    EXPECT_TRUE(WaitForRequests("0x40", 1)) << S().LogText();
    EXPECT_TRUE(WaitUntil([] { return S().DevsimValue("debounce") == "5"; }, 5000));
    EXPECT_EQ(S().Control("sysSlider132")->value.toInt(), 5);

    // Level 2: a drag of the X thumb shows in the box's top row only, the release sets both.
    ASSERT_TRUE(S().ClickControl("btnDpi"));
    ASSERT_TRUE(S().ClickControl("dpiBox2"));
    EXPECT_TRUE(WaitUntil([] { return S().Control("dpiBox2")->checked == true; }, 5000));
    const auto [x0, y0] = BoxValues(Shown("dpiBox2"));
    const UiControl thumb = Shown("dpiXThumb");
    const QPoint from = thumb.Centre();
    ASSERT_TRUE(S().Xdo({"mousemove", std::to_string(from.x()), std::to_string(from.y()),
                         "mousedown", "1", "mousemove", std::to_string(from.x() + 20),
                         std::to_string(from.y()), "sleep", "0.1", "mousemove",
                         std::to_string(from.x() + 45), std::to_string(from.y()), "sleep", "0.2"}));
    std::pair<int, int> live;
    EXPECT_TRUE(WaitUntil(
        [&] {
            live = BoxValues(*S().Control("dpiBox2"));
            return live.first > x0;
        },
        5000));
    EXPECT_EQ(live.second, y0);
    EXPECT_FALSE(S().Screenshot("w21-dpi-drag").empty());
    EXPECT_EQ(S().CountLog("nFlag=0x2,"), 0u);
    ASSERT_TRUE(S().Xdo({"mouseup", "1"}));
    EXPECT_TRUE(WaitForRequests("0x2", 1)) << S().LogText();
    const auto [x1, y1] = BoxValues(*S().Control("dpiBox2"));
    EXPECT_GT(x1, x0);
    EXPECT_EQ(y1, x1);
    EXPECT_EQ(S().Control("dpiYSlider")->value.toInt(), x1);
    EXPECT_TRUE(WaitUntil([&] { return General(7) == Code(x1); }, 5000)) << S().DevsimDump();

    // Separate X and Y: only Y moves; the block carries X, Y pairs.
    ASSERT_TRUE(S().ClickControl("dpiSeparateXY"));
    EXPECT_TRUE(WaitForRequests("0x2", 2));
    const UiControl yThumb = Shown("dpiYThumb");
    ASSERT_TRUE(S().Drag(yThumb.Centre(), yThumb.Centre() + QPoint(-30, 0), 6));
    EXPECT_TRUE(WaitForRequests("0x2", 3));
    const auto [x2, y2] = BoxValues(*S().Control("dpiBox2"));
    EXPECT_EQ(x2, x1);
    EXPECT_LT(y2, x2);
    EXPECT_TRUE(WaitUntil([] { return (General(2) & 0x80) != 0; }, 5000));
    EXPECT_EQ(General(5 + 4), Code(x2));
    EXPECT_EQ(General(5 + 5), Code(y2));

    // Three levels from the level list.
    ASSERT_TRUE(S().ClickControl("dpiLevelCount"));
    std::optional<UiControl> menu;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto map = S().Map();
            if (!map) return false;
            for (const auto& v : (*map)["controls"].toArray()) {
                const UiControl c = DesktopSession::ToControl(v.toObject());
                if (c.className == "SkinMenu" && c.visible) menu = c;
            }
            return menu.has_value();
        },
        5000));
    ASSERT_TRUE(S().Click(menu->rect.topLeft() + QPoint(menu->rect.width() / 2, 2 * 20 + 10)));
    EXPECT_TRUE(WaitForRequests("0x2", 4));
    EXPECT_TRUE(WaitUntil([] { return General(4) == 0xF8; }, 5000)) << S().DevsimDump();
    EXPECT_EQ(General(3) & 0x0F, 3);
    EXPECT_FALSE(Shown("dpiBox0").name.isEmpty());
    EXPECT_FALSE(S().Control("dpiBox3")->visible);
    EXPECT_EQ(S().Control("dpiBox0")->checked, true);

    // Level 1 takes the green preset of the colour panel.
    ASSERT_TRUE(S().ClickControl("dpiBox1"));
    ASSERT_TRUE(S().ClickControl("clrPanelPreset3"));
    EXPECT_TRUE(WaitForRequests("0x2", 5));
    EXPECT_TRUE(
        WaitUntil([] { return General(24) == 0 && General(25) == 0xFF && General(26) == 0; }, 5000))
        << S().DevsimDump();

    // Level 0's strip, double-clicked: red from the colour dialog's palette.
    const UiControl strip = Shown("dpiStrip0");
    ASSERT_TRUE(S().Xdo({"mousemove", std::to_string(strip.Centre().x()),
                         std::to_string(strip.Centre().y()), "click", "--repeat", "2", "--delay",
                         "60", "1"}));
    const UiControl red = Shown("clrDlgPalette17");
    EXPECT_EQ(red.page, "dialog");
    EXPECT_FALSE(S().Screenshot("w21-dpi-colour-dialog").empty());
    ASSERT_TRUE(S().Click(red.Centre()));
    ASSERT_TRUE(S().ClickControl("clrDlgOk"));
    EXPECT_TRUE(WaitForRequests("0x2", 6)) << S().LogText();
    EXPECT_TRUE(
        WaitUntil([] { return General(21) == 0xFF && General(22) == 0 && General(23) == 0; }, 5000))
        << S().DevsimDump();
    EXPECT_FALSE(S().Screenshot("w21-dpi-after").empty());

    ASSERT_TRUE(S().Quit()) << "exit status " << S().ExitStatus() << "\n" << S().Diagnostics();
    const auto profile = S().ProfileShow();
    ASSERT_TRUE(profile);
    const QJsonObject dpi = ModeOne(*profile)["dpi"].toObject();
    EXPECT_EQ(dpi["count"].toInt(), 3);
    EXPECT_EQ(dpi["separateXY"].toInt(), 1);
    const QJsonArray levels = dpi["levels"].toArray();
    EXPECT_EQ(levels[2]["x"].toInt(), x2);
    EXPECT_EQ(levels[2]["y"].toInt(), y2);
    EXPECT_EQ(levels[1]["colour"].toString(), "#00FF00");
    EXPECT_EQ(levels[0]["colour"].toString(), "#FF0000");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(levels[i]["disabled"].toInt(), i >= 3 ? 1 : 0) << i;
}

}  // namespace
