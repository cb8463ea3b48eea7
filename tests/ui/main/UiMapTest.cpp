// The UI map of a started window: records of the window's controls with their pages, screen
// rectangles and states, the values of the known control classes and of controls that answer
// for themselves, and the file written on SIGUSR1 and at the exit (or nothing without the
// variable).
#include <signal.h>

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <optional>

#include "WindowFixture.h"
#include "core/AtomicFile.h"
#include "text/Catalogue.h"
#include "ui/controls/ComboBtn.h"
#include "ui/controls/PngSlider.h"
#include "ui/controls/UiMapInfo.h"
#include "ui/main/UiMap.h"
#include "ui/pages/MacroDlg.h"
#include "ui/pages/MsSettingDlg.h"
#include "ui/skin/SkinImage.h"

using B = CVorlynDlg::Button;

namespace {

// A control that reports its value, caption and state itself.
class Gauge : public QWidget, public UiMapInfo {
    Q_OBJECT
public:
    using QWidget::QWidget;
    std::optional<QJsonValue> UiValue() const override { return 42; }
    std::optional<QString> UiCaption() const override { return QStringLiteral("Gauge caption"); }
    std::optional<bool> UiChecked() const override { return true; }
};

// A control that answers only its caption: the rest stays as the map reads it.
class Labelled : public QLineEdit, public UiMapInfo {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    std::optional<QString> UiCaption() const override { return QStringLiteral("Name"); }
};

using test::ScopedEnv;

class UiMapTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        PlugMouse();
        ASSERT_TRUE(StartWindow());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dlg()));
    }

    // The record of the control with the name (an empty object when there is none).
    static QJsonObject Find(const QJsonObject& map, const QString& name) {
        for (const QJsonValue& v : map["controls"].toArray())
            if (v["name"].toString() == name) return v.toObject();
        return {};
    }
    QJsonObject Control(const QString& name) const { return Find(BuildUiMap(m_dlg.get()), name); }

    // The rectangle the window's own geometry gives a widget of it (the window has no frame).
    QJsonArray ExpectedRect(const QWidget& w) const {
        const QPoint inWindow = w.mapTo(m_dlg.get(), QPoint(0, 0));
        const QPoint at = m_dlg->geometry().topLeft() + inWindow;
        return QJsonArray{at.x(), at.y(), w.width(), w.height()};
    }

    static void Click(CPngBtn& b) { QTest::mouseClick(&b, Qt::LeftButton); }
};

TEST_F(UiMapTest, WindowAndNavigationButtonsWithScreenRectangles) {
    // Away from the screen's corner, so that screen and window coordinates differ.
    Dlg().move(37, 23);
    const QJsonObject map = BuildUiMap(&Dlg());
    const QJsonArray controls = map["controls"].toArray();
    ASSERT_FALSE(controls.isEmpty());
    const QJsonObject window = controls.first().toObject();
    EXPECT_EQ(window["name"].toString(), "mainWindow");
    EXPECT_EQ(window["class"].toString(), "CVorlynDlg");
    EXPECT_EQ(window["page"].toString(), "main");
    EXPECT_EQ(window["caption"].toString(), Dlg().windowTitle());
    EXPECT_EQ(window["rect"].toArray(), (QJsonArray{37, 23, Dlg().width(), Dlg().height()}));

    const std::pair<B, const char*> buttons[] = {
        {B::Lighting, "btnLighting"}, {B::Dpi, "btnDpi"},         {B::Settings, "btnSettings"},
        {B::Macro, "btnMacro"},       {B::LiftOff, "btnLiftOff"}, {B::Mode0, "btnMode0"},
        {B::Apply, "btnApply"},       {B::Close, "btnClose"}};
    for (const auto& [button, name] : buttons) {
        SCOPED_TRACE(name);
        const QJsonObject r = Find(map, name);
        ASSERT_FALSE(r.isEmpty());
        const CPngBtn& b = Dlg().ButtonAt(button);
        EXPECT_EQ(r["class"].toString(), "CPngBtn");
        EXPECT_EQ(r["page"].toString(), "main");
        EXPECT_EQ(r["rect"].toArray(), ExpectedRect(b));
        const QPoint global = b.mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(r["rect"].toArray(), (QJsonArray{global.x(), global.y(), b.width(), b.height()}));
        EXPECT_EQ(r["visible"].toBool(), b.isVisible());
        EXPECT_TRUE(r["enabled"].toBool());
        EXPECT_EQ(r["caption"].toString().toStdString(), b.Caption());
    }
    EXPECT_EQ(Find(map, "btnApply")["caption"].toString().toStdString(), Tc("tc_apply"));
    EXPECT_TRUE(Find(map, "btnLighting")["visible"].toBool());
    // The profile list shows the selected profile's name as its value.
    const QJsonObject list = Find(map, "profileList");
    EXPECT_EQ(list["class"].toString(), "CTreeCtrlEx");
    EXPECT_EQ(list["value"].toString().toStdString(),
              Dlg().ProfileList()->ItemText(Dlg().ProfileList()->Selected()));
    EXPECT_FALSE(list["value"].toString().isEmpty());
}

