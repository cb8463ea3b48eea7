// The driver options of the real program on a virtual X display with a window manager and its
// notification area, reached from the tray menu and driven with real clicks and keys: a
// language takes effect at once in the window and the pages but stays only with OK; a skin
// waits for the next start (the mouse pages then show its background too); a sound path that
// does not exist is refused with the dialog left open.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <sstream>

#include "DesktopSession.h"
#include "text/Catalogue.h"

namespace {

using test::DesktopSession;
using test::UiControl;
using test::WaitUntil;

class DesktopOptions : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_session = std::make_unique<DesktopSession>();
        for (size_t i = 0; i < s_texts.size(); ++i)
            s_texts[i].Load(test::BinDir() + "/" + kCatalogues[i]);
    }
    static void TearDownTestSuite() { s_session.reset(); }
    void SetUp() override {
        ASSERT_TRUE(S().Ready()) << S().Error();
        // The tray menu offers the driver options; the window starts visible.
        ASSERT_TRUE(S().SetCfg("OPT", "TrayIcon", "3"));
        std::filesystem::remove(S().UserDir() + "lang.ini");
    }
    void TearDown() override {
        if (HasFailure() && S().Ready() && S().Running())
            S().Screenshot(
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-failure");
        if (S().Running()) S().Quit(DesktopSession::QuitBy::Terminate);
    }
    static DesktopSession& S() { return *s_session; }

    static constexpr const char* kCatalogues[] = {"Text/English/text.xml", "Text/German/text.xml"};
    static QString T(int language, const char* id) {
        return QString::fromStdString(s_texts[size_t(language)].Text(id));
    }

    static void StartProgram() {
        ASSERT_TRUE(S().Start()) << S().Diagnostics();
        ASSERT_TRUE(S().WaitForTrace("status connected")) << S().Diagnostics();
    }
    static UiControl Shown(const char* name) {
        std::optional<UiControl> c;
        WaitUntil([&] { return (c = S().Control(name)) && c->visible; }, 5000);
        EXPECT_TRUE(c && c->visible) << name;
        return c.value_or(UiControl{});
    }
    static bool WaitForCaption(const char* name, const QString& caption) {
        return WaitUntil(
            [&] {
                const auto c = S().Control(name);
                return c && c->caption == caption;
            },
            5000);
    }
    static std::optional<UiControl> ShownWhere(const std::function<bool(const UiControl&)>& test) {
        std::optional<UiControl> found;
        WaitUntil(
            [&] {
                const auto map = S().Map();
                if (!map) return false;
                for (const auto& v : (*map)["controls"].toArray()) {
                    const UiControl c = DesktopSession::ToControl(v.toObject());
                    if (c.visible && test(c)) found = c;
                }
                return found.has_value();
            },
            5000);
        return found;
    }
    // The program's icon in the notification area (the window manager's tool bar).
    static std::optional<QPoint> TrayIcon() {
        const auto found = S().RunTool(
            {DesktopSession::FindTool("xdotool"), "search", "--classname", "vorlyn"}, {}, 5000);
        std::istringstream ids(found.out);
        for (std::string id; ids >> id;) {
            const auto geometry = S().RunTool(
                {DesktopSession::FindTool("xdotool"), "getwindowgeometry", "--shell", id}, {},
                5000);
            std::map<std::string, int> v;
            std::istringstream lines(geometry.out);
            for (std::string l; std::getline(lines, l);)
                if (const size_t eq = l.find('='); eq != std::string::npos)
                    v[l.substr(0, eq)] = std::atoi(l.c_str() + eq + 1);
            // The icon is small and placed inside the tool bar.
            if (v["WIDTH"] >= 8 && v["WIDTH"] <= 48 && v["HEIGHT"] <= 48 && v["Y"] > 0)
                return QPoint(v["X"] + v["WIDTH"] / 2, v["Y"] + v["HEIGHT"] / 2);
        }
        return std::nullopt;
    }
    // The tray menu's second entry (after the window's own) opens the driver options.
    static void OpenOptions() {
        std::optional<QPoint> icon;
        ASSERT_TRUE(WaitUntil([&] { return (icon = TrayIcon()).has_value(); }, 10000))
            << "no icon in the notification area";
        ASSERT_TRUE(S().Click(*icon, 3));
        WaitUntil([] { return false; }, 500);
        ASSERT_TRUE(S().Key("Down"));
        ASSERT_TRUE(S().Key("Down"));
        ASSERT_TRUE(S().Key("Return"));
        ASSERT_TRUE(Shown("driverOptions").visible) << S().Diagnostics();
    }
    // Chooses the entry in a row of the open skinned menu.
    static bool ChooseRow(int row) {
        const auto menu = ShownWhere([](const UiControl& c) { return c.className == "SkinMenu"; });
        return menu &&
               S().Click(menu->rect.topLeft() + QPoint(menu->rect.width() / 2, row * 20 + 10));
    }
    static void Choose(const char* list, int row) {
        ASSERT_TRUE(S().ClickControl(list));
        ASSERT_TRUE(ChooseRow(row));
    }
    // Replaces the text of the sound path box.
    static void TypePath(const std::string& path) {
        ASSERT_TRUE(S().ClickControl("driverOptionsSoundPath"));
        ASSERT_TRUE(S().Key("ctrl+a"));
        ASSERT_TRUE(S().Key("BackSpace"));
        if (!path.empty()) ASSERT_TRUE(S().Type(path));
        ASSERT_TRUE(WaitUntil(
            [&] {
                const auto box = S().Control("driverOptionsSoundPath");
                return box && box->value.toString().toStdString() == path;
            },
            5000));
    }

    // How many sampled pixels of a screen area show each of two pictures, where the two differ:
    // `at` is the screen position of the pictures' pixel `from`.
    struct Votes {
        int first = 0, second = 0;
    };
    static Votes Compare(const std::string& screenshot, const QRect& area, QPoint at, QPoint from,
                         const QImage& first, const QImage& second,
                         const std::vector<QRect>& covered = {}) {
        const QImage screen(QString::fromStdString(screenshot));
        Votes votes;
        auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 &&
                   std::abs(qBlue(a) - qBlue(b)) <= 3;
        };
        for (int y = area.top(); y <= area.bottom(); y += 3)
            for (int x = area.left(); x <= area.right(); x += 3) {
                const QPoint p = QPoint(x, y) - at + from;
                if (std::any_of(covered.begin(), covered.end(),
                                [&](const QRect& r) { return r.contains(x, y); }))
                    continue;
                if (!first.valid(p) || !second.valid(p) || !screen.valid(x, y)) continue;
                const QRgb a = first.pixel(p), b = second.pixel(p);
                if (qAlpha(a) != 255 || qAlpha(b) != 255 || near(a, b)) continue;
                votes.first += near(screen.pixel(x, y), a);
                votes.second += near(screen.pixel(x, y), b);
            }
        return votes;
    }
    // Pixels of a screen area in each skin's accent: the first skin's cyan, the second's orange.
    static Votes Accents(const std::string& screenshot, const QRect& area) {
        const QImage screen(QString::fromStdString(screenshot));
        Votes votes;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                if (!screen.valid(x, y)) continue;
                const QRgb c = screen.pixel(x, y);
                votes.first += qBlue(c) > qRed(c) + 60 && qGreen(c) > qRed(c) + 30;
                votes.second += qRed(c) > qBlue(c) + 60 && qRed(c) > qGreen(c) + 30;
            }
        return votes;
    }
    static QImage Picture(const char* skin, const char* name) {
        return QImage(QString::fromStdString(test::BinDir() + "/" + skin + "/" + name))
            .convertToFormat(QImage::Format_ARGB32);
    }
    // The mouse page's background in the screenshot: which skin's window picture it shows
    // where no control covers it (controls are smaller than the page, its panels and the button
    // list).
    static Votes MousePageBackground(const std::string& screenshot) {
        const UiControl window = Shown("mainWindow");
        const UiControl page = Shown("mouseContainer");
        std::vector<QRect> controls;
        if (const auto map = S().Map())
            for (const auto& v : (*map)["controls"].toArray()) {
                const UiControl c = DesktopSession::ToControl(v.toObject());
                if (c.visible && c.rect.width() * c.rect.height() < 60000)
                    controls.push_back(c.rect);
            }
        return Compare(screenshot, page.rect, window.rect.topLeft(), QPoint(0, 0),
                       Picture("skins", "main_nr.png"), Picture("skins_ember", "main_nr.png"),
                       controls);
    }

    static std::unique_ptr<DesktopSession> s_session;
    static std::array<TextCatalogue, 2> s_texts;
};

