// The button list of the real program on a virtual X display, driven with real clicks and keys
// (xdotool): functions are chosen from the function menu and completed in their dialogs, the
// key sets of the game mode are switched, and the results are checked where they land: the UI
// map, the blocks the simulated mouse received, the log and the stored profile.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <sstream>

#include "DesktopSuite.h"
#include "config/SensorCfg.h"
#include "device/mouse/MouseKeyEncoding.h"
#include "text/Catalogue.h"

namespace {

using test::DesktopSession;
using test::UiControl;
using test::WaitUntil;

constexpr int kRowHeight = 20;  // menu rows
constexpr uint32_t kSensor = 0x3389;

class DesktopButtons : public test::DesktopSuite {
protected:
    static void SetUpTestSuite() {
        OpenSession();
        BuildSensorResolutions();
    }

    // The product's mouse with key sets, snipe entries and the key snipe; ApplyNow on.
    static void StartStandard() {
        for (const auto& [section, key, value] :
             std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"OPT", "MsFw", "18"},
                 {"OPT", "ApplyNow", "1"},
                 {"OPT", "ComboRec", "1"},
                 {"MS", "KeySwVk", "70,71,0"},  // F1, F2 (hexadecimal)
                 {"KB", "VID", "9610"},         // the companion keyboard they belong to
                 {"KB", "PID", "22"},
                 {"MS", "SnipMenu", "1,3,0,2,4"},
                 {"MS", "ShowKeySnip", "1"}})
            ASSERT_TRUE(S().SetCfg(section, key, value));
        ASSERT_TRUE(S().Start()) << S().Diagnostics();
        ASSERT_TRUE(S().WaitForTrace("status connected")) << S().Diagnostics();
    }

    static std::vector<UiControl> ShownMenus() {
        std::vector<UiControl> menus;
        if (const auto map = S().Map())
            for (const auto& v : (*map)["controls"].toArray()) {
                const UiControl c = DesktopSession::ToControl(v.toObject());
                if (c.visible && c.className == "SkinMenu") menus.push_back(c);
            }
        return menus;
    }
    // Clicks the row with the text in the menu opened `depth` levels down (0: the top level);
    // a row with a submenu is only pointed at, which opens it.
    static bool PointMenuRow(const QString& text, int depth, bool click) {
        std::vector<UiControl> menus;
        WaitUntil([&] { return int((menus = ShownMenus()).size()) > depth; }, 5000);
        if (int(menus.size()) <= depth) return false;
        // Submenus open right of their parent.
        std::sort(menus.begin(), menus.end(),
                  [](const UiControl& a, const UiControl& b) { return a.rect.x() < b.rect.x(); });
        const UiControl& menu = menus[size_t(depth)];
        const int row = int(menu.caption.split('\n').indexOf(text));
        if (row < 0) return false;
        const QPoint at =
            menu.rect.topLeft() + QPoint(menu.rect.width() / 2, row * kRowHeight + kRowHeight / 2);
        if (!click) return S().Xdo({"mousemove", std::to_string(at.x()), std::to_string(at.y())});
        return S().Click(at);
    }
    static bool Choose(int row, const QString& text, const QString& submenu = {}) {
        if (!S().ClickControl(QString("keyRow%1").arg(row))) return false;
        if (submenu.isEmpty()) return PointMenuRow(text, 0, true);
        return PointMenuRow(submenu, 0, false) && PointMenuRow(text, 1, true);
    }
    static bool WaitCaption(int row, const QString& caption) {
        return WaitUntil(
            [&] {
                const auto c = S().Control(QString("keyRow%1").arg(row));
                return c && c->caption == caption;
            },
            5000);
    }
    static bool ClickButtonCaptioned(const QString& caption) {
        std::optional<UiControl> found;
        WaitUntil(
            [&] {
                const auto map = S().Map();
                if (!map) return false;
                for (const auto& v : (*map)["controls"].toArray()) {
                    const UiControl c = DesktopSession::ToControl(v.toObject());
                    if (c.visible && c.className == "CPngBtn" && c.page == "dialog" &&
                        c.caption == caption) {
                        found = c;
                        return true;
                    }
                }
                return false;
            },
            5000);
        return found && S().Click(found->Centre());
    }
    // Types into a box of a dialog (its previous text selected and replaced).
    static bool TypeInto(const QString& box, const std::string& text) {
        return S().ClickControl(box) && S().Key("ctrl+a") && S().Type(text);
    }
    static bool WaitValue(const QString& name, const QString& value) {
        return WaitUntil(
            [&] {
                const auto c = S().Control(name);
                return c && c->value.toString() == value;
            },
            5000);
    }

    // A report the simulated mouse received ("12/00/50"), as bytes.
    static std::vector<int> Report(const std::string& key) {
        std::vector<int> bytes;
        std::istringstream in(S().DevsimValue("data " + key));
        for (std::string b; in >> b;) bytes.push_back(std::stoi(b, nullptr, 16));
        return bytes;
    }
    // The entry of matrix position p (1 to 20) in a mode's matrix report (mode 1 to 3).
    static uint32_t MatrixEntry(const std::vector<int>& report, int p) {
        const size_t at = size_t(8 + 4 * (p - 1));
        if (report.size() < at + 4) return 0;
        return uint32_t(report[at]) | uint32_t(report[at + 1]) << 8 |
               uint32_t(report[at + 2]) << 16 | uint32_t(report[at + 3]) << 24;
    }
    static uint32_t CodeOf(uint32_t funId) {
        KeyInfo key;
        key.FunID = funId;
        KeyEncodeContext ctx;
        ctx.sensorId = kSensor;
        return keyinfo_to_hardware_code(key, ctx).value_or(0xFFFFFFFF);
    }
    static size_t FlagRequests() { return S().CountLog("nFlag=0x1,") + S().CountLog("nFlag=0x3,"); }
    static bool WaitFlags(size_t count) {
        return WaitUntil([&] { return FlagRequests() >= count; }, 10000);
    }
};

