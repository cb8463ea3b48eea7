// The lighting page of the real program on a virtual X display with a window manager, driven
// with real clicks against the device simulator: effects, brightness, colour count and colours
// reach the general block at once, and the mouse picture animates the chosen effect (and stands
// still while a modal dialog is open).
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <sstream>

#include "DesktopSuite.h"

namespace {

using test::DesktopSession;
using test::UiControl;
using test::WaitUntil;

class DesktopLighting : public test::DesktopSuite {
protected:
    static int General(size_t i) {
        std::istringstream in(S().DevsimValue("general1"));
        std::vector<int> bytes;
        for (std::string b; in >> b;) bytes.push_back(std::stoi(b, nullptr, 16));
        return i < bytes.size() ? bytes[i] : -1;
    }
    static size_t Requests() { return S().CountLog("nFlag=0x2,"); }
    static bool WaitForRequests(size_t count) {
        WaitUntil([&] { return Requests() >= count; }, 8000);
        return Requests() == count;
    }
    // Pixels of the mouse picture that differ between two screenshots.
    static int ChangedPixels(const std::string& a, const std::string& b, const QRect& picture,
                             const QRect& covered = QRect()) {
        const QImage first(QString::fromStdString(a)), second(QString::fromStdString(b));
        if (first.isNull() || second.isNull()) return -1;
        int changed = 0;
        for (int y = picture.top(); y <= picture.bottom(); y += 2)
            for (int x = picture.left(); x <= picture.right(); x += 2)
                changed += !covered.contains(x, y) && first.pixel(x, y) != second.pixel(x, y);
        return changed;
    }
};

TEST_F(DesktopLighting, EffectsColoursAndThePreview) {
    ASSERT_TRUE(S().SetCfg("OPT", "ApplyNow", "1"));
    ASSERT_TRUE(S().Start()) << S().Diagnostics();
    ASSERT_TRUE(S().WaitForTrace("status connected")) << S().Diagnostics();
    ASSERT_TRUE(S().ClickControl("btnLighting"));
    Shown("ledEffect");
    size_t requests = Requests();

    // Band wave: the lit parts of the picture move, the rest stays.
    ASSERT_TRUE(S().ClickControl("ledEffect"));
    ASSERT_TRUE(ClickMenuRow(0));
    ASSERT_TRUE(WaitForRequests(++requests)) << S().LogText();
    EXPECT_TRUE(Shown("ledSpeed").visible);
    EXPECT_TRUE(Shown("ledDirectionUp").visible);
    EXPECT_FALSE(S().Control("ledSwatch0")->visible);
    const QRect picture = Shown("mousePicture").rect;
    const std::string a = S().Screenshot("w24-led-a");
    Pause(120);
    const std::string b = S().Screenshot("w24-led-b");
    EXPECT_GT(ChangedPixels(a, b, picture), 0);

    // Static colour with its brightness.
    ASSERT_TRUE(S().ClickControl("ledEffect"));
    ASSERT_TRUE(ClickMenuRow(1));
    ASSERT_TRUE(WaitForRequests(++requests)) << S().LogText();
    const UiControl swatch = Shown("ledSwatch0");
    EXPECT_TRUE(WaitUntil([] { return General(45) == 2; }, 5000)) << S().DevsimDump();
    const QString hex = swatch.value.toString();  // "#RRGGBB"
    EXPECT_EQ(General(49), hex.mid(1, 2).toInt(nullptr, 16));
    EXPECT_EQ(General(50), hex.mid(3, 2).toInt(nullptr, 16));
    EXPECT_EQ(General(51), hex.mid(5, 2).toInt(nullptr, 16));
    const UiControl brightness = Shown("ledBrightness");
    const double step = double(brightness.rect.width() - 14) / 3;
    ASSERT_TRUE(S().Click(brightness.rect.x() + int(7 + 2 * step),
                          brightness.rect.y() + brightness.rect.height() / 2));
    ASSERT_TRUE(WaitForRequests(++requests));
    EXPECT_EQ(S().Control("ledBrightness")->value.toInt(), 3);
    EXPECT_TRUE(WaitUntil([] { return General(48) >> 4 == 3; }, 5000)) << S().DevsimDump();

    // Breathing: seven colours; down to one, once more (nothing), then up to three.
    ASSERT_TRUE(S().ClickControl("ledEffect"));
    ASSERT_TRUE(ClickMenuRow(2));
    ASSERT_TRUE(WaitForRequests(++requests));
    EXPECT_TRUE(Shown("ledSwatch6").visible);
    for (int shown = 7; shown > 1; --shown) {
        ASSERT_TRUE(S().ClickControl("ledRemoveColour"));
        ASSERT_TRUE(WaitForRequests(++requests)) << shown;
    }
    EXPECT_FALSE(S().Control("ledSwatch1")->visible);
    ASSERT_TRUE(S().ClickControl("ledRemoveColour"));
    Pause(600);
    EXPECT_EQ(Requests(), requests);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(S().ClickControl("ledAddColour"));
        ASSERT_TRUE(WaitForRequests(++requests));
    }
    EXPECT_TRUE(Shown("ledSwatch2").visible);
    EXPECT_FALSE(S().Control("ledSwatch3")->visible);

    // Swatch 2 takes the green preset.
    ASSERT_TRUE(S().ClickControl("ledSwatch2"));
    EXPECT_TRUE(WaitUntil([] { return S().Control("ledSwatch2")->checked == true; }, 5000));
    ASSERT_TRUE(S().ClickControl("clrPanelPreset3"));
    ASSERT_TRUE(WaitForRequests(++requests));
    EXPECT_EQ(S().Control("ledSwatch2")->value.toString(), "#00FF00");

    // A modal colour dialog (a DPI strip's) holds the preview; closing it lets it move again.
    ASSERT_TRUE(S().ClickControl("btnDpi"));
    const UiControl strip = Shown("dpiStrip0");
    ASSERT_TRUE(S().Xdo({"mousemove", std::to_string(strip.Centre().x()),
                         std::to_string(strip.Centre().y()), "click", "--repeat", "2", "--delay",
                         "60", "1"}));
    Shown("clrDlgOk");
    // The dialog lies over part of the picture; the rest of the picture must stand still.
    const QRect dialog = Shown("clrDlg").rect;
    const std::string c = S().Screenshot("w24-led-dialog-a");
    Pause(400);
    const std::string d = S().Screenshot("w24-led-dialog-b");
    EXPECT_EQ(ChangedPixels(c, d, picture, dialog), 0);
    ASSERT_TRUE(S().ClickControl("clrDlgExit"));
    EXPECT_TRUE(WaitUntil([] { return !S().Control("clrDlgOk"); }, 5000));
    const std::string e = S().Screenshot("w24-led-after-dialog-a");
    Pause(400);
    const std::string f = S().Screenshot("w24-led-after-dialog-b");
    EXPECT_GT(ChangedPixels(e, f, picture), 0);

    ASSERT_TRUE(S().Quit()) << S().Diagnostics();
    const auto profile = S().ProfileShow();
    ASSERT_TRUE(profile);
    const QJsonObject lighting = (*profile)["mouse"]["modes"][0]["lighting"].toObject();
    EXPECT_EQ(lighting["effect"].toInt(), 2);
    const QJsonObject breathing = lighting["effects"][2].toObject();
    EXPECT_EQ(breathing["count"].toInt(), 3);
    EXPECT_EQ(breathing["mask"].toInt(), 0x7);
    EXPECT_EQ(breathing["colours"][2].toString(), "#00FF00");
    EXPECT_EQ(lighting["effects"][1]["brightness"].toInt(), 3);
}

}  // namespace
