// The colour pickers: the conversions, the embedded colour panel, the modal colour dialog, the
// short colour list and the colour swatch that opens them. Mouse input goes through the top-level
// window, so it reaches whatever child lies under the pointer as a user's click would.
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "UiTest.h"
#include "core/GlobalVar.h"
#include "text/Catalogue.h"
#include "ui/colour/ClrPanelDlg.h"
#include "ui/colour/ColorBtnDlg.h"
#include "ui/colour/ColorPanelDlg.h"
#include "ui/colour/ColourConv.h"
#include "ui/colour/ColourParts.h"
#include "ui/colour/PickClrDlg.h"
#include "ui/controls/BusyGuard.h"
#include "ui/controls/SkinDialog.h"
#include "ui/main/MainDialogs.h"
#include "ui/skin/SkinImage.h"

namespace {

using colour::FromQRgb;

// ---- conversions ----

struct ConversionRow {
    Colour colour;  // 0x00BBGGRR
    QRgb qrgb;      // 0xAARRGGBB, opaque
    uint32_t hex;   // 0xRRGGBB
    // The expected channels in decimal. In the row 0x00FFC804 the low byte 04 is red 4, C8 is
    // green 200 and FF is blue 255, while the two RGB forms hold the same bytes in the opposite
    // order.
    int r, g, b;
};

TEST(ColourConv, EveryFormMapsToTheSameChannels) {
    const ConversionRow rows[] = {
        {0x000000FF, 0xFFFF0000, 0xFF0000, 255, 0, 0},
        {0x0000FF00, 0xFF00FF00, 0x00FF00, 0, 255, 0},
        {0x00FF0000, 0xFF0000FF, 0x0000FF, 0, 0, 255},
        {0x00FFC804, 0xFF04C8FF, 0x04C8FF, 4, 200, 255},
        {0x00B4690F, 0xFF0F69B4, 0x0F69B4, 15, 105, 180},
        {0x00000000, 0xFF000000, 0x000000, 0, 0, 0},
        {0x00FFFFFF, 0xFFFFFFFF, 0xFFFFFF, 255, 255, 255},
    };
    // Both directions of each conversion are compared with constants from the table, not with each
    // other, so two mistakes that cancel out in a round trip still fail.
    for (const ConversionRow& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.colour);
        EXPECT_EQ(colour::Red(row.colour), row.r);
        EXPECT_EQ(colour::Green(row.colour), row.g);
        EXPECT_EQ(colour::Blue(row.colour), row.b);
        EXPECT_EQ(colour::ToQRgb(row.colour), row.qrgb);
        EXPECT_EQ(colour::FromQRgb(row.qrgb), row.colour);
        EXPECT_EQ(colour::FromRgbHex(row.hex), row.colour);
        EXPECT_EQ(colour::ToRgbHex(row.colour), row.hex);
        EXPECT_EQ(ToQColor(row.colour).rgb(), row.qrgb);
    }
    // Qt's alpha is dropped; a stray top byte of a profile colour never reaches Qt's alpha.
    EXPECT_EQ(colour::FromQRgb(0x80FF0000), 0x000000FFu);
    // An alpha of 0 must not blank the colour: red 12, green 34 and blue 56 survive and change
    // places to give 563412.
    EXPECT_EQ(colour::FromQRgb(0x00123456), 0x00563412u);
    // The stray AA in the top byte must neither become the alpha, which stays 255, nor show up in
    // the hex form.
    EXPECT_EQ(qAlpha(colour::ToQRgb(0xAA00FF00)), 255);
    EXPECT_EQ(colour::ToRgbHex(0xAA00FF00), 0x00FF00u);
}

// ---- shared helpers ----

// Message boxes the colour dialog shows.
class RecordingDialogs : public MainDialogs {
public:
    void ShowMessage(QWidget*, const std::string& text) override { messages.push_back(text); }
    // Questions are answered with no, and text and file requests with nothing, so no test can
    // block on a real dialog.
    bool AskQuestion(QWidget*, const std::string&) override { return false; }
    std::optional<std::string> AskText(QWidget*, const std::string&) override { return {}; }
    void MessageBox(QWidget*, const std::string& text, const std::string& caption) override {
        // Caption and text are joined into one string, so a single comparison with kTooLargeBox
        // covers both.
        boxes.push_back(caption + ": " + text);
    }
    std::optional<std::string> SaveFileName(QWidget*, FileKind, const std::string&) override {
        return {};
    }
    std::optional<std::string> OpenFileName(QWidget*, FileKind) override { return {}; }
    std::optional<std::string> OpenFolderName(QWidget*) override { return {}; }

    std::vector<std::string> messages, boxes;
};

const std::string kTooLargeBox = "Warning: The maximum RGB value is 255.";

QPoint Centre(const QWidget* w, const QWidget* top) {
    // The top widget must be an ancestor of w, because mapTo walks up the parent chain.
    return w->mapTo(top, w->rect().center());
}

// The colour a window shows at a point, read from its rendering with all children.
Colour ShownAt(QWidget& top, QPoint at) {
    // grab renders the widget and its children into a picture of one pixel, so the result does not
    // depend on what else covers the window on the screen.
    return FromQRgb(top.grab(QRect(at, QSize(1, 1))).toImage().pixel(0, 0));
}

void ClickAt(QWidget& top, QPoint at) {
    // The event goes to the native window and Qt picks the child under the point. windowHandle is
    // null until that window has been created, so the widget must be shown first, as Expose does.
    QTest::mouseClick(top.windowHandle(), Qt::LeftButton, {}, at);
}

template <class T>
T* Child(QWidget& parent, const QString& name) {
    // A miss fails the test but does not end it: the null pointer is still returned, and a caller
    // that must stop there needs its own ASSERT.
    T* child = parent.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name.toStdString();
    return child;
}