TEST_F(UiMapTest, CheckedAndVisibleStatesFollowThePageSwitch) {
    struct Case {
        B button;
        const char* name;
        const char* pageShown;  // the page widget that shows
    };
    const Case cases[] = {{B::Dpi, "btnDpi", "mouseContainer"},
                          {B::Macro, "btnMacro", "macroPage"},
                          {B::Trajectory, "btnTrajectory", "trajectoryPage"},
                          {B::Lighting, "btnLighting", "mouseContainer"}};
    const char* navigation[] = {"btnLighting", "btnDpi", "btnSettings", "btnMacro",
                                "btnTrajectory"};
    const char* pages[] = {"mouseContainer", "macroPage", "trajectoryPage"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click(Dlg().ButtonAt(c.button));
        const QJsonObject map = BuildUiMap(&Dlg());
        for (const char* other : navigation)
            EXPECT_EQ(Find(map, other)["checked"].toBool(), std::strcmp(other, c.name) == 0)
                << other;
        for (const char* page : pages)
            EXPECT_EQ(Find(map, page)["visible"].toBool(), std::strcmp(page, c.pageShown) == 0)
                << page;
    }
    EXPECT_EQ(Control("mouseContainer")["page"].toString(), "mouse");
    EXPECT_EQ(Control("macroPage")["page"].toString(), "macro");
    EXPECT_EQ(Control("trajectoryPage")["page"].toString(), "trajectory");

    // The mode buttons: the one clicked is the one checked.
    Click(Dlg().ButtonAt(B::Mode1));
    EXPECT_FALSE(Control("btnMode0")["checked"].toBool());
    EXPECT_TRUE(Control("btnMode1")["checked"].toBool());
}

