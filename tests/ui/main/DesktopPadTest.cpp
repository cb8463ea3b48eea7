// The pad page of the real program on a virtual X display with a window manager, driven with
// real clicks against a simulated mouse and a simulated pad: effects, speed and colours reach the
// pad's block at once, the frame animates, and quick releases of a colour slider leave the last
// colour on the pad.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <fstream>
#include <sstream>

#include "DesktopSuite.h"

namespace {

using test::DesktopSession;
using test::UiControl;
using test::WaitUntil;

// The pad the combo example configures, simulated beside the product's mouse.
DesktopSession::Options WithPad() {
    DesktopSession::Options options;
    options.companions.push_back(
        {"pad1", {"--kind", "pad", "--set", "vid=258a", "--set", "pid=1044"}});
    return options;
}

// The [PAD] keys of the combo example ("key=value" lines; comments left out).
std::vector<std::pair<std::string, std::string>> ComboPadKeys(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::pair<std::string, std::string>> keys;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind('[', 0) == 0) {
            inside = line == "[PAD]";
            continue;
        }
        const size_t eq = line.find('=');
        if (inside && eq != std::string::npos && line[0] != ';')
            keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return keys;
}

class DesktopPad : public test::DesktopSuite {
protected:
    static void SetUpTestSuite() { OpenSession(WithPad()); }

    static bool Hidden(const char* name) {
        const auto c = S().Control(name);
        return !c || !c->visible;
    }
    // Byte i of the pad's 26-byte block as the simulator holds it (-1: not there).
    static int PadByte(size_t i) {
        std::istringstream in(S().DevsimValue("lighting", "pad1"));
        std::vector<int> bytes(2, -1);  // the dump leaves out the access code
        for (std::string b; in >> b;) bytes.push_back(std::stoi(b, nullptr, 16));
        return i < bytes.size() ? bytes[i] : -1;
    }
    static std::string PadColour(int k) {
        char text[8];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", PadByte(5 + 3 * size_t(k)),
                      PadByte(6 + 3 * size_t(k)), PadByte(7 + 3 * size_t(k)));
        return text;
    }
    static int PadWrites() {
        const std::string w = S().DevsimValue("writes", "pad1");
        return w.empty() ? -1 : std::stoi(w);
    }
    static bool WaitForPadWrites(int count) {
        return WaitUntil([&] { return PadWrites() >= count; }, 8000);
    }
    static bool ChooseEffect(int effect) {
        const int writes = PadWrites();
        return S().ClickControl("padEffect") && ClickMenuRow(effect) &&
               WaitForPadWrites(writes + 1);
    }
    // Clicks position `index` of a slider with `positions` positions (thumb 14 px wide).
    static QPoint SliderPoint(const UiControl& slider, int index, int positions) {
        const double step = double(slider.rect.width() - 14) / (positions - 1);
        return {slider.rect.x() + int(7 + index * step),
                slider.rect.y() + slider.rect.height() / 2};
    }
    // Pixels of a rectangle that differ between two screenshots.
    static int ChangedPixels(const std::string& a, const std::string& b, const QRect& area) {
        const QImage first(QString::fromStdString(a)), second(QString::fromStdString(b));
        if (first.isNull() || second.isNull()) return -1;
        int changed = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                changed += first.pixel(x, y) != second.pixel(x, y);
        return changed;
    }
};