// The top-level window the swatch and panel live in: it has a background picture and hears the
// busy events a modal picker sends.
class HostWindow : public QWidget {
public:
    // A patterned background, so a piece cut at the wrong place shows.
    HostWindow() {
        resize(600, 240);
        m_background = QImage(size(), QImage::Format_RGB32);
        // Red repeats every 30 columns and blue every 40 rows. At (240, 50) red is 20 + 0 and blue
        // is 30 + 10, giving (20, 24, 40); one pixel further right red is already 21.
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                m_background.setPixel(x, y, qRgb(20 + x % 30, 24, 30 + y % 40));
    }
    explicit HostWindow(const QImage& background) : m_background(background) {
        resize(background.size());
    }
    const QImage& Background() const { return m_background; }
    // The flags of the busy events in the order they arrived. One complete modal pick leaves true,
    // then false.
    std::vector<bool> busy;

protected:
    bool event(QEvent* e) override {
        // The type is compared before the cast, since static_cast does not check it. The event
        // then still goes to QWidget, so recording changes nothing in how the window behaves.
        if (e->type() == BusyEvent::EventType()) busy.push_back(static_cast<BusyEvent*>(e)->Busy());
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_background); }

private:
    QImage m_background;
};

class ColourFixture : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        const std::string catalogue = test::BinDir() + "/text.xml";
        // Without a catalogue file the tests go on with whatever texts are already in place.
        if (std::filesystem::exists(catalogue)) LoadTextCatalogue(catalogue);
    }
    static void Expose(QWidget& w) {
        w.show();
        // An ASSERT needs a function returning void and leaves just this helper: after a failure
        // the calling test runs on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
};

// ---- embedded colour panel ----

class PanelTest : public ColourFixture {
protected:
    // The panel is placed away from the window's corner, so mixing up panel and window coordinates
    // moves a point by (40, 30) and shows.
    static constexpr QRect kPanelRect{40, 30, CClrPanelDlg::kWidth, CClrPanelDlg::kHeight};

    void SetUp() override {
        ColourFixture::SetUp();
        // Set before the panel is created, so that clicks on a track move the thumb in these
        // tests; the test of the setting itself builds panels of its own.
        gVar.nRGBBarDrop = 1;
        m_panel = new CClrPanelDlg(&m_host);
        // The result is kept instead of asserted here; the first panel test checks it.
        m_created = m_panel->Create(m_host.Background(), kPanelRect);
        // Connected before the window is shown, so a report sent while the panel appears would be
        // caught too.
        ListenToPanel();
        Expose(m_host);
        uitest::Settle();
    }
    void ListenToPanel() {
        QObject::connect(m_panel, &CClrPanelDlg::colourChosen,
                         [this](Colour c) { m_reports.push_back(c); });
    }
    // Panel coordinates to window coordinates.
    QPoint InWindow(QPoint panelPoint) const { return panelPoint + kPanelRect.topLeft(); }
    void ClickPanel(QPoint panelPoint) {
        // The click passes through the host window rather than straight to a child, so a control
        // lying over the target would take it and the test would notice.
        ClickAt(m_host, InWindow(panelPoint));
        uitest::Settle();
    }
    QString BoxText(int channel) { return m_panel->Box(channel)->text(); }

    HostWindow m_host;
    CClrPanelDlg* m_panel = nullptr;
    bool m_created = false;
    // Reported colours in order of arrival. Tests that expect one report per action clear the list
    // before each action.
    std::vector<Colour> m_reports;
};

// The start colour 0x00FFC804 has to appear as 4, 200 and 255 in boxes and sliders alike. Setting
// a colour from code stays silent unless kReport is passed, which is what keeps an owner that sets
// the panel from hearing its own change.
TEST_F(PanelTest, StartsWithItsStartColourAndProgrammaticChangesNeverReport) {
    ASSERT_TRUE(m_created);
    EXPECT_EQ(m_panel->geometry(), kPanelRect);
    EXPECT_EQ(m_panel->GetColour(), 0x00FFC804u);
    EXPECT_EQ(BoxText(0), "4");
    EXPECT_EQ(BoxText(1), "200");
    EXPECT_EQ(BoxText(2), "255");
    EXPECT_EQ(m_panel->Slider(0).GetValue(), 4);
    EXPECT_EQ(m_panel->Slider(1).GetValue(), 200);
    EXPECT_EQ(m_panel->Slider(2).GetValue(), 255);
    // Sliders alone, boxes alone and both together are tried, because either kind of control could
    // send a change signal when it is moved from code. The casts give the list one element type,
    // as the combined mask is an int.
    for (int what : {int(CClrPanelDlg::kSliders), int(CClrPanelDlg::kBoxes),
                     CClrPanelDlg::kSliders | CClrPanelDlg::kBoxes})
        m_panel->SetColour(0x00336699, what);
    uitest::Settle();
    EXPECT_TRUE(m_reports.empty());
    // 0x00336699 has red 99 in its low byte and blue 33 in its high one, so the blue box shows 51
    // in decimal.
    EXPECT_EQ(m_panel->Slider(0).GetValue(), 0x99);
    EXPECT_EQ(BoxText(2), "51");
    // The preview shows the colour, also when neither sliders nor boxes move.
    m_panel->SetColour(0x000080FF, 0);
    const QWidget* preview = Child<QWidget>(*m_panel, "clrPanelPreview");
    EXPECT_EQ(ShownAt(m_host, Centre(preview, &m_host)), 0x000080FFu);
    // Where the panel draws nothing, the page's picture shows.
    const QPoint bare = InWindow(QPoint(200, 20));
    // Panel point (200, 20) is window point (240, 50). The background is compared at window
    // coordinates, so a panel that cut its piece from the wrong offset would show a different
    // pixel of the pattern.
    EXPECT_EQ(ShownAt(m_host, bare), FromQRgb(m_host.Background().pixel(bare)));
    m_panel->SetColour(0x00010203, CClrPanelDlg::kReport);
    EXPECT_EQ(m_reports, std::vector<Colour>{0x00010203});
}