TEST_F(UiMapTest, ValuesOfSlidersCombosEditsAndSelfReportingControls) {
    // Controls inside the pages, as the setting pages make them.
    auto* panel = new QWidget(Dlg().MouseContainer());
    panel->setProperty("uiPage", "dpi");  // the nearest page wins over the container's
    panel->resize(Dlg().MouseContainer()->size());
    panel->show();
    auto* bar = new CPngSliderBar(panel);
    bar->setObjectName("dpiSlider");
    ASSERT_TRUE(bar->CreateSliderFromSkin(QImage(), QRect(), LoadSkinImage("slider.png"), "bar.png",
                                          "bar_ov.png", std::nullopt, panel, 0, 10, 104, 290,
                                          QRect(20, 50, 200, 14)));
    const int32_t table[] = {400, 800, 1200, 1600, 2000, 2400, 3200, 4000, 5000, 6400, 8000};
    bar->SetValueTable(11, table);
    bar->SetPosition(3200, false);
    bar->Thumb().setObjectName("dpiThumb");

    auto* combo = new CComboBtn(Dlg().MouseContainer());
    combo->setObjectName("rateCombo");
    ASSERT_TRUE(combo->CreatePngBtnEx(Dlg().MouseContainer(), "keymenu_nr.png", "keymenu_ov.png",
                                      "keymenu_ov.png", QRect(10, 10, 205, 24), CPngBtn::kPush,
                                      false, false, ""));
    combo->AppendEntry(0, 125, "125 Hz");
    combo->AppendEntry(0, 1000, "1000 Hz");
    combo->SelectById(1000);

    auto* gauge = new Gauge(Dlg().MacroPage());
    gauge->setObjectName("gauge");
    gauge->setToolTip("How full");
    gauge->setEnabled(false);
    auto* edit = new Labelled(Dlg().MacroPage());
    edit->setObjectName("nameEdit");
    edit->setText("Macro 7");

    Click(Dlg().ButtonAt(B::Dpi));
    const QJsonObject map = BuildUiMap(&Dlg());
    const QJsonObject slider = Find(map, "dpiSlider");
    EXPECT_EQ(slider["class"].toString(), "CPngSliderBar");
    EXPECT_EQ(slider["page"].toString(), "dpi");
    EXPECT_EQ(slider["value"].toInt(), 3200);
    EXPECT_TRUE(slider["visible"].toBool());
    EXPECT_EQ(slider["rect"].toArray(), ExpectedRect(*bar));
    EXPECT_TRUE(slider["checked"].isNull());
    EXPECT_EQ(Find(map, "dpiThumb")["class"].toString(), "CPngSlider");
    EXPECT_EQ(Find(map, "dpiThumb")["value"].toInt(), 3200);

    const QJsonObject rate = Find(map, "rateCombo");
    EXPECT_EQ(rate["class"].toString(), "CComboBtn");
    EXPECT_EQ(rate["page"].toString(), "mouse");
    EXPECT_EQ(rate["value"].toInt(), 1000);
    EXPECT_EQ(rate["caption"].toString(), "1000 Hz");

    // On the hidden macro page: recorded, not visible.
    const QJsonObject g = Find(map, "gauge");
    EXPECT_EQ(g["page"].toString(), "macro");
    EXPECT_EQ(g["value"].toInt(), 42);
    EXPECT_EQ(g["caption"].toString(), "Gauge caption");
    EXPECT_TRUE(g["checked"].toBool());
    EXPECT_EQ(g["tooltip"].toString(), "How full");
    EXPECT_FALSE(g["enabled"].toBool());
    EXPECT_FALSE(g["visible"].toBool());
    const QJsonObject e = Find(map, "nameEdit");
    EXPECT_EQ(e["caption"].toString(), "Name");
    EXPECT_EQ(e["value"].toString(), "Macro 7");
    EXPECT_TRUE(e["checked"].isNull());

    // Moving the slider changes the next map.
    bar->SetPosition(800, false);
    EXPECT_EQ(Control("dpiSlider")["value"].toInt(), 800);
}