QJsonObject KeyOf(const QJsonDocument& profile, int mode, int set, int button) {
    return profile["mouse"]["modes"][mode]["keySets"]["sets"][set][button].toObject();
}
uint32_t Hex(const QJsonValue& v) {
    return uint32_t(v.toString().toUInt(nullptr, 16));
}

// Clicks, a key combination, a snipe resolution and the key snipe in mode 0; the key sets, a
// game aid and a fire key in the game mode.
TEST_F(DesktopButtons, FunctionsAreChosenCompletedAndSent) {
    ASSERT_NO_FATAL_FAILURE(StartStandard());
    ASSERT_TRUE(S().ClickControl("btnSettings"));
    const UiControl first = Shown("keyRow1");
    EXPECT_EQ(first.page, "buttons");
    EXPECT_EQ(first.caption, T("tc_click"));
    EXPECT_FALSE(Shown("keyRow7").caption.isEmpty());
    EXPECT_FALSE(S().Control("keyRow8")->visible);
    EXPECT_FALSE(S().Screenshot("w23-buttons").empty());

    // The only left click stays.
    ASSERT_TRUE(Choose(1, T("tc_three")));
    ASSERT_TRUE(ClickButtonCaptioned(T("tc_ok"))) << "no message about the left click";
    EXPECT_EQ(S().Control("keyRow1")->caption, T("tc_click"));
    EXPECT_EQ(FlagRequests(), 0u);

    // Left click to button 2, then right click to button 1: each goes to the mouse at once.
    ASSERT_TRUE(Choose(2, T("tc_click")));
    ASSERT_TRUE(WaitCaption(2, T("tc_click")));
    ASSERT_TRUE(WaitFlags(1)) << S().LogText();
    const std::vector<int> between = Report("12/00/50");
    ASSERT_TRUE(Choose(1, T("tc_menu")));
    ASSERT_TRUE(WaitCaption(1, T("tc_menu")));
    ASSERT_TRUE(WaitFlags(2)) << S().LogText();
    std::vector<int> matrix;
    ASSERT_TRUE(WaitUntil(
        [&] { return MatrixEntry(matrix = Report("12/00/50"), 1) == CodeOf(0x01000013); }, 8000))
        << S().DevsimDump();
    EXPECT_EQ(MatrixEntry(matrix, 2), CodeOf(0x01000011));
    for (int p = 3; p <= 7; ++p) EXPECT_EQ(MatrixEntry(matrix, p), MatrixEntry(between, p)) << p;

    // Ctrl + A from the capture dialog.
    ASSERT_TRUE(Choose(3, T("tc_combokey")));
    ASSERT_TRUE(S().ClickControl("msgModifier0"));
    ASSERT_TRUE(S().Key("a"));
    ASSERT_TRUE(ClickButtonCaptioned(T("tc_ok")));
    EXPECT_TRUE(WaitCaption(3, "Ctrl + A"));

    // The second snipe entry: position 2 of the resolution list.
    const QString dpi = QString::number(ResolutionAt(kSensor, 2));
    ASSERT_TRUE(Choose(4, dpi, T("tc_snipe")));
    EXPECT_TRUE(WaitCaption(4, T("tc_snipe") + " - " + dpi));

    // The key snipe with a green colour; a second one is refused.
    ASSERT_TRUE(Choose(5, T("tc_keysnipe")));
    ASSERT_TRUE(Shown("clrDlgPalette20").visible);
    ASSERT_TRUE(S().ClickControl("clrDlgPalette20"));
    ASSERT_TRUE(S().ClickControl("clrDlgOk"));
    EXPECT_TRUE(WaitCaption(5, T("tc_keysnipe")));
    std::vector<int> gun;
    EXPECT_TRUE(WaitUntil([&] { return (gun = Report("32/00/25")).size() > 8 + 36; }, 8000));
    if (gun.size() > 8 + 36)
        EXPECT_EQ(std::vector<int>(gun.begin() + 8 + 33, gun.begin() + 8 + 36),
                  (std::vector<int>{0x00, 0xFF, 0x00}));
    ASSERT_TRUE(Choose(6, T("tc_keysnipe")));
    ASSERT_TRUE(ClickButtonCaptioned(T("tc_ok"))) << "no message about the second key snipe";
    EXPECT_NE(S().Control("keyRow6")->caption, T("tc_keysnipe"));

    // The game mode: radios "F1" and "F2", the game aid entries in the menu.
    EXPECT_FALSE(S().Control("keySet0")->visible);
    ASSERT_TRUE(S().ClickControl("btnMode1"));
    const UiControl radio0 = Shown("keySet0");
    const UiControl radio1 = Shown("keySet1");
    EXPECT_EQ(radio0.checked, true);
    EXPECT_FALSE(S().Control("keySet2")->visible);
    ASSERT_TRUE(S().ClickControl("keyRow2"));
    ASSERT_TRUE(PointMenuRow(T("tc_chiji3"), 0, false)) << "no game aid entries in mode 1";
    ASSERT_TRUE(S().Key("Escape"));
    WaitUntil([] { return ShownMenus().empty(); }, 3000);

    const size_t before = FlagRequests();
    ASSERT_TRUE(S().Click(radio1.Centre()));
    EXPECT_TRUE(WaitUntil([] { return S().Control("keySet1")->checked == true; }, 5000));
    EXPECT_TRUE(WaitUntil([] { return S().CountLog("SwitchKeyMode to 0x1") >= 1; }, 5000));
    EXPECT_TRUE(WaitFlags(before + 1)) << S().LogText();

    ASSERT_TRUE(Choose(2, T("tc_forward")));
    EXPECT_TRUE(WaitCaption(2, T("tc_forward")));

    // A game aid: AKM with the red dot, gun value 40, the option on.
    ASSERT_TRUE(Choose(3, T("tc_chiji1")));
    ASSERT_TRUE(Shown("gameAidWeapon1").visible);
    ASSERT_TRUE(S().ClickControl("gameAidWeapon1"));
    ASSERT_TRUE(S().ClickControl("gameAidScope2"));
    EXPECT_TRUE(WaitValue("gameAidGunValue", "10"));
    ASSERT_TRUE(TypeInto("gameAidGunValue", "40"));
    EXPECT_TRUE(WaitValue("gameAidGunValue", "40"));
    ASSERT_TRUE(S().ClickControl("gameAidOption1"));
    EXPECT_FALSE(S().Screenshot("w23-chiji").empty());
    ASSERT_TRUE(S().ClickControl("gameAidOk"));
    EXPECT_TRUE(WaitCaption(3, T("tc_chiji14") + " AKM + " + T("tc_chiji6")));
    EXPECT_TRUE(
        WaitUntil([&] { return (gun = Report("32/00/25")).size() > 44 && gun[44] == 1; }, 8000))
        << S().DevsimDump();

    // The boxes' limits and UMP9 without the 4X scope; the dialog is left without a change.
    ASSERT_TRUE(Choose(4, T("tc_chiji1")));
    ASSERT_TRUE(Shown("gameAidGunValue").visible);
    ASSERT_TRUE(TypeInto("gameAidGunValue", "300"));
    EXPECT_TRUE(WaitValue("gameAidGunValue", "127"));
    ASSERT_TRUE(TypeInto("gameAidGunValue", "0"));
    EXPECT_TRUE(WaitValue("gameAidGunValue", "1"));
    ASSERT_TRUE(S().ClickControl("gameAidScope1"));
    ASSERT_TRUE(S().ClickControl("gameAidWeapon3"));
    EXPECT_TRUE(WaitUntil([] { return !S().Control("gameAidScope1")->visible; }, 5000));
    EXPECT_EQ(S().Control("gameAidScope1")->checked, false);
    EXPECT_EQ(S().Control("gameAidScope0")->checked, true);
    const QString before4 = S().Control("keyRow4")->caption;
    ASSERT_TRUE(S().ClickControl("gameAidExit"));
    EXPECT_TRUE(WaitUntil([] { return !S().Control("gameAidExit").has_value(); }, 5000));
    EXPECT_EQ(S().Control("keyRow4")->caption, before4);

    // A fire key: right click repeated, interval 3 (taken as 5), 10 times.
    ASSERT_TRUE(Choose(4, T("tc_fire")));
    ASSERT_TRUE(Shown("fireKeyMenu").visible);
    ASSERT_TRUE(S().ClickControl("fireKeyMenu"));
    ASSERT_TRUE(PointMenuRow(T("tc_menu"), 0, true));
    EXPECT_TRUE(
        WaitUntil([] { return S().Control("fireKeyMenu")->caption == T("tc_menu"); }, 5000));
    ASSERT_TRUE(TypeInto("fireKeyFirst", "3"));
    ASSERT_TRUE(TypeInto("fireKeySecond", "10"));
    EXPECT_FALSE(S().Screenshot("w23-firekey").empty());
    ASSERT_TRUE(S().ClickControl("fireKeyOk"));
    EXPECT_TRUE(WaitCaption(4, T("tc_fire") + " - " + T("tc_menu")));

    ASSERT_TRUE(S().Quit()) << "exit status " << S().ExitStatus() << "\n" << S().Diagnostics();
    const auto profile = S().ProfileShow();
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(Hex(KeyOf(*profile, 0, 0, 0)["function"]), 0x01000013u);
    EXPECT_EQ(Hex(KeyOf(*profile, 0, 0, 1)["function"]), 0x01000011u);
    const QJsonObject combo = KeyOf(*profile, 0, 0, 2);
    EXPECT_EQ(Hex(combo["function"]), 0x020000A1u);
    EXPECT_EQ(combo["modifiers"].toInt(), 1);
    EXPECT_EQ(combo["key1"].toInt(), 0x41);
    EXPECT_EQ(Hex(KeyOf(*profile, 0, 0, 3)["function"]), 0x080000A6u);
    EXPECT_EQ(KeyOf(*profile, 0, 0, 3)["param"].toInteger(), 3);
    EXPECT_EQ(Hex(KeyOf(*profile, 0, 0, 4)["function"]), 0x080000AFu);
    EXPECT_EQ(KeyOf(*profile, 0, 0, 4)["param"].toInteger(), 0x0000FF00);

    const QJsonValue game = (*profile)["mouse"]["modes"][1];
    EXPECT_EQ(game["keySets"]["current"].toInt(), 1);
    EXPECT_EQ(game["gameValue"].toInt(), 1);
    EXPECT_EQ(Hex(KeyOf(*profile, 1, 1, 1)["function"]), 0x01000014u);
    EXPECT_EQ(Hex(KeyOf(*profile, 1, 0, 1)["function"]), 0x01000013u);  // key set 0 untouched
    const QJsonObject aid = KeyOf(*profile, 1, 1, 2);
    EXPECT_EQ(Hex(aid["function"]), 0x080000C0u);
    EXPECT_EQ(aid["param"].toInteger(), 0x19280021);
    EXPECT_EQ(aid["colour"].toString(), "#0000FF");
    const QJsonObject fire = KeyOf(*profile, 1, 1, 3);
    EXPECT_EQ(Hex(fire["function"]), 0x080000A4u);
    EXPECT_EQ(fire["param"].toInteger(), 0xF1050A);
}

}  // namespace