// During a drag the box follows the thumb while the panel's colour stays as it was; the release
// then sends one report. An owner therefore hears the final colour and none of the steps.
TEST_F(PanelTest, DraggingTheGreenSliderOnlyMovesItsBoxUntilReleased) {
    QWidget& thumb = m_panel->Slider(1).Thumb();
    const QPoint start = Centre(&thumb, &m_host);
    QTest::mousePress(m_host.windowHandle(), Qt::LeftButton, {}, start);
    std::vector<QString> seen;
    // Five moves of 6 px each. One pixel is one value here, so green goes from 200 to 206 after
    // the first move and to 230 after the last.
    for (int dx = 6; dx <= 30; dx += 6) {
        QTest::mouseMove(m_host.windowHandle(), start + QPoint(dx, 1));
        uitest::Settle();
        seen.push_back(BoxText(1));
    }
    EXPECT_TRUE(m_reports.empty()) << "a drag reported a colour";
    EXPECT_EQ(seen.front(), "206");
    EXPECT_EQ(seen.back(), "230");
    EXPECT_EQ(BoxText(0), "4");
    // The panel still holds green 200 although its box already shows 230.
    EXPECT_EQ(m_panel->GetColour(), 0x00FFC804u);
    QTest::mouseRelease(m_host.windowHandle(), Qt::LeftButton, {}, start + QPoint(30, 1));
    uitest::Settle();
    // Exactly one report: neither the moves nor the box that followed them may add another after
    // the release.
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0], MakeColour(4, 230, 255));
    EXPECT_EQ(BoxText(1), "230");
    EXPECT_EQ(m_panel->GetColour(), MakeColour(4, 230, 255));
}

TEST_F(PanelTest, AClickOnATrackMovesTheThumbOnlyWhenRgbBarDropIsOn) {
    for (int drop : {0, 1}) {
        SCOPED_TRACE(drop);
        // The setting is written before this pass builds its own panel, so the result does not
        // depend on whether the panel reads it when created or when clicked.
        gVar.nRGBBarDrop = drop;
        HostWindow host;
        auto* panel = new CClrPanelDlg(&host);
        ASSERT_TRUE(panel->Create(host.Background(), kPanelRect));
        std::vector<Colour> reports;
        QObject::connect(panel, &CClrPanelDlg::colourChosen,
                         [&](Colour c) { reports.push_back(c); });
        Expose(host);
        // 57 px into the blue track: the thumb centre of value 50.
        const CPngSliderBar& blue = panel->Slider(2);
        // With one value per pixel, as in the drag test, the thumb centre of value 0 lies at x 7,
        // so 57 stands for 50. The thumb itself is far to the right at 255, so the click hits the
        // bare track.
        ClickAt(host, blue.mapTo(&host, QPoint(57, 6)));
        uitest::Settle();
        if (drop) {
            EXPECT_EQ(reports, std::vector<Colour>{MakeColour(4, 200, 50)});
            EXPECT_EQ(panel->Box(2)->text(), "50");
        } else {
            EXPECT_TRUE(reports.empty());
            // With the setting off, the thumb stays at its start value and nothing is reported.
            EXPECT_EQ(blue.GetValue(), 255);
        }
    }
}