TEST_F(UiMapTest, OtherWindowsAreDialogsUnlessTheyNameTheirPage) {
    // Opened by a page: the page's name stays inside the main window.
    QDialog plain(Dlg().MacroPage());
    plain.setObjectName("plainDialog");
    auto* ok = new CPngBtn(&plain);
    ok->setObjectName("okButton");
    ok->SetCaption("OK");
    plain.show();
    QDialog options(&Dlg());
    options.setObjectName("optionsDialog");
    options.setProperty("uiPage", "options");
    auto* language = new QLineEdit(&options);
    language->setObjectName("languageEdit");
    options.show();
    QDialog hidden(&Dlg());
    hidden.setObjectName("hiddenDialog");

    const QJsonObject map = BuildUiMap(&Dlg());
    EXPECT_EQ(Find(map, "plainDialog")["page"].toString(), "dialog");
    EXPECT_EQ(Find(map, "okButton")["page"].toString(), "dialog");
    EXPECT_EQ(Find(map, "okButton")["caption"].toString(), "OK");
    EXPECT_EQ(Find(map, "optionsDialog")["page"].toString(), "options");
    EXPECT_EQ(Find(map, "languageEdit")["page"].toString(), "options");
    EXPECT_TRUE(Find(map, "hiddenDialog").isEmpty());
    // Each window is recorded once, not again among the main window's widgets.
    int dialogs = 0;
    for (const QJsonValue& v : map["controls"].toArray())
        dialogs += v["name"].toString() == "plainDialog";
    EXPECT_EQ(dialogs, 1);
}

class UiMapFile : public UiMapTest {
protected:
    std::string MapPath() const { return m_user.path() + "map.json"; }
    // Raises SIGUSR1 in this process and runs the event loop until the file shows up.
    bool RequestAndWait() {
        std::filesystem::remove(MapPath());
        raise(SIGUSR1);
        return QTest::qWaitFor([&] { return std::filesystem::exists(MapPath()); }, 5000);
    }
    QJsonObject ReadMap() const {
        std::string text;
        if (!ReadWholeFile(MapPath(), text)) return {};
        return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    }
};

TEST_F(UiMapFile, SignalWritesTheFileAndSoDoesTheExit) {
    ScopedEnv env(UiMap::kEnvironment, MapPath());
    UiMap uiMap(Dlg());
    EXPECT_EQ(uiMap.Path(), MapPath());
    QSignalSpy written(&uiMap, &UiMap::written);
    ASSERT_TRUE(RequestAndWait());
    EXPECT_EQ(Find(ReadMap(), "btnMode0")["page"].toString(), "main");
    // A second request is answered with the window as it is then.
    Click(Dlg().ButtonAt(B::Macro));
    ASSERT_TRUE(RequestAndWait());
    EXPECT_TRUE(Find(ReadMap(), "btnMacro")["checked"].toBool());
    EXPECT_EQ(written.count(), 2);

    // Leaving writes the map while the window still shows.
    std::filesystem::remove(MapPath());
    Dlg().OnExit();
    ASSERT_TRUE(std::filesystem::exists(MapPath()));
    const QJsonObject window = Find(ReadMap(), "mainWindow");
    EXPECT_TRUE(window["visible"].toBool());
    EXPECT_FALSE(Dlg().isVisible());
}

TEST_F(UiMapFile, WithoutTheVariableTheSignalChangesNothing) {
    ScopedEnv env(UiMap::kEnvironment, std::nullopt);
    UiMap uiMap(Dlg());
    EXPECT_TRUE(uiMap.Path().empty());
    QSignalSpy written(&uiMap, &UiMap::written);
    const int pageBefore = Dlg().CurrentPage();
    raise(SIGUSR1);  // the default action would end this process here
    QTest::qWait(200);
    EXPECT_EQ(written.count(), 0);
    EXPECT_FALSE(std::filesystem::exists(MapPath()));
    EXPECT_TRUE(Dlg().isVisible());
    EXPECT_EQ(Dlg().CurrentPage(), pageBefore);
    Dlg().OnExit();
    EXPECT_EQ(written.count(), 0);
    EXPECT_FALSE(std::filesystem::exists(MapPath()));
}

// A request that came while no map existed is answered as soon as one does.
TEST_F(UiMapFile, RequestBeforeTheMapExistsIsAnsweredLater) {
    UiMap::InstallSignal();
    raise(SIGUSR1);
    ScopedEnv env(UiMap::kEnvironment, MapPath());
    UiMap uiMap(Dlg());
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(MapPath()); }, 5000));
}

}  // namespace

#include "UiMapTest.moc"