std::unique_ptr<DesktopSession> DesktopOptions::s_session;
std::array<TextCatalogue, 2> DesktopOptions::s_texts;

TEST_F(DesktopOptions, ALanguageTakesEffectAtOnceAndStaysOnlyWithOk) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(S().ClickControl("btnLighting"));
    const QString effect = Shown("ledEffect").caption;
    ASSERT_FALSE(effect.isEmpty());
    EXPECT_EQ(Shown("keyRow1").caption, T(0, "tc_click"));

    ASSERT_NO_FATAL_FAILURE(OpenOptions());
    EXPECT_FALSE(S().Screenshot("w26-drvcfg").empty());
    ASSERT_NO_FATAL_FAILURE(Choose("driverOptionsLanguage", 1));
    // The window and every page speak the second language at once.
    EXPECT_TRUE(WaitForCaption("btnApply", T(1, "tc_apply")));
    EXPECT_EQ(Shown("driverOptionsOk").caption, T(1, "tc_ok"));
    EXPECT_EQ(S().Control("driverOptionsLanguage")->caption, "Deutsch");
    EXPECT_EQ(S().Control("btnRestore")->caption, T(1, "tc_restore"));
    EXPECT_EQ(S().Control("keyRow1")->caption, T(1, "tc_click"));
    EXPECT_NE(S().Control("ledEffect")->caption, effect);
    EXPECT_EQ(S().Control("macroRecord")->caption, T(1, "tc_macro_start"));
    EXPECT_FALSE(S().Screenshot("w26-drvcfg-language-2").empty());

    // The exit button: this run keeps the language, lang.ini is not written.
    ASSERT_TRUE(S().ClickControl("driverOptionsExit"));
    ASSERT_TRUE(WaitUntil([] { return !S().Control("driverOptions"); }, 5000));
    for (const char* page : {"btnDpi", "btnSettings", "btnMacro"}) {
        ASSERT_TRUE(S().ClickControl(page));
        EXPECT_FALSE(S().Screenshot(std::string("w26-language-2-") + page).empty());
    }
    EXPECT_EQ(S().Control("btnApply")->caption, T(1, "tc_apply"));
    EXPECT_FALSE(std::filesystem::exists(S().UserDir() + "lang.ini"));

    // The next start speaks the first language again.
    ASSERT_TRUE(S().Quit(DesktopSession::QuitBy::Terminate));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    EXPECT_TRUE(WaitForCaption("btnApply", T(0, "tc_apply")));
    EXPECT_EQ(S().Control("keyRow1")->caption, T(0, "tc_click"));
}