TEST_F(PanelTest, ANumberAboveTwoHundredAndFiftyFiveBecomesTheMaximum) {
    CChannelBox* red = m_panel->Box(0);
    // Selecting the whole text first makes the next digit replace the old 4 instead of being added
    // to it.
    QTest::keyClick(red, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(red, "300");
    EXPECT_EQ(red->text(), "255");
    // Cutting the number rewrites the text, and the cursor has to end up behind the last digit so
    // that typing can go on from there.
    EXPECT_EQ(red->cursorPosition(), 3);
    // One report per edit: 3, 30, then 300 cut to 255; green and blue stay.
    const std::vector<Colour> expected{MakeColour(3, 200, 255), MakeColour(30, 200, 255),
                                       MakeColour(255, 200, 255)};
    EXPECT_EQ(m_reports, expected);
    EXPECT_EQ(m_panel->Slider(0).GetValue(), 255);
    EXPECT_EQ(BoxText(1), "200");
    // The edit also moves the slider. Settling and counting again catches a report that the
    // slider's move might send late.
    uitest::Settle();
    EXPECT_EQ(m_reports.size(), 3u) << "the slider move came back as a report";
}

TEST_F(PanelTest, OnlyWholeNumbersReport) {
    CChannelBox* green = m_panel->Box(1);
    // The cursor goes behind the last digit, so the three backspaces below leave 20, then 2, then
    // nothing.
    QTest::keyClick(green, Qt::Key_End);
    QTest::keyClicks(green, "x-");  // not digits: refused
    EXPECT_EQ(green->text(), "200");
    for (int i = 0; i < 3; ++i) QTest::keyClick(green, Qt::Key_Backspace);
    EXPECT_EQ(green->text(), "");
    // "20", "2", then an empty box: only the two numbers report.
    EXPECT_EQ(m_reports, (std::vector<Colour>{MakeColour(4, 20, 255), MakeColour(4, 2, 255)}));
    // The box recovers from being empty: the next digit reports at once, with red and blue
    // unchanged.
    QTest::keyClicks(green, "7");
    EXPECT_EQ(m_reports.back(), MakeColour(4, 7, 255));
    EXPECT_EQ(m_panel->Slider(1).GetValue(), 7);
}

TEST_F(PanelTest, EveryPresetReportsItsColour) {
    for (int i = 0; i < 8; ++i) {
        const QWidget* preset = Child<QWidget>(*m_panel, QString("clrPanelPreset%1").arg(i));
        ASSERT_NE(preset, nullptr);
        m_reports.clear();
        // A widget's geometry is given in its parent's coordinates, here the panel's, which is
        // what ClickPanel expects.
        ClickPanel(preset->geometry().center());
        ASSERT_EQ(m_reports.size(), 1u) << i;
        // The number in a preset's object name is also its index in kPresets, so reordering one
        // without the other fails here.
        EXPECT_EQ(m_reports[0], CClrPanelDlg::kPresets[size_t(i)]) << i;
        EXPECT_EQ(m_panel->GetColour(), CClrPanelDlg::kPresets[size_t(i)]);
    }
    // The last one is white: all three channels move to 255.
    EXPECT_EQ(m_reports.back(), 0x00FFFFFFu);
    EXPECT_EQ(BoxText(0), "255");
    EXPECT_EQ(BoxText(1), "255");
    EXPECT_EQ(m_panel->Slider(2).GetValue(), 255);
}

// The wheel is round within a square widget, so its corners must behave like bare panel. The list
// of reports is not cleared between the points, so a report that came late from one point would
// fail at the next.
TEST_F(PanelTest, AClickOutsideTheWheelAndThePresetsReportsNothing) {
    const QWidget* wheel = Child<QWidget>(*m_panel, "clrPanelWheel");
    ASSERT_NE(wheel, nullptr);
    const QRect box = wheel->geometry();
    const QPoint outside[] = {
        box.topLeft() + QPoint(2, 2),      // inside the wheel's rectangle, outside its ellipse
        box.bottomRight() - QPoint(2, 2),  // the same at the other corner
        QPoint(73, 8),                     // on the ring
        QPoint(200, 20),                   // bare background
        QPoint(320, 125),                  // right of the presets
    };
    for (QPoint at : outside) {
        ClickPanel(at);
        EXPECT_TRUE(m_reports.empty()) << at.x() << "," << at.y();
        // childAt gives null on bare panel, which counts as the arrow. Where a child does lie
        // under the point, it must not show the hand that promises a click.
        EXPECT_EQ(m_panel->childAt(at) ? m_panel->childAt(at)->cursor().shape() : Qt::ArrowCursor,
                  Qt::ArrowCursor);
    }
    EXPECT_EQ(m_panel->GetColour(), 0x00FFC804u);
}

// Three colours must agree at each point: the one rendered in the window, the one reported and the
// pixel of the picture file. This ties the wheel's drawing and its hit test to the same offset.
TEST_F(PanelTest, AWheelClickReportsThePixelShownThere) {
    const QImage wheelPicture = LoadSkinImage("Colorwheel.png");
    ASSERT_FALSE(wheelPicture.isNull());
    const QWidget* wheel = Child<QWidget>(*m_panel, "clrPanelWheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->cursor().shape(), Qt::PointingHandCursor);
    const QPoint inWheel[] = {{58, 58}, {20, 58}, {58, 20}, {95, 70}, {40, 90}};
    for (QPoint p : inWheel) {
        const QPoint at = wheel->geometry().topLeft() + p;
        const QRgb picture = wheelPicture.pixel(p);
        // Only an opaque pixel can be compared, since a translucent one would blend with the
        // background and look different in the window than in the picture.
        ASSERT_EQ(qAlpha(picture), 255) << "not an opaque point of the wheel";
        // Read before the click, so the comparison uses what was visible when the point was
        // chosen.
        const Colour shown = ShownAt(m_host, InWindow(at));
        m_reports.clear();
        ClickPanel(at);
        ASSERT_EQ(m_reports.size(), 1u);
        EXPECT_EQ(m_reports[0], shown);
        EXPECT_EQ(m_reports[0], FromQRgb(picture));
        EXPECT_EQ(m_panel->Slider(0).GetValue(), qRed(picture));
        EXPECT_EQ(BoxText(2), QString::number(qBlue(picture)));
    }
}

// ---- modal colour dialog ----

// Runs action on the modal window once the modal loop is running; a dialog the action leaves
// open is cancelled so the test never hangs.
void WhenModal(std::function<void(QWidget*)> action) {
    // This has to be called before the step that opens the dialog, because that step blocks until
    // the dialog closes. The action is captured by value, as it runs after this function has
    // returned. If no modal window is open when the timer fires, the action receives null and must
    // cope with it.
    QTimer::singleShot(0, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        action(modal);
        // A dialog the action has already closed is hidden, so it is left alone and keeps its
        // result. A null or other window fails the cast and is skipped.
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
            dialog->reject();
    });
}

void ClickNamed(QWidget& dialog, const QString& name) {
    QWidget* child = dialog.findChild<QWidget*>(name);
    // The ASSERT leaves just this helper. The action that called it runs on, and WhenModal then
    // cancels the dialog if it is still open.
    ASSERT_NE(child, nullptr) << name.toStdString();
    ClickAt(dialog, Centre(child, &dialog));
}

class ColourDialogTest : public ColourFixture {
protected:
    RecordingDialogs m_dialogs;
};

// The palette is written as RRGGBB while the rest of the program takes BBGGRR. Square 23 shows the
// swap best: FF69B4 must come back as B469FF, whereas green 00FF00 looks the same in both forms.
TEST_F(ColourDialogTest, PaletteSquaresGiveProfileColours) {
    struct Row {
        int square;
        uint32_t rrggbb;
        Colour expected;
    };
    const Row rows[] = {{17, 0xFF0000, 0x000000FF},
                        {20, 0x00FF00, 0x0000FF00},
                        {22, 0x0000FF, 0x00FF0000},
                        {23, 0xFF69B4, 0x00B469FF}};
    HostWindow owner;
    Expose(owner);
    for (const Row& row : rows) {
        // Pins the square's number to its colour, so a reordered palette stops here instead of
        // failing as a wrong conversion further down.
        ASSERT_EQ(CColorPanelDlg::kPalette[size_t(row.square)], row.rrggbb);
        QString boxes;
        WhenModal([&](QWidget* modal) {
            auto* dlg = qobject_cast<CColorPanelDlg*>(modal);
            ASSERT_NE(dlg, nullptr);
            ClickNamed(*dlg, QString("clrDlgPalette%1").arg(row.square));
            // The boxes are read before OK, while the dialog still exists; Pick returns nothing
            // but the colour.
            boxes = dlg->Box(0)->text() + "," + dlg->Box(1)->text() + "," + dlg->Box(2)->text();
            ClickNamed(*dlg, "clrDlgOk");
        });
        // Pick blocks until the queued action has pressed OK, which is why that action may refer
        // to local variables. The start colour matches none of the expected ones, so returning it
        // unchanged would fail.
        const auto picked = CColorPanelDlg::Pick(&owner, 0x00123456, &m_dialogs);
        ASSERT_TRUE(picked.has_value()) << row.square;
        EXPECT_EQ(*picked, row.expected);
        EXPECT_EQ(boxes, QString("%1,%2,%3")
                             .arg(colour::Red(row.expected))
                             .arg(colour::Green(row.expected))
                             .arg(colour::Blue(row.expected)));
    }
    EXPECT_TRUE(m_dialogs.boxes.empty());
}

TEST_F(ColourDialogTest, IsCentredOverTheOwnerAndCancelledByItsExitButton) {
    HostWindow owner;
    // Away from the screen's corner, so a dialog placed without regard to its owner would miss the
    // centre.
    owner.move(100, 80);
    Expose(owner);
    QRect geometry;
    QString title;
    WhenModal([&](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        geometry = modal->geometry();
        // Holds the window role, which stays an internal name; the visible window title is checked
        // separately on the next line.
        title = modal->property(kWindowRoleProperty).toString();
        EXPECT_EQ(modal->windowTitle(), QString::fromStdString(gVar.pszTitle));
        ClickNamed(*modal, "clrDlgExit");
    });
    EXPECT_FALSE(CColorPanelDlg::Pick(&owner, 0x000000FF, &m_dialogs).has_value());
    EXPECT_EQ(title, "VorlynMsgTopWindow");
    EXPECT_EQ(geometry.size(), QSize(385, 265));
    // The owner's even width of 600 has no middle pixel while the dialog's 385 has one, and the
    // same goes for 240 and 265 in height, so a small rounding difference is allowed.
    EXPECT_LE((geometry.center() - owner.frameGeometry().center()).manhattanLength(), 2);

    CColorPanelDlg placed(&owner, 0, &m_dialogs);
    // A position set before show takes the place of the centring.
    placed.SetPosition(QPoint(7, 9));
    placed.show();
    EXPECT_EQ(placed.pos(), QPoint(7, 9));
}

// The colour is taken on the release, and only if the press was on the same square. Here the press
// on red and the release on blue must leave both the colour and the boxes at 0.
TEST_F(ColourDialogTest, ThePickNeedsPressAndReleaseOnTheSameSquare) {
    CColorPanelDlg dlg(nullptr, 0x00000000, &m_dialogs);
    Expose(dlg);
    const QPoint red = CColorPanelDlg::PaletteRect(17).center();
    const QPoint blue = CColorPanelDlg::PaletteRect(22).center();
    QTest::mousePress(dlg.windowHandle(), Qt::LeftButton, {}, red);
    EXPECT_EQ(dlg.GetColour(), 0u) << "taken on the press";
    QTest::mouseRelease(dlg.windowHandle(), Qt::LeftButton, {}, blue);
    EXPECT_EQ(dlg.GetColour(), 0u);
    EXPECT_EQ(dlg.Box(0)->text(), "0");
    // A full click on the square of the failed release now works, so the earlier refusal came from
    // the differing squares and not from the blue one.
    ClickAt(dlg, blue);
    EXPECT_EQ(dlg.GetColour(), 0x00FF0000u);
    // The preview shows the colour taken.
    EXPECT_EQ(ShownAt(dlg, CColorPanelDlg::PreviewRect().center()), 0x00FF0000u);
}

TEST_F(ColourDialogTest, TheRainbowBarRunsFromBlueToRed) {
    CColorPanelDlg dlg(nullptr, 0x00000000, &m_dialogs);
    Expose(dlg);
    const QRect bar = CColorPanelDlg::RainbowRect();
    // The first pixel of the bar. Together with the last one below it checks both ends of the
    // gradient, with some slack because a pixel may already lie slightly inside it.
    ClickAt(dlg, QPoint(bar.left(), bar.center().y()));
    const Colour left = dlg.GetColour();
    EXPECT_LT(colour::Red(left), 8);
    EXPECT_GT(colour::Blue(left), 247);
    // QRect's right is left + width - 1, the last pixel still inside the bar, so this click does
    // not fall beside it.
    ClickAt(dlg, QPoint(bar.right(), bar.center().y()));
    const Colour right = dlg.GetColour();
    EXPECT_GT(colour::Red(right), 247);
    EXPECT_LT(colour::Green(right), 8);
    EXPECT_LT(colour::Blue(right), 8);
    // Around the 0.6 stop the bar is yellow.
    ClickAt(dlg, QPoint(bar.left() + bar.width() * 6 / 10, bar.center().y()));
    // Yellow is high red with high green, so both channels are checked; the box has to follow the
    // click as well.
    EXPECT_GT(colour::Red(dlg.GetColour()), 240);
    EXPECT_GT(colour::Green(dlg.GetColour()), 240);
    EXPECT_EQ(dlg.Box(0)->text(), QString::number(colour::Red(dlg.GetColour())));
}

// Unlike the panel, this dialog leaves a number above 255 in its box and warns instead. The colour
// keeps its last valid value, and OK refuses to close until the number is corrected.
TEST_F(ColourDialogTest, ValuesAboveTheMaximumWarnOnEveryEditAndKeepTheDialogOpen) {
    CColorPanelDlg dlg(nullptr, 0x00102030, &m_dialogs);
    Expose(dlg);
    CChannelBox* red = dlg.Box(0);
    QTest::keyClick(red, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(red, "30");
    EXPECT_TRUE(m_dialogs.boxes.empty());
    // The start colour 0x00102030 has red 30 in hex, which is 48; the typed 30 is decimal. Green
    // 20 and blue 10 in hex stay.
    EXPECT_EQ(dlg.GetColour(), MakeColour(30, 0x20, 0x10)) << "a valid edit shows in the preview";
    QTest::keyClicks(red, "0");
    EXPECT_EQ(m_dialogs.boxes, std::vector<std::string>{kTooLargeBox});
    EXPECT_EQ(red->text(), "300") << "the dialog does not rewrite the box";
    QTest::keyClicks(red, "0");
    EXPECT_EQ(m_dialogs.boxes.size(), 2u);
    // A valid edit of another box neither warns nor takes the refused red value.
    QTest::keyClick(dlg.Box(1), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dlg.Box(1), "1");
    EXPECT_EQ(m_dialogs.boxes.size(), 2u);
    // Even the valid green 1 is not taken while the red box is out of range: the colour remains
    // the last one for which all three boxes were valid.
    EXPECT_EQ(dlg.GetColour(), MakeColour(30, 0x20, 0x10));

    ClickNamed(dlg, "clrDlgOk");
    EXPECT_EQ(m_dialogs.boxes.size(), 3u);
    EXPECT_EQ(m_dialogs.boxes.back(), kTooLargeBox);
    EXPECT_TRUE(dlg.isVisible());
    // Rejected is also the result of a QDialog that was never finished, so together with the
    // visible window this shows that OK did not close it.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);

    QTest::keyClick(red, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(red, "12");
    ClickNamed(dlg, "clrDlgOk");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // With red corrected to 12 the boxes are valid together, so the green 1 typed earlier finally
    // counts.
    EXPECT_EQ(dlg.GetColour(), MakeColour(12, 1, 0x10));
    EXPECT_EQ(m_dialogs.boxes.size(), 3u);
}

// ---- swatch ----

class SwatchTest : public ColourFixture {
protected:
    void SetUp() override {
        ColourFixture::SetUp();
        m_swatch = new CColorBtnDlg(&m_host);
        m_swatch->setGeometry(50, 60, 24, 20);
        // An arbitrary number that the swatch hands back with both of its signals, so an owner
        // with several swatches can tell them apart.
        m_swatch->SetIndex(5);
        m_swatch->SetDialogs(&m_dialogs);
        QObject::connect(m_swatch, &CColorBtnDlg::released, [this](bool notSelected, int index) {
            m_released.emplace_back(notSelected, index);
        });
        QObject::connect(m_swatch, &CColorBtnDlg::colourPicked, [this](Colour c, int index) {
            m_picked.emplace_back(c, index);
            // A copy of the busy events at the moment of the pick, which lets a test prove their
            // order relative to colourPicked.
            m_busyWhenPicked = m_host.busy;
        });
        Expose(m_host);
    }
    QPoint SwatchCentre() const { return Centre(m_swatch, &m_host); }

    HostWindow m_host;
    RecordingDialogs m_dialogs;
    CColorBtnDlg* m_swatch = nullptr;
    // The first value is true when the swatch was not selected at the release; the second is the
    // swatch's index.
    std::vector<std::pair<bool, int>> m_released;
    std::vector<std::pair<Colour, int>> m_picked;
    std::vector<bool> m_busyWhenPicked;
};

// The click mode decides whether a picker opens, and the colour-dialog flag merely which one. Each
// picker that opens is cancelled by WhenModal, so the swatch must keep its default colour
// throughout.
TEST_F(SwatchTest, OnlyTheClickModeDecidesWhetherAPickerOpens) {
    using Mode = CColorBtnDlg::ClickMode;
    struct Row {
        Mode mode;
        bool doubleClick;
        bool useColourDialog;
        const char* opens;  // class of the picker, or nullptr
    };
    const Row rows[] = {
        {Mode::ReportOnly, false, true, nullptr},
        {Mode::ReportOnly, true, true, nullptr},
        {Mode::ReportOnly, true, false, nullptr},
        {Mode::SingleClick, false, true, "CColorPanelDlg"},
        {Mode::SingleClick, false, false, "CPickClrDlg"},
        {Mode::DoubleClick, false, true, nullptr},
        {Mode::DoubleClick, true, true, "CColorPanelDlg"},
        {Mode::DoubleClick, true, false, "CPickClrDlg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.mode) << " double " << row.doubleClick
                                        << " dialog " << row.useColourDialog);
        m_swatch->SetClickMode(row.mode);
        m_swatch->SetUseColourDialog(row.useColourDialog);
        m_host.busy.clear();
        m_released.clear();
        std::vector<std::string> opened;
        WhenModal([&](QWidget* modal) {
            // In the rows without a picker there is no modal window, the action gets null and the
            // list stays empty.
            if (modal) opened.push_back(modal->metaObject()->className());
        });
        if (row.doubleClick)
            QTest::mouseDClick(m_host.windowHandle(), Qt::LeftButton, {}, SwatchCentre());
        else
            QTest::mouseClick(m_host.windowHandle(), Qt::LeftButton, {}, SwatchCentre());
        uitest::Settle();
        if (row.opens) {
            EXPECT_EQ(opened, std::vector<std::string>{row.opens});
            // Cancelling must end the busy state just as a pick does; otherwise the host would
            // stay busy after the dialog is gone.
            EXPECT_EQ(m_host.busy, (std::vector<bool>{true, false}));
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(m_host.busy.empty());
            // Every release reports, selected or not.
            EXPECT_EQ(m_released.size(), row.doubleClick ? 2u : 1u);
        }
        // This list is not cleared between the rows, so a pick in an earlier row would show here
        // too.
        EXPECT_TRUE(m_picked.empty()) << "cancelled pickers report nothing";
        EXPECT_EQ(m_swatch->GetColour(), CColorBtnDlg::kDefaultColour);
    }
}

TEST_F(SwatchTest, ADoubleClickPicksFromTheColourDialogWhileTheWindowIsBusy) {
    m_swatch->SetColour(0x00000000);
    std::vector<bool> busyDuringPick;
    // Starts at a value other than the expected 0, so the check below fails if the action never
    // reads the dialog.
    Colour startShown = 1;
    WhenModal([&](QWidget* modal) {
        auto* dlg = qobject_cast<CColorPanelDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        busyDuringPick = m_host.busy;
        startShown = dlg->GetColour();
        ClickNamed(*dlg, "clrDlgPalette17");  // FF0000
        ClickNamed(*dlg, "clrDlgOk");
    });
    // No click mode is set, so this also relies on the swatch's default: a double click opens the
    // full colour dialog.
    QTest::mouseDClick(m_host.windowHandle(), Qt::LeftButton, {}, SwatchCentre());
    EXPECT_EQ(startShown, 0u) << "the dialog starts from the swatch's colour";
    // While the dialog was open, the host had heard the start of the busy state but not its end.
    EXPECT_EQ(busyDuringPick, std::vector<bool>{true});
    EXPECT_EQ(m_swatch->GetColour(), 0x000000FFu);
    uitest::Settle();
    EXPECT_EQ(m_host.busy, (std::vector<bool>{true, false}));
    ASSERT_EQ(m_picked.size(), 1u);
    EXPECT_EQ(m_picked[0], (std::pair<Colour, int>{0x000000FF, 5}));
    // The busy state has already ended when the colour is reported, so a handler of colourPicked
    // runs with the window usable again.
    EXPECT_EQ(m_busyWhenPicked, (std::vector<bool>{true, false}));
    EXPECT_EQ(ShownAt(m_host, SwatchCentre()), 0x000000FFu);
}

TEST_F(SwatchTest, TheShortListPickerReturnsTheChosenSwatch) {
    m_swatch->SetClickMode(CColorBtnDlg::ClickMode::SingleClick);
    m_swatch->SetUseColourDialog(false);
    std::string title;
    WhenModal([&](QWidget* modal) {
        auto* dlg = qobject_cast<CPickClrDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        // Swatch 2 is clicked below, so the list needs at least three colours. If this fails, the
        // action ends early, WhenModal cancels the dialog and the size check after the click
        // fails.
        ASSERT_GE(dlg->SwatchCount(), 3);
        ClickNamed(*dlg, "pickClrSwatch2");
        // Lets the swatch's report reach the dialog before OK asks for the selection.
        uitest::Settle();
        ClickNamed(*dlg, "pickClrOk");
    });
    QTest::mouseClick(m_host.windowHandle(), Qt::LeftButton, {}, SwatchCentre());
    uitest::Settle();
    ASSERT_EQ(m_picked.size(), 1u);
    EXPECT_EQ(m_picked[0].first, gVar.ms.aPickColor[2].clr);
    EXPECT_EQ(m_swatch->GetColour(), gVar.ms.aPickColor[2].clr);
}

TEST_F(SwatchTest, ReleaseTellsWhetherTheSwatchWasSelected) {
    m_swatch->SetClickMode(CColorBtnDlg::ClickMode::ReportOnly);
    ClickAt(m_host, SwatchCentre());
    m_swatch->SetSelected(true);
    ClickAt(m_host, SwatchCentre());
    uitest::Settle();
    // Both clicks report, the first from an unselected swatch and the second from a selected one;
    // the flag tells the owner which case it was.
    EXPECT_EQ(m_released, (std::vector<std::pair<bool, int>>{{true, 5}, {false, 5}}));
    EXPECT_TRUE(m_swatch->IsSelected()) << "the owner selects, not the swatch";
}

TEST_F(SwatchTest, PaintsInsetSelectedCrossedAndFlat) {
    const Colour c = 0x00336699, bg = 0x00121212, frame = 0x00969696, red = 0x000000FF;
    struct Row {
        bool inset, selected, crossed;
        // Pixels of a 24 x 20 swatch: corner, 2 px in, 3 px in, inner, bottom-left corner.
        Colour corner, two, three, centre, bottomLeft;
    };
    // Inset leaves a margin of 3 px in the background colour, and a selection draws its frame on
    // the outermost pixels of it. Crossed replaces the fill with background and draws a red line
    // that reaches the bottom-left corner but not the top-left. Without inset the fill covers
    // everything, and the other two flags have no effect.
    const Row rows[] = {
        {true, false, false, bg, bg, c, c, bg},
        {true, true, false, frame, bg, c, c, frame},
        {true, false, true, bg, bg, bg, bg, red},
        {false, true, true, c, c, c, c, c},
    };
    m_swatch->SetColour(c);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.inset << row.selected << row.crossed);
        m_swatch->SetInset(row.inset);
        m_swatch->SetSelected(row.selected);
        m_swatch->SetCrossed(row.crossed);
        const QImage shown = m_swatch->grab().toImage();
        // The fixed pixel positions below assume this size; the last row of the picture is y 19.
        ASSERT_EQ(shown.size(), QSize(24, 20));
        EXPECT_EQ(FromQRgb(shown.pixel(0, 0)), row.corner);
        EXPECT_EQ(FromQRgb(shown.pixel(2, 2)), row.two);
        EXPECT_EQ(FromQRgb(shown.pixel(3, 3)), row.three);
        // The point (8, 5) lies off the red diagonal, so it shows the fill, or the background when
        // the swatch is crossed.
        EXPECT_EQ(FromQRgb(shown.pixel(8, 5)), row.centre);
        EXPECT_EQ(FromQRgb(shown.pixel(0, 19)), row.bottomLeft);
    }
}

// ---- short colour list ----

class PickClrTest : public ColourFixture {
protected:
    void SetColours(int count) {
        // Emptied first, so that no colour from the defaults or from a previous count remains
        // behind the new ones.
        gVar.ms.aPickColor.fill({});
        // Red rises and green falls by 10 per entry, from (5, 255, 100) to (145, 115, 100) for the
        // fifteenth, so a swatch showing its neighbour's colour is noticed.
        for (int i = 0; i < count; ++i)
            gVar.ms.aPickColor[size_t(i)] = {MakeColour(10 * i + 5, 255 - 10 * i, 100), i + 1};
        gVar.ms.nPickColorCount = count;
    }
};

TEST_F(PickClrTest, SwatchesAreSpacedByCountCentredAndTheFirstIsSelected) {
    // The counts lie on both sides of each change in spacing: 20 px up to 9 colours, 10 px from 10
    // to 12 and 6 px from 13. Fifteen swatches of 28 px with 14 gaps of 6 px take 504 px.
    const std::pair<int, int> rows[] = {{1, 20},  {9, 20}, {10, 10}, {11, 10},
                                        {12, 10}, {13, 6}, {15, 6}};
    for (auto [count, spacing] : rows) {
        SCOPED_TRACE(count);
        SetColours(count);
        CPickClrDlg dlg(nullptr, "Colour");
        ASSERT_TRUE(dlg.Prepare());
        ASSERT_EQ(dlg.SwatchCount(), count);
        EXPECT_EQ(CPickClrDlg::SwatchSpacing(count), spacing);
        const QRect first = dlg.Swatch(0).geometry();
        const QRect last = dlg.Swatch(count - 1).geometry();
        for (int i = 0; i < count; ++i) {
            const QRect r = dlg.Swatch(i).geometry();
            EXPECT_EQ(r.size(), QSize(28, 28));
            EXPECT_EQ(r.top(), 90);
            if (i > 0) {
                // QRect's right is the last pixel inside, so one more is subtracted to count just
                // the free pixels between the two swatches.
                EXPECT_EQ(r.left() - dlg.Swatch(i - 1).geometry().right() - 1, spacing);
            }
            EXPECT_EQ(dlg.Swatch(i).GetColour(), gVar.ms.aPickColor[size_t(i)].clr);
            EXPECT_EQ(dlg.Swatch(i).IsSelected(), i == 0);
            // In this mode a click in the list merely selects; any other mode could open a second
            // picker from within the first.
            EXPECT_EQ(dlg.Swatch(i).GetClickMode(), CColorBtnDlg::ClickMode::ReportOnly);
        }
        // Compares the free pixels on the left with those on the right. An odd number of them
        // cannot be halved, so a difference of 1 is accepted.
        EXPECT_LE(std::abs(first.left() - (dlg.width() - 1 - last.right())), 1);
        EXPECT_TRUE(dlg.OkButton().isEnabled());
    }
}

TEST_F(PickClrTest, AClickedSwatchIsSelectedAndOkReturnsIt) {
    SetColours(11);
    CPickClrDlg dlg(nullptr, "Colour");
    ASSERT_TRUE(dlg.Prepare());
    Expose(dlg);
    // Before a choice is made the dialog answers plain red, although swatch 0 is selected and
    // holds (5, 255, 100). The colour of the selection must therefore not be read from a dialog
    // that has just been opened.
    EXPECT_EQ(dlg.GetColour(), 0x000000FFu);
    ClickNamed(dlg, "pickClrSwatch7");
    uitest::Settle();
    EXPECT_EQ(dlg.Selected(), 7);
    // The list keeps one selection: choosing swatch 7 has to clear the first one, since a swatch
    // does not change its own selected state.
    EXPECT_FALSE(dlg.Swatch(0).IsSelected());
    EXPECT_TRUE(dlg.Swatch(7).IsSelected());
    ClickNamed(dlg, "pickClrOk");
    EXPECT_EQ(dlg.result(), CSkinDialog::kOk);
    EXPECT_EQ(dlg.GetColour(), gVar.ms.aPickColor[7].clr);

    // Straight to OK: the first swatch.
    WhenModal([](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->property(kWindowRoleProperty).toString(), "VorlynMsgTopWindow");
        ClickNamed(*modal, "pickClrOk");
    });
    EXPECT_EQ(CPickClrDlg::Pick(nullptr, "Colour"), gVar.ms.aPickColor[0].clr);
}