TEST_F(DesktopPad, EffectsSpeedAndColoursReachThePad) {
    ASSERT_TRUE(S().SetCfg("OPT", "ApplyNow", "1"));
    ASSERT_TRUE(S().SetCfg("OPT", "PadFw", "40"));
    for (const auto& [key, value] : ComboPadKeys(S().DataDir() + "examples/cfg-combo.ini"))
        ASSERT_TRUE(S().SetCfg("PAD", key, value));
    ASSERT_TRUE(S().Start()) << S().Diagnostics();
    ASSERT_TRUE(S().WaitForTrace("status connected")) << S().Diagnostics();
    ASSERT_TRUE(WaitUntil([] { return PadWrites() >= 0; }, 5000)) << S().DevsimDump("pad1");

    ASSERT_TRUE(S().ClickControl("btnPad"));
    Shown("padEffect");

    // The spectrum effect at speed 3: the frame's colours move along.
    ASSERT_TRUE(ChooseEffect(2)) << S().LogText();
    const UiControl speed = Shown("padSpeed");
    int writes = PadWrites();
    ASSERT_TRUE(S().Click(SliderPoint(speed, 0, 3)));  // a new effect starts at speed 3
    ASSERT_TRUE(WaitForPadWrites(writes + 1));
    EXPECT_TRUE(WaitUntil([] { return (PadByte(3) & 0x0F) == 1; }, 5000));
    ASSERT_TRUE(S().Click(SliderPoint(speed, 2, 3)));
    ASSERT_TRUE(WaitForPadWrites(writes + 2));
    EXPECT_TRUE(WaitUntil([] { return PadByte(2) == 3 && (PadByte(3) & 0x0F) == 3; }, 5000))
        << S().DevsimDump("pad1");
    const QRect frame = Shown("padPicture").rect;
    const std::string a = S().Screenshot("w25-pad-a");
    Pause(40);
    const std::string b = S().Screenshot("w25-pad-b");
    EXPECT_GT(ChangedPixels(a, b, frame), 0);

    // Colour steps: seven swatches in their start colours, no brightness, no direction.
    ASSERT_TRUE(ChooseEffect(3)) << S().LogText();
    EXPECT_TRUE(Shown("padSwatch6").visible);
    EXPECT_TRUE(Shown("padSpeed").visible);
    EXPECT_TRUE(Hidden("padBrightness"));
    EXPECT_TRUE(Hidden("padDirectionLeft"));
    EXPECT_TRUE(Hidden("padDirectionRight"));
    EXPECT_TRUE(WaitUntil([] { return PadByte(2) == 4 && PadByte(4) == 7; }, 5000))
        << S().DevsimDump("pad1");
    const char* start[] = {"#FF0000", "#0000FF", "#00FF00", "#8000FF",
                           "#FAC603", "#FA036A", "#FFFFFF"};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(PadColour(k), start[k]) << k;

    // Swatch 4 takes the white preset.
    ASSERT_TRUE(S().ClickControl("padSwatch4"));
    EXPECT_TRUE(WaitUntil([] { return S().Control("padSwatch4")->checked == true; }, 5000));
    writes = PadWrites();
    ASSERT_TRUE(S().ClickControl("clrPanelPreset7"));
    ASSERT_TRUE(WaitForPadWrites(writes + 1));
    EXPECT_EQ(S().Control("padSwatch4")->value.toString(), "#FFFFFF");
    EXPECT_TRUE(WaitUntil([] { return PadColour(4) == "#FFFFFF"; }, 5000))
        << S().DevsimDump("pad1");

    // Three releases of the red slider in quick succession: the pad ends with the last colour.
    const UiControl red = Shown("clrPanelR");
    const int y = red.rect.center().y();
    std::vector<std::string> clicks;
    for (int x : {red.rect.left() + 10, red.rect.center().x(), red.rect.left() + 30})
        for (const std::string& word : {std::string("mousemove"), std::to_string(x),
                                        std::to_string(y), std::string("click"), std::string("1")})
            clicks.push_back(word);
    ASSERT_TRUE(S().Xdo(clicks));
    std::string shown;
    EXPECT_TRUE(WaitUntil(
        [&] {
            shown = S().Control("padSwatch4")->value.toString().toStdString();
            return shown != "#FFFFFF" && PadColour(4) == shown;
        },
        8000))
        << shown << " " << S().DevsimDump("pad1");
    Pause(500);  // nothing older arrives after the last colour
    EXPECT_EQ(PadColour(4), S().Control("padSwatch4")->value.toString().toStdString());

    ASSERT_TRUE(S().Quit()) << S().Diagnostics();
    const auto profile = S().ProfileShow();
    ASSERT_TRUE(profile);
    const QJsonObject pad = (*profile)["pad"].toObject();
    EXPECT_EQ(pad["effect"].toInt(), 3);
    const QJsonObject steps = pad["entries"][3].toObject();
    EXPECT_EQ(steps["mask"].toInt(), 0x7F);
    EXPECT_EQ(steps["colours"][4].toString().toStdString(), shown);
    EXPECT_EQ(pad["entries"][2]["speed"].toInt(), 3);
}

}  // namespace