TEST_F(DesktopOptions, AMissingSoundFileIsRefusedAndASkinWaitsForTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(S().ClickControl("btnDpi"));
    const Votes firstSkin = MousePageBackground(S().Screenshot("w26-skin-1-dpi"));
    // Controls drawn in the skins' shared colours may agree with either picture here and there.
    EXPECT_GT(firstSkin.first, 50);
    EXPECT_GT(firstSkin.first, 10 * firstSkin.second);

    ASSERT_NO_FATAL_FAILURE(OpenOptions());
    // A path that does not exist: the message, and the dialog stays.
    ASSERT_NO_FATAL_FAILURE(TypePath(S().UserDir() + "missing.wav"));
    ASSERT_TRUE(S().ClickControl("driverOptionsOk"));
    const auto message = ShownWhere([](const UiControl& c) {
        return c.className == "CMsgDlg" && c.value.toString() == "Invalid File Path.";
    });
    ASSERT_TRUE(message) << S().Diagnostics();
    EXPECT_FALSE(S().Screenshot("w26-invalid-path").empty());
    const auto ok = ShownWhere([](const UiControl& c) {
        return c.className == "CPngBtn" && c.page == "dialog" && c.caption == T(0, "tc_ok") &&
               c.name != "driverOptionsOk";
    });
    ASSERT_TRUE(ok);
    ASSERT_TRUE(S().Click(ok->Centre()));
    ASSERT_TRUE(WaitUntil(
        [] {
            return !ShownWhere([](const UiControl& c) {
                        return c.className == "CMsgDlg";
                    }).has_value();
        },
        5000));
    EXPECT_TRUE(Shown("driverOptions").visible);
    EXPECT_FALSE(std::filesystem::exists(S().UserDir() + "lang.ini"));

    // The second skin, with OK: written for the next start.
    ASSERT_NO_FATAL_FAILURE(TypePath(""));
    ASSERT_NO_FATAL_FAILURE(Choose("driverOptionsSkin", 1));
    ASSERT_TRUE(S().ClickControl("driverOptionsOk"));
    ASSERT_TRUE(WaitUntil([] { return !S().Control("driverOptions"); }, 5000));
    const IniFile lang = IniFile::Load(S().UserDir() + "lang.ini");
    EXPECT_EQ(lang.GetInt("OPT", "SkinsIndex", -1), 1);
    EXPECT_EQ(lang.GetInt("OPT", "LangIndex", -1), 0);

    // A message dialog opened now still has the first skin's buttons (their hover pictures
    // are where the skins differ).
    ASSERT_TRUE(S().ClickControl("btnDelete"));
    const auto yes = ShownWhere([](const UiControl& c) {
        return c.className == "CPngBtn" && c.page == "dialog" && c.rect.width() >= 60;
    });
    ASSERT_TRUE(yes) << S().Diagnostics();
    // The hover picture shows once the button has seen the pointer arrive.
    Votes buttons;
    WaitUntil(
        [&] {
            S().Xdo({"mousemove", std::to_string(yes->rect.left() + 3),
                     std::to_string(yes->rect.top() + 3)});
            S().Xdo({"mousemove", std::to_string(yes->Centre().x()),
                     std::to_string(yes->Centre().y())});
            buttons = Accents(S().Screenshot("w26-skin-1-question"), yes->rect);
            return buttons.first + buttons.second > 10;
        },
        5000, 200);
    EXPECT_GT(buttons.first, 10);
    EXPECT_GT(buttons.first, 10 * buttons.second);
    const auto no = ShownWhere([](const UiControl& c) {
        return c.className == "CPngBtn" && c.page == "dialog" && c.caption == T(0, "tc_cancel");
    });
    ASSERT_TRUE(no);
    ASSERT_TRUE(S().Click(no->Centre()));

    // After a restart: the second skin everywhere, the mouse pages' background included.
    ASSERT_TRUE(S().Quit(DesktopSession::QuitBy::Terminate));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(S().ClickControl("btnDpi"));
    const Votes secondSkin = MousePageBackground(S().Screenshot("w26-skin-2-dpi"));
    EXPECT_GT(secondSkin.second, 50);
    EXPECT_GT(secondSkin.second, 10 * secondSkin.first);
}

}  // namespace