// An empty list offers nothing to return: OK is off and the dialog can only be cancelled.
TEST_F(PickClrTest, AnEmptyListCannotConfirm) {
    SetColours(0);
    CPickClrDlg dlg(nullptr, "");
    ASSERT_TRUE(dlg.Prepare());
    Expose(dlg);
    EXPECT_EQ(dlg.SwatchCount(), 0);
    // With no swatches the selection is -1, which must not be used as an index.
    EXPECT_EQ(dlg.Selected(), -1);
    EXPECT_FALSE(dlg.OkButton().isEnabled());
    // The click reaches a disabled button, so the dialog has to stay open with its result
    // unchanged.
    ClickNamed(dlg, "pickClrOk");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_NE(dlg.result(), CSkinDialog::kOk);

    // Starts as true, so the check at the end fails if the action never ran.
    bool okEnabled = true;
    WhenModal([&](QWidget* modal) {
        auto* pick = qobject_cast<CPickClrDlg*>(modal);
        ASSERT_NE(pick, nullptr);
        okEnabled = pick->OkButton().isEnabled();
        // OK must do nothing here as well; it is the exit button after it that ends the modal
        // loop.
        ClickNamed(*pick, "pickClrOk");
        ClickNamed(*pick, "pickClrExit");
    });
    EXPECT_FALSE(CPickClrDlg::Pick(nullptr, "Colour").has_value());
    EXPECT_FALSE(okEnabled);
}

TEST_F(PickClrTest, AMissingBackgroundEndsAsCancel) {
    test::TempDir empty;
    // The skins are looked up below this folder, and it is empty. No action is queued to close a
    // dialog, so Pick has to return by itself.
    gExeDir = empty.path();
    EXPECT_FALSE(CPickClrDlg::Pick(nullptr, "Colour").has_value());
}

// ---- what the user sees ----

// Every control of the panel and of both dialogs lies inside its window and clear of the
// others. With VORLYN_RENDER_DIR set, the renderings are written there as PNG files.
class LayoutTest : public ColourFixture {
protected:
    static void CheckChildren(QWidget& control) {
        std::vector<QWidget*> shown;
        for (QObject* object : control.children()) {
            auto* w = qobject_cast<QWidget*>(object);
            // Separate windows and hidden children are skipped. isVisibleTo asks whether the child
            // would show together with the control, so it does not depend on the control's own
            // visibility.
            if (!w || w->isWindow() || !w->isVisibleTo(&control)) continue;
            // A name is required because the failure messages below identify the controls by it.
            EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className();
            EXPECT_TRUE(control.rect().contains(w->geometry()))
                << w->objectName().toStdString() << " leaves "
                << control.objectName().toStdString();
            shown.push_back(w);
        }
        // Compares each pair once. Controls that merely touch do not intersect, since QRect counts
        // whole pixels. Children of the children are not looked at.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << shown[i]->objectName().toStdString() << " overlaps "
                    << shown[j]->objectName().toStdString();
    }
    static void Save(QWidget& w, const char* name) {
        const char* dir = std::getenv("VORLYN_RENDER_DIR");
        // Nothing is written when the variable is unset or empty. The folder must already exist,
        // because save does not create it.
        if (dir && *dir) w.grab().save(QString("%1/%2.png").arg(dir, name));
    }
};

TEST_F(LayoutTest, PanelAndDialogsKeepTheirControlsApart) {
    // The panel where the DPI page puts it, over the main window's picture.
    const QImage main = LoadFixedSkinImage("main_nr.png");
    ASSERT_FALSE(main.isNull());
    // The piece has the same 600 x 240 size as the patterned host, so the panel, 40 and 30 px into
    // it, covers the picture from (596, 613).
    HostWindow host(main.copy(556, 583, 600, 240));
    auto* panel = new CClrPanelDlg(&host);
    ASSERT_TRUE(panel->Create(host.Background(),
                              QRect(40, 30, CClrPanelDlg::kWidth, CClrPanelDlg::kHeight)));
    Expose(host);
    CheckChildren(*panel);
    Save(*panel, "colour-panel");

    RecordingDialogs dialogs;
    CColorPanelDlg dialog(nullptr, 0x00FFC804, &dialogs);
    Expose(dialog);
    CheckChildren(dialog);
    Save(dialog, "colour-dialog");

    // Fifteen colours, the largest count in the spacing test, make the widest row of swatches and
    // so the hardest case for the layout.
    gVar.ms.nPickColorCount = 15;
    for (int i = 0; i < 15; ++i)
        gVar.ms.aPickColor[size_t(i)] = {MakeColour(17 * i, 255 - 17 * i, 128), i};
    CPickClrDlg pick(nullptr, "Colour", "Choose the colour of the light");
    ASSERT_TRUE(pick.Prepare());
    Expose(pick);
    CheckChildren(pick);
    Save(pick, "pick-colour");
}

}  // namespace
