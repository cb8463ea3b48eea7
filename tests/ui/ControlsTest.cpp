// Buttons, drop-downs, popup menus, sliders and trees driven by real mouse and keyboard events.
#include <QHelpEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QToolTip>

#include "UiTest.h"
#include "ui/controls/ComboBtn.h"
#include "ui/controls/DialogEdit.h"
#include "ui/controls/PngBtn.h"
#include "ui/controls/PngSlider.h"
#include "ui/controls/SkinMenu.h"
#include "ui/controls/TextFit.h"
#include "ui/controls/TreeCtrlEx.h"

namespace {

using Look = CPngBtn::Look;

// Common ground for the control tests: a visible 600 by 400 page to put controls on, the menu
// library loaded, and a capture of the messages the controls report. The combo, slider and tree
// fixtures below derive from it and add one ready control each.
class ControlsTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        m_page.resize(600, 400);
        m_page.show();
        LoadMenuLibrary();
    }
    void TearDown() override {
        // Some tests end with a popup still open, so it is closed here, before the base fixture is
        // torn down.
        DestroyPoplix();
        UiFixture::TearDown();
    }
    // Declared in the base fixture, so it outlives controls that are locals of a test or members
    // of a derived fixture. A child of the page is therefore destroyed before its parent, and the
    // page never deletes an object it does not own.
    QWidget m_page;
    test::MessageCapture m_messages;
};

// ---- CPngBtn ----

TEST_F(ControlsTest, PushButtonShowsEveryStateAndReportsTheClick) {
    CPngBtn button;
    ASSERT_TRUE(button.CreatePngBtn(&m_page, "button_nr.png", "button_ov.png", "button_nr.png", 20,
                                    30, QImage(), CPngBtn::kPush, false, "Apply"));
    // The size is not passed in: 120 by 28 comes from the pictures, while 20, 30 is the position
    // asked for.
    EXPECT_EQ(button.geometry(), QRect(20, 30, 120, 28));
    EXPECT_EQ(button.CurrentLook(), Look::Normal);
    EXPECT_EQ(button.CurrentTextColour(), gVar.clrBtnTxtNr);

    QSignalSpy clicks(&button, &CPngBtn::clicked);
    // A simulated move is enough to set the hover state; the look and the text colour must change
    // together with it, as they do again for the press below.
    QTest::mouseMove(&button, QPoint(10, 10));
    EXPECT_TRUE(button.IsHover());
    EXPECT_EQ(button.CurrentLook(), Look::Hover);
    EXPECT_EQ(button.CurrentTextColour(), gVar.clrBtnTxtOv);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button.CurrentLook(), Look::Pressed);
    EXPECT_EQ(button.CurrentTextColour(), gVar.clrBtnTxtDn);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(button.GetCheck(), false);  // a push button never checks itself

    QEvent leave(QEvent::Leave);
    // The leave event is sent by hand, since nothing in the test moves the pointer off the button.
    // Without it the button would keep its hover look after the release.
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.CurrentLook(), Look::Normal);
    button.setEnabled(false);
    EXPECT_EQ(button.CurrentLook(), Look::Disabled);
    // Qt does not deliver mouse input to a disabled widget, so the click count stays at the 1
    // reached above.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ControlsTest, CheckButtonShowsPressedExactlyWhileChecked) {
    CPngBtn box;
    ASSERT_TRUE(box.CreatePngBtn(&m_page, "check_nr.png", "check_ov.png", "check_dn.png", 5, 5,
                                 QImage(), CPngBtn::kCheck, false, ""));
    // With this setting the check mark changes on the press, before any click is reported. The
    // click signal still waits for the release, so a handler reading GetCheck() sees the new
    // state.
    box.SetToggleOnPress(true);
    QSignalSpy clicks(&box, &CPngBtn::clicked);
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(box.GetCheck());
    EXPECT_EQ(box.CurrentLook(), Look::Pressed);
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(clicks.count(), 1);
    // A second full click goes through the same path: its press turns true into false, and the
    // release leaves that alone.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(box.GetCheck());

    // Checked and disabled shows the disabled (normal) picture, not the pressed one.
    box.SetCheck(true);
    // Disabled takes precedence over checked when the look is chosen. The check state itself is
    // not the subject here, only which picture wins.
    box.setEnabled(false);
    EXPECT_EQ(box.CurrentLook(), Look::Disabled);
    // Without toggling, a check button ignores the pressed state.
    box.setEnabled(true);
    box.SetCheck(false);
    box.SetToggleOnPress(false);
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_NE(box.CurrentLook(), Look::Pressed);
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(4, 4));
}

TEST_F(ControlsTest, MissingPictureLeavesTheButtonWithoutWindow) {
    CPngBtn button(&m_page);
    // Only the hover picture is absent here, yet creation as a whole fails: a button needs all
    // three pictures and does not fall back to the ones it has.
    EXPECT_FALSE(button.CreatePngBtn(&m_page, "button_nr.png", "nothing_ov.png", "button_nr.png", 0,
                                     0, QImage(), CPngBtn::kPush, false, "x"));
    EXPECT_FALSE(button.IsCreated());
    EXPECT_FALSE(button.isVisible());
    EXPECT_EQ(button.CurrentLook(), Look::None);
    // The absent picture surfaces as a size mismatch, and the message names the normal picture
    // rather than the one that could not be loaded.
    EXPECT_TRUE(m_messages.Has("The size of button_nr.png is not equal"));
    // Later calls on it are harmless.
    button.SetCheck(true);
    button.SetCaption("y");
    // An empty normal picture name is refused as well, and a failed button may be asked to create
    // itself again.
    EXPECT_FALSE(button.CreatePngBtn(&m_page, "", "a", "b", 0, 0, QImage(), 0, false, ""));
}

TEST_F(ControlsTest, SheetButtonTakesItsRectangleOfTheSheets) {
    QImage sheet(200, 100, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::black);
    // The single yellow pixel sits at the rectangle's top left corner in the sheet, so it must
    // turn up at (0, 0) of the button. An offset of one pixel in either direction would show black
    // instead.
    sheet.setPixelColor(50, 20, Qt::yellow);
    CPngBtn button;
    ASSERT_TRUE(button.CreatePngBtnFromSheets(&m_page, sheet, sheet, sheet, QRect(50, 20, 30, 10),
                                              CPngBtn::kPush, true, "Restore"));
    // One rectangle serves twice: as the part cut from each sheet and as the button's place on the
    // page.
    EXPECT_EQ(button.geometry(), QRect(50, 20, 30, 10));
    // Tooltips are switched on by the argument before the caption, and the caption then doubles as
    // the tooltip.
    EXPECT_EQ(button.toolTip(), "Restore");
    const QImage shown = button.grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::yellow));
}

TEST_F(ControlsTest, IconAndCaptionAreDrawnOverThePicture) {
    // Two buttons with the same pictures, one of them with an icon, so that a difference at the
    // probed pixel can only come from the icon.
    CPngBtn plain, withIcon;
    ASSERT_TRUE(plain.CreatePngBtn(&m_page, "button_nr.png", "button_ov.png", "button_nr.png", 0, 0,
                                   QImage(), CPngBtn::kPush, false, ""));
    ASSERT_TRUE(withIcon.CreatePngBtn(&m_page, "button_nr.png", "button_ov.png", "button_nr.png", 0,
                                      40, QImage(), CPngBtn::kPush, false, ""));
    QImage icon(8, 8, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::magenta);
    // A null image is refused with false, and the button accepts a real icon afterwards.
    EXPECT_FALSE(withIcon.SetIcon(QImage(), 6));
    EXPECT_TRUE(withIcon.SetIcon(icon, 6));
    const QImage a = plain.grab().toImage(), b = withIcon.grab().toImage();
    // The button is 28 pixels high, so y 14 is its middle, and x 8 lies just inside an 8-pixel
    // icon set with 6. The plain button is probed at the same point as a cross-check.
    EXPECT_EQ(b.pixelColor(8, 14), QColor(Qt::magenta));
    EXPECT_NE(a.pixelColor(8, 14), QColor(Qt::magenta));
    plain.SetCaption("OK");
    // Image a was taken before the caption was set, so any caption drawn makes the two pictures
    // differ.
    EXPECT_NE(plain.grab().toImage(), a);
}

// What a control paints itself, without the window background a grab would fill in first.
QImage Painted(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Leaving DrawWindowBackground out of the flags keeps unpainted pixels transparent, so two
    // renderings can be compared for what the control itself drew.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Mean lightness of a control's rendering over black (its transparent parts count as black).
double MeanLightness(const QImage& shown) {
    QImage flat(shown.size(), QImage::Format_RGB32);
    flat.fill(Qt::black);
    // The temporary painter ends with this statement, so the image is no longer being painted on
    // when its pixels are read below.
    QPainter(&flat).drawImage(0, 0, shown);
    double sum = 0;
    for (int y = 0; y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x) sum += flat.pixelColor(x, y).lightnessF();
    // An empty image would divide zero by zero and give NaN, with which the comparisons in the
    // tests are false. Pass only controls that have a size.
    return sum / (flat.width() * flat.height());
}

TEST_F(ControlsTest, DisabledButtonFadesItsPictureAndCaptionAndIgnoresThePointer) {
    CPngBtn button;
    ASSERT_TRUE(button.CreatePngBtn(&m_page, "button_nr.png", "button_ov.png", "button_nr.png", 20,
                                    30, QImage(), CPngBtn::kPush, false, "Apply"));
    const QImage enabled = Painted(button);
    button.setEnabled(false);
    EXPECT_EQ(button.CurrentLook(), Look::Disabled);
    const QImage disabled = Painted(button);
    EXPECT_NE(disabled, enabled);
    // The bound is relative to the enabled rendering, so it holds for any skin picture: the
    // disabled button must lose at least about 40 percent of its mean lightness.
    EXPECT_LT(MeanLightness(disabled), 0.6 * MeanLightness(enabled));
    // The caption fades too: its brightest pixel is darker than the enabled caption's.
    auto brightest = [](const QImage& image) {
        double best = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                best = std::max(best, QColor::fromRgba(image.pixel(x, y)).lightnessF() *
                                          qAlpha(image.pixel(x, y)) / 255.0);
        return best;
    };
    EXPECT_LT(brightest(disabled), 0.7 * brightest(enabled));

    // The pointer over a disabled button does not light it.
    QTest::mouseMove(&button, QPoint(10, 10));
    EXPECT_EQ(button.CurrentLook(), Look::Disabled);
    // Comparing the whole rendering also catches a hover effect that CurrentLook() would not show.
    EXPECT_EQ(Painted(button), disabled);
    button.setEnabled(true);
    // The target differs from the earlier (10, 10), so the pointer really moves after the button
    // is enabled again, and the hover look has an event to follow.
    QTest::mouseMove(&button, QPoint(12, 10));
    EXPECT_EQ(button.CurrentLook(), Look::Hover);
}

TEST_F(ControlsTest, PictureOnlyButtonsShowTheirDescriptionAsTooltipOnlyWithTooltipsOn) {
    CPngBtn withTips, withoutTips;
    ASSERT_TRUE(withTips.CreatePngBtn(&m_page, "min_nr.png", "min_ov.png", "min_ov.png", 10, 10,
                                      QImage(), CPngBtn::kPush, true, ""));
    ASSERT_TRUE(withoutTips.CreatePngBtn(&m_page, "min_nr.png", "min_ov.png", "min_ov.png", 40, 10,
                                         QImage(), CPngBtn::kPush, false, ""));
    // No caption, so nothing to show yet.
    EXPECT_TRUE(withTips.toolTip().isEmpty());
    // The description always reaches the accessible name, but becomes the tooltip only where
    // tooltips were switched on at creation. A button without them stays readable for assistive
    // tools.
    withTips.SetDescription("Minimise");
    withoutTips.SetDescription("Minimise");
    EXPECT_EQ(withTips.toolTip(), "Minimise");
    EXPECT_TRUE(withoutTips.toolTip().isEmpty());
    EXPECT_EQ(withTips.accessibleName(), "Minimise");
    EXPECT_EQ(withoutTips.accessibleName(), "Minimise");

    // The tooltip request the pointer's rest sends shows the text.
    const QPoint at(5, 5);
    // A help event needs the position twice, in widget and in global coordinates. Sending it
    // directly spares the test the wait for the tooltip delay.
    QHelpEvent help(QEvent::ToolTip, at, withTips.mapToGlobal(at));
    QApplication::sendEvent(&withTips, &help);
    EXPECT_EQ(QToolTip::text(), "Minimise");
    QToolTip::hideText();
    // Qt hides a tooltip after a short delay, so the test polls until it is gone. Otherwise the
    // first button's tooltip could still be visible when the second button is checked.
    QTRY_VERIFY(!QToolTip::isVisible());
    QHelpEvent none(QEvent::ToolTip, at, withoutTips.mapToGlobal(at));
    QApplication::sendEvent(&withoutTips, &none);
    EXPECT_FALSE(QToolTip::isVisible());
}

// ---- CComboBtn and the popup menu ----

class ComboTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // A fatal failure inside SetUp makes gtest skip the test body, so the tests may use
        // m_combo without checking its creation.
        ASSERT_TRUE(m_combo.CreatePngBtnEx(&m_page, "keymenu_nr.png", "keymenu_ov.png",
                                           "keymenu_ov.png", QRect(10, 10, 205, 24), CPngBtn::kPush,
                                           false, false, ""));
    }
    // Clicks the button and returns whichever menu is open afterwards. The result is null if the
    // current list has no entries, so callers assert on it before use; the pointer goes stale once
    // the menu closes.
    SkinMenu* Open() {
        QTest::mouseClick(&m_combo, Qt::LeftButton, {}, QPoint(20, 12));
        return OpenMenu();
    }
    CComboBtn m_combo;
};

TEST_F(ComboTest, ChoosingAnEntryWithTheMouseSetsCaptionAndTellsTheOwner) {
    m_combo.AppendEntry(0, 11, "Slow");
    m_combo.AppendEntry(0, 22, "Fast");
    QSignalSpy commands(&m_combo, &CPngBtn::clicked);
    QSignalSpy chosen(&m_combo, &CComboBtn::chosen);
    SkinMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(commands.count(), 0);  // pressing the button itself is no command
    EXPECT_EQ(menu->RowCount(), 2);
    // The menu is four pixels narrower than the 205-pixel button it belongs to.
    EXPECT_EQ(menu->width(), 205 - 4);
    // The tag is the number of the list shown, here the default list 0. The test with list 2
    // further down gets 2.
    EXPECT_EQ(menu->Tag(), 0);
    const QPoint row = menu->RowRect(1).center();
    QTest::mouseMove(menu, row);
    EXPECT_EQ(menu->HotRow(), 1);
    // The menu pointer is not used after this click, because choosing a row closes the menu.
    QTest::mouseClick(menu, Qt::LeftButton, {}, row);
    uitest::Settle();
    EXPECT_EQ(OpenMenu(), nullptr);
    ASSERT_EQ(chosen.count(), 1);
    // The signal carries the entry's id, 22, not its row, 1. Both are readable from the combo
    // afterwards, along with the new caption.
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 22);
    EXPECT_EQ(commands.count(), 1);
    EXPECT_EQ(m_combo.Caption(), "Fast");
    EXPECT_EQ(m_combo.SelectedId(), 22);
    EXPECT_EQ(m_combo.SelectedIndex(), 1);
}

TEST_F(ComboTest, KeyboardChoosesAndEscapeDismissesWithoutChoice) {
    m_combo.AppendEntry(0, 1, "One");
    m_combo.AppendEntry(0, 2, "Two");
    m_combo.AppendEntry(0, 3, "Three");
    QSignalSpy chosen(&m_combo, &CComboBtn::chosen);
    SkinMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    // Escape closes the menu without a chosen signal, so the owner is told nothing.
    QTest::keyClick(menu, Qt::Key_Escape);
    uitest::Settle();
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_EQ(chosen.count(), 0);

    menu = Open();
    ASSERT_NE(menu, nullptr);
    // A reopened menu starts with no hot row. The three Downs go to rows 0, 1 and 2, and Up goes
    // back to 1, whose entry has id 2.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Up);
    EXPECT_EQ(menu->HotRow(), 1);
    QTest::keyClick(menu, Qt::Key_Return);
    uitest::Settle();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
}

TEST_F(ComboTest, OnlyTheFirstTwentyEntriesAreOfferedAndSelectable) {
    // The ids run from 100 to 124. With a limit of twenty, the last one on offer is 119, at index
    // 19.
    for (int i = 0; i < 25; ++i) m_combo.AppendEntry(0, 100 + i, "Entry " + std::to_string(i));
    SkinMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->RowCount(), 20);
    DestroyPoplix();
    // Id 122 was appended, at index 22, but lies past the limit. It is refused just as if it did
    // not exist, and no selection is made.
    EXPECT_FALSE(m_combo.SelectById(122));
    EXPECT_EQ(m_combo.SelectedIndex(), -1);
    EXPECT_TRUE(m_combo.SelectById(119));
    // Index -1 is the way to clear a selection: the id goes from 119 to -1 and the caption becomes
    // empty.
    m_combo.SelectByIndex(-1);
    EXPECT_EQ(m_combo.SelectedId(), -1);
    EXPECT_EQ(m_combo.Caption(), "");
    m_combo.SelectByIndex(30);  // past the end: nothing changes
    EXPECT_EQ(m_combo.SelectedId(), -1);
}

TEST_F(ComboTest, LongTextsAreCutAndEmptyListsOpenNothing) {
    // List 0 has no entries at this point, so the click opens no menu at all instead of an empty
    // one.
    EXPECT_EQ(Open(), nullptr);
    // Entries belong to numbered lists and only the current list is shown, so list 2 has to be
    // made current before index 0 means this entry.
    m_combo.AppendEntry(2, 5, std::string(45, 'x'));
    m_combo.SetCurrentList(2);
    m_combo.SelectByIndex(0);
    // Of the 45 characters, 39 are kept. Two entries that differ only after that would have the
    // same caption, which is why the id is the thing to rely on.
    EXPECT_EQ(m_combo.Caption(), std::string(39, 'x'));
    SkinMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Tag(), 2);
}

TEST_F(ControlsTest, MenuShowsSubEntriesUnderTheirParentAndKeepsOneMenuOpen) {
    std::vector<MenuItem> items;
    AddMenuItem(items, kMenuTopLevel, 0, 10, "Mouse");
    AddMenuItem(items, kMenuTopLevel, 1, 20, "Keys");
    // The first number names the parent by its own item number: "Keys" was added as item 1, so
    // "Copy" and "Paste" go beneath it. The ids 21 and 22 play no part in that link.
    AddMenuItem(items, 1, 2, 21, "Copy");
    AddMenuItem(items, 1, 3, 22, "Paste");
    int chosenId = -1, chosenTag = -1;
    SkinMenu* first = OpenSkinMenu(nullptr, 4, &m_page, 160, QPoint(0, 0), MenuColours{}, 7, items);
    ASSERT_NE(first, nullptr);
    // A QPointer turns null when its object is deleted, which lets the test see the first menu go
    // without touching a dangling pointer.
    QPointer<SkinMenu> firstGuard(first);
    SkinMenu* menu =
        OpenSkinMenu(nullptr, 4, &m_page, 160, QPoint(10, 10), MenuColours{}, 9, items);
    uitest::Settle();
    EXPECT_TRUE(firstGuard.isNull());  // opening a menu closes the previous one
    ASSERT_NE(menu, nullptr);
    // The handler closes the menu before it stores the result. The id and tag arrive by value, so
    // they remain usable once the menu they came from is closed, and the menu has to cope with
    // being closed from within its own signal.
    QObject::connect(menu, &SkinMenu::chosen, [&](int id, int tag) {
        DestroyPoplix();
        chosenId = id;
        chosenTag = tag;
    });
    // Four items were added, but only the two top-level ones count as rows; the others belong to
    // the side menu.
    EXPECT_EQ(menu->RowCount(), 2);
    EXPECT_TRUE(menu->RowHasChildren(1));
    // Two Downs reach row 1, "Keys", and Right opens its side menu.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Right);
    SkinMenu* side = menu->SideMenu();
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->RowCount(), 2);
    EXPECT_EQ(side->RowText(1), "Paste");
    // Opening by keyboard already makes the side menu's first row hot, so a single Down reaches
    // "Paste" at row 1. Without that, Return would choose "Copy" and report 21.
    QTest::keyClick(side, Qt::Key_Down);
    QTest::keyClick(side, Qt::Key_Return);
    uitest::Settle();
    EXPECT_EQ(chosenId, 22);
    // A choice in the side menu is reported through the main menu's signal, with the main menu's
    // tag 9.
    EXPECT_EQ(chosenTag, 9);
    EXPECT_EQ(OpenMenu(), nullptr);
    DestroyPoplix();  // safe with nothing open
    DestroyPoplix();
}

// ---- sliders ----

class SliderTest : public ControlsTest {
protected:
    // Builds a horizontal bar at (20, 50) on the page. With the default width and ten steps,
    // neighbouring positions lie 20 pixels apart, which is what the pixel figures in the tests
    // rest on. A failed assertion here only leaves this helper, not the test that called it.
    void Make(int min, int max, int width = 200) {
        const QImage thumb = LoadSkinImage("slider.png");
        ASSERT_TRUE(m_bar.CreateSliderFromSkin(QImage(), QRect(), thumb, "bar.png", "bar_ov.png",
                                               std::nullopt, &m_page, min, max, 104, 290,
                                               QRect(20, 50, width, 14)));
    }
    // A point of the track in the coordinates the (moving) thumb has now: drag events go to
    // the thumb while it holds the mouse.
    QPoint OnTrack(int x, int y) {
        // The conversion goes through global coordinates and uses the thumb's place at the time of
        // the call. Compute the point anew for each event; one kept from before a move would be
        // off by the distance the thumb has travelled.
        return m_bar.Thumb().mapFromGlobal(m_bar.mapToGlobal(QPoint(x, y)));
    }
    CPngSliderBar m_bar;
};

TEST_F(SliderTest, PixelToPositionFollowsTheRoundingRules) {
    Make(0, 10);
    CPngSlider& thumb = m_bar.Thumb();
    // Positions 1 and 2 are centred at 20 and 40, so 30 is the border between them: 29 gives 1 and
    // 31 gives 2. Pixels beyond either end are held to the range.
    EXPECT_EQ(thumb.PositionAt(29), 1);
    EXPECT_EQ(thumb.PositionAt(31), 2);
    EXPECT_EQ(thumb.PositionAt(-50), 0);
    EXPECT_EQ(thumb.PositionAt(500), 10);
    // The entries are pixel places for positions 0 to 3, and two of them coincide at 30. Four
    // entries match the four positions of the range, so no warning is reported.
    const int32_t scale[] = {10, 30, 30, 50};
    m_bar.SetRange(0, 3);
    m_bar.SetScalePos(4, scale);
    EXPECT_EQ(thumb.PositionAt(30), 2);  // ties go to the higher index
    EXPECT_TRUE(m_messages.messages().empty());
}

TEST_F(SliderTest, DraggingReportsLiveValuesAndCommitsOnRelease) {
    Make(0, 10);
    const int32_t dpi[] = {400, 800, 1200, 1600, 2000, 2400, 3200, 4000, 5000, 6400, 8000};
    // Eleven values for positions 0 to 10. From here on SetPosition and GetValue speak in table
    // values, so 800 stands for position 1.
    m_bar.SetValueTable(11, dpi);
    // With false as the second argument no valueCommitted is sent; the range test further down
    // passes true to get one.
    m_bar.SetPosition(800, false);
    QSignalSpy live(&m_bar, &CPngSliderBar::valueChanging);
    QSignalSpy committed(&m_bar, &CPngSliderBar::valueCommitted);
    CPngSlider& thumb = m_bar.Thumb();
    EXPECT_EQ(thumb.x() + thumb.width() / 2, 20);  // position 1 centred at pixel 20

    const QPoint grip(thumb.width() / 2, thumb.height() / 2);
    QTest::mousePress(&thumb, Qt::LeftButton, {}, grip);
    EXPECT_TRUE(thumb.IsDragging());
    // Moves in track coordinates: the grip was at 20.
    QTest::mouseMove(&thumb, OnTrack(40, grip.y()));
    // Pixels 40 and 41 both round to position 2, so the two moves yield a single live report with
    // the value 1200. Moving five pixels down must not shift the thumb vertically.
    QTest::mouseMove(&thumb, OnTrack(41, grip.y() + 5));  // the cross axis stays
    uitest::Settle();
    ASSERT_EQ(live.count(), 1);
    EXPECT_EQ(live.at(0).at(0).toInt(), 1200);
    // The second signal argument is the 290 given at creation, by which an owner can tell its
    // sliders apart.
    EXPECT_EQ(live.at(0).at(1).toInt(), 290);
    EXPECT_EQ(thumb.y(), 0);
    QTest::mouseRelease(&thumb, Qt::LeftButton, {}, OnTrack(41, grip.y() + 5));
    uitest::Settle();
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.at(0).at(0).toInt(), 1200);
    EXPECT_EQ(m_bar.GetValue(), 1200);
    EXPECT_FALSE(thumb.IsDragging());
}

TEST_F(SliderTest, DragBackToTheStartCommitsNothing) {
    Make(0, 10);
    QSignalSpy committed(&m_bar, &CPngSliderBar::valueCommitted);
    m_bar.SetPosition(5, false);
    CPngSlider& thumb = m_bar.Thumb();
    const QPoint grip(thumb.width() / 2, thumb.height() / 2);
    QTest::mousePress(&thumb, Qt::LeftButton, {}, grip);
    // Position 5 is centred at 100, and 103 / 20 rounds back to 5. The release finds the value it
    // started from, so there is nothing to commit.
    QTest::mouseMove(&thumb, OnTrack(103, grip.y()));
    QTest::mouseRelease(&thumb, Qt::LeftButton, {}, OnTrack(103, grip.y()));
    uitest::Settle();
    EXPECT_EQ(committed.count(), 0);
    EXPECT_EQ(m_bar.GetValue(), 5);
}

TEST_F(SliderTest, TrackClicksCommitEvenWithoutChangeUnlessLocked) {
    Make(0, 10);
    QSignalSpy committed(&m_bar, &CPngSliderBar::valueCommitted);
    // 161 / 20 is about 8.05, so the click lands on position 8, centred at 160. No value table is
    // set, so the value is the position itself.
    QTest::mouseClick(&m_bar, Qt::LeftButton, {}, QPoint(161, 7));
    uitest::Settle();
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.at(0).at(0).toInt(), 8);
    EXPECT_EQ(m_bar.GetValue(), 8);
    // Beside the thumb, on the position it already has: still reported.
    QTest::mouseClick(&m_bar, Qt::LeftButton, {}, QPoint(151, 7));
    uitest::Settle();
    EXPECT_EQ(committed.count(), 2);
    EXPECT_EQ(committed.at(1).at(0).toInt(), 8);
    m_bar.SetLocked(true);
    // Pixel 40 would be position 2. A locked bar neither moves nor reports, unlike the click
    // before it that moved nothing but was still reported.
    QTest::mouseClick(&m_bar, Qt::LeftButton, {}, QPoint(40, 7));
    uitest::Settle();
    EXPECT_EQ(committed.count(), 2);
    EXPECT_EQ(m_bar.GetValue(), 8);
}

TEST_F(SliderTest, KeysOnTheThumbStepAndCommit) {
    Make(0, 10);
    const int32_t dpi[] = {400, 800, 1200, 1600, 2000, 2400, 3200, 4000, 5000, 6400, 8000};
    m_bar.SetValueTable(11, dpi);
    m_bar.SetPosition(800, false);
    QSignalSpy committed(&m_bar, &CPngSliderBar::valueCommitted);
    CPngSlider& thumb = m_bar.Thumb();
    // The steps build on each other, starting from 800. Up and Left go towards lower values, and
    // PageUp also moves by one entry here, from 8000 to 6400. The second Right and the final Left
    // run into the ends.
    const struct {
        Qt::Key key;
        int32_t value;
    } steps[] = {{Qt::Key_Right, 1200}, {Qt::Key_Up, 800},      {Qt::Key_End, 8000},
                 {Qt::Key_Right, 8000}, {Qt::Key_PageUp, 6400}, {Qt::Key_Home, 400},
                 {Qt::Key_Left, 400}};
    for (const auto& step : steps) {
        QTest::keyClick(&thumb, step.key);
        // The value is current right after the key, before Settle() runs; the signals are counted
        // only after it.
        EXPECT_EQ(m_bar.GetValue(), step.value) << step.key;
    }
    uitest::Settle();
    // Only the keys that moved the thumb are reported.
    ASSERT_EQ(committed.count(), 5);
    // Index 2 is the End key, the third key that moved the thumb after Right and Up.
    EXPECT_EQ(committed.at(2).at(0).toInt(), 8000);
    EXPECT_EQ(committed.at(2).at(1).toInt(), 290);
    m_bar.SetLocked(true);
    // End would go to 8000, so the unchanged 400 shows that the lock holds for keys as well as for
    // clicks.
    QTest::keyClick(&thumb, Qt::Key_End);
    uitest::Settle();
    EXPECT_EQ(m_bar.GetValue(), 400);
    EXPECT_EQ(committed.count(), 5);
}

TEST_F(SliderTest, SetPositionRulesAndNotification) {
    Make(2, 12);
    QSignalSpy committed(&m_bar, &CPngSliderBar::valueCommitted);
    // Too large a value also goes to the minimum: 40 ends at 2, not at 12.
    m_bar.SetPosition(40, false);  // outside the range: the minimum
    EXPECT_EQ(m_bar.GetValue(), 2);
    m_bar.SetPosition(7, true);
    uitest::Settle();
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.at(0).at(0).toInt(), 7);
    // Position 7 is five steps above the minimum 2, each 20 pixels long, and the fill includes the
    // centre pixel: 20 * 5 + 1 = 101.
    EXPECT_EQ(m_bar.FillLength(), 20 * 5 + 1);
    const int32_t values[] = {5, 10, 15};
    m_bar.SetValueTable(3, values);
    m_bar.SetPosition(10, false);
    EXPECT_EQ(m_bar.GetValue(), 10);
    // With a table, an unknown value is ignored and not replaced by the minimum, as happens above
    // for a plain range.
    m_bar.SetPosition(11, false);  // not in the table: the thumb stays
    EXPECT_EQ(m_bar.GetValue(), 10);
}

TEST_F(SliderTest, CreationFailuresAndScaleWarningsGiveTheirMessages) {
    CPngSliderBar bar;
    // The thumb picture is the third argument. A null one makes creation fail with a message of
    // its own, before any track picture matters.
    EXPECT_FALSE(bar.CreateSlider(QImage(), QRect(), QImage(), "x", "", std::nullopt, &m_page, 0, 5,
                                  1, 1, QRect(0, 0, 50, 10)));
    EXPECT_TRUE(m_messages.Has("Slider img is null"));
    EXPECT_FALSE(bar.CreateSliderFromSkin(QImage(), QRect(), LoadSkinImage("slider.png"),
                                          "nothing.png", "", std::nullopt, &m_page, 0, 5, 1, 1,
                                          QRect(0, 0, 50, 10)));
    EXPECT_TRUE(m_messages.Has("File not exist: " + SkinFilePath("nothing.png")));
    Make(0, 3);
    // The range 0 to 3 has four positions, so two scale entries do not match it. This is reported
    // as a message; the call returns nothing to check.
    const int32_t scale[] = {1, 2};
    m_bar.SetScalePos(2, scale);
    EXPECT_TRUE(m_messages.Has("CPngSlider::SetScalePos  dwScale and Range unmatch!"));
}

TEST(AverageScale, EvenlySpacedPositions) {
    int32_t out[4] = {};
    // The centres start at half of 10, which is 5, and share the remaining 90 pixels in three
    // steps of 30: 5, 35, 65, 95. The return value equals the number of positions written.
    EXPECT_EQ(average_scale_on_bar(100, 10, 4, out), 4);
    EXPECT_EQ(std::vector<int32_t>(out, out + 4), (std::vector<int32_t>{5, 35, 65, 95}));
    test::MessageCapture messages;
    int32_t many[3] = {};
    // Here 10 - 10 leaves no room to spread three positions over, which triggers the message.
    average_scale_on_bar(10, 10, 3, many);
    EXPECT_TRUE(messages.Has("Scale num too much"));
}

// ---- tree ----

class TreeTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The 256 is the tree's own number, which comes back as the first argument of itemPressed.
        ASSERT_TRUE(m_tree.CreateTree(QImage(), SkinFilePath("tree_expanded.png"),
                                      SkinFilePath("tree_collapsed.png"), QRect(10, 10, 220, 160),
                                      QRect(), &m_page, 256, nullptr));
    }
    // Gives a point in viewport coordinates, which is where the mouse tests send their events. The
    // item has to be visible: inside a collapsed group its rectangle is invalid and the centre
    // means nothing.
    QPoint Centre(TreeItem item) { return m_tree.ItemRect(item).center(); }
    CTreeCtrlEx m_tree;
};

TEST_F(TreeTest, ClicksOnItemsReachTheOwnerOnceWithTheirItem) {
    const QImage icon = LoadSkinImage("proico.png");
    const TreeItem a = m_tree.AddItem(false, 0, false, icon, false, "Profile 1", 501, 0, 0);
    const TreeItem b = m_tree.AddItem(false, 0, false, icon, false, "Profile 2", 502, 0, 0);
    QSignalSpy pressed(&m_tree, &CTreeCtrlEx::itemPressed);
    // The tree's viewport takes the mouse events, so clicks are sent there. Keys go to the tree
    // widget itself in the test of the Delete key.
    QTest::mouseClick(m_tree.viewport(), Qt::LeftButton, {}, Centre(b));
    uitest::Settle();
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toInt(), 256);
    // The signal hands over the item handle; the value given to AddItem, such as 501, is looked up
    // through FindRecord.
    EXPECT_EQ(pressed.at(0).at(1).value<TreeItem>(), b);
    EXPECT_EQ(m_tree.Selected(), b);
    QTest::mouseClick(m_tree.viewport(), Qt::LeftButton, {}, Centre(b));
    uitest::Settle();
    EXPECT_EQ(pressed.count(), 1);  // the selected item again: no second report
    QTest::mouseClick(m_tree.viewport(), Qt::LeftButton, {}, Centre(a));
    uitest::Settle();
    EXPECT_EQ(pressed.count(), 2);
    EXPECT_EQ(m_tree.FindRecord(m_tree.Selected())->value, 501);
}

TEST_F(TreeTest, EmptySpaceClicksFollowTheSetting) {
    // The third argument selects the new item on creation, so there is a selection the clicks on
    // empty space could clear.
    m_tree.AddItem(false, 0, true, QImage(), false, "Only", 1, 0, 0);
    QSignalSpy pressed(&m_tree, &CTreeCtrlEx::itemPressed);
    m_tree.SetClicksOnEmpty(false);
    // The point (50, 120) is well below the single row. With the setting off, such a click is not
    // reported and also leaves the selection in place.
    QTest::mouseClick(m_tree.viewport(), Qt::LeftButton, {}, QPoint(50, 120));
    uitest::Settle();
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_NE(m_tree.Selected(), 0u);
    m_tree.SetClicksOnEmpty(true);
    QTest::mouseClick(m_tree.viewport(), Qt::LeftButton, {}, QPoint(50, 120));
    uitest::Settle();
    ASSERT_EQ(pressed.count(), 1);
    // Item 0 stands for no item. An owner handling itemPressed has to expect it once clicks on
    // empty space are enabled, and the selection is already cleared.
    EXPECT_EQ(pressed.at(0).at(1).value<TreeItem>(), 0u);
    EXPECT_EQ(m_tree.Selected(), 0u);
    // This switch turns off reports from the whole tree, including the empty space enabled just
    // before.
    m_tree.SetClicksEnabled(false);
    QTest::mouseClick(m_tree.viewport(), Qt::LeftButton, {}, QPoint(50, 10));
    uitest::Settle();
    EXPECT_EQ(pressed.count(), 1);
}

TEST_F(TreeTest, ExpanderClicksAndDoubleClicksOpenGroups) {
    const TreeItem group = m_tree.AddItem(true, 0, false, QImage(), false, "Folder", 1, 0, 0);
    const TreeItem child = m_tree.AddItem(false, group, false, QImage(), false, "Macro", 2, 0, 0);
    EXPECT_FALSE(m_tree.ItemRect(child).isValid());  // collapsed
    // A single click on the expander is enough to open the group. ItemRect() of the child is valid
    // right away, with no need to wait for a repaint.
    QTest::mouseClick(m_tree.viewport(), Qt::LeftButton, {}, m_tree.ExpanderRect(group).center());
    EXPECT_TRUE(m_tree.FindRecord(group)->expanded);
    EXPECT_TRUE(m_tree.ItemRect(child).isValid());
    QSignalSpy doubles(&m_tree, &CTreeCtrlEx::itemDoubleClicked);
    // The group was open, so a double click on its text closes it, and it is reported exactly
    // once.
    QTest::mouseDClick(m_tree.viewport(), Qt::LeftButton, {}, Centre(group));
    uitest::Settle();
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_FALSE(m_tree.FindRecord(group)->expanded);
    // Selecting by value opens the parent.
    ASSERT_NE(m_tree.SelectByValue(2), nullptr);
    // The child sat in a collapsed group. Selecting it by its value 2 opens the group again, so
    // the selected row is never a hidden one here.
    EXPECT_EQ(m_tree.Selected(), child);
    EXPECT_TRUE(m_tree.FindRecord(group)->expanded);
}

TEST_F(TreeTest, RightReleaseAndDeleteKeyAreReported) {
    const TreeItem a = m_tree.AddItem(false, 0, false, QImage(), false, "A", 1, 0, 0);
    QSignalSpy right(&m_tree, &CTreeCtrlEx::rightReleased);
    QSignalSpy deleted(&m_tree, &CTreeCtrlEx::deleteReleased);
    // The right button is reported with the item under the pointer. The item was added without the
    // select flag, yet it is the selected one at the end.
    QTest::mouseClick(m_tree.viewport(), Qt::RightButton, {}, Centre(a));
    QTest::keyClick(&m_tree, Qt::Key_Delete);
    QTest::keyClick(&m_tree, Qt::Key_Down);  // other keys are swallowed
    uitest::Settle();
    ASSERT_EQ(right.count(), 1);
    EXPECT_EQ(right.at(0).at(1).value<TreeItem>(), a);
    ASSERT_EQ(deleted.count(), 1);
    // The Delete report carries item 0, not the selected item, so an owner that wants to delete
    // something has to ask Selected() for it.
    EXPECT_EQ(deleted.at(0).at(1).value<TreeItem>(), 0u);
    EXPECT_EQ(m_tree.Selected(), a);
}

TEST_F(TreeTest, GroupDepthLimitAndLeafParentsAreRefused) {
    TreeItem parent = 0;
    for (int depth = 0; depth < 5; ++depth) {
        parent = m_tree.AddItem(true, parent, false, QImage(), false, "G", depth, 0, 0);
        // Zero is the result of a refused insertion but also the parent that means top level.
        // Passing on an unchecked failure would add the next group at the top and hide the
        // refusal, so each result is asserted.
        ASSERT_NE(parent, 0u) << depth;
    }
    // Five nested groups have depths 0 to 4. A sixth group is refused, while an ordinary item may
    // still go below the deepest one.
    EXPECT_EQ(m_tree.Depth(parent), 4);
    EXPECT_EQ(m_tree.AddItem(true, parent, false, QImage(), false, "Too deep", 9, 0, 0), 0u);
    const TreeItem leaf = m_tree.AddItem(false, parent, false, QImage(), false, "Leaf", 9, 0, 0);
    EXPECT_NE(leaf, 0u);
    // A leaf cannot be a parent, whatever its depth. The root cannot be a neighbour either, so
    // inserting next to it also returns 0.
    EXPECT_EQ(m_tree.AddItem(false, leaf, false, QImage(), false, "Under leaf", 10, 0, 0), 0u);
    EXPECT_EQ(m_tree.InsertItemAfter(kTreeRoot, false, false, QImage(), "x", 0, 0), 0u);
}

TEST_F(TreeTest, InsertAfterBeforeDeleteAndWalk) {
    const TreeItem a = m_tree.AddItem(false, 0, false, QImage(), false, "A", 1, 0, 0);
    const TreeItem c = m_tree.AddItem(false, 0, false, QImage(), false, "C", 3, 0, 0);
    // The third argument picks the side: false puts B after A, and true in the next call puts Z
    // before A. Together with C, added earlier, this gives Z, A, B, C.
    m_tree.InsertItemAfter(a, false, false, QImage(), "B", 2, 0);
    m_tree.InsertItemAfter(a, false, true, QImage(), "Z", 0, 0);
    std::vector<std::string> texts;
    m_tree.ForEachChild(
        0,
        [&](TreeItem, TreeItemRecord*, const std::string& t) {
            texts.push_back(t);
            // The walk goes on as long as the callback returns 0, so all four texts are collected.
            return 0;
        },
        false);
    EXPECT_EQ(texts, (std::vector<std::string>{"Z", "A", "B", "C"}));
    m_tree.DeleteItem(c);
    EXPECT_EQ(m_tree.Count(), 3);
    // After deletion the old handle is simply not found. Code that keeps handles should test the
    // FindRecord result for null before using it.
    EXPECT_EQ(m_tree.FindRecord(c), nullptr);
    m_tree.SetItem(a, "Renamed", 42);
    EXPECT_EQ(m_tree.ItemText(a), "Renamed");
    EXPECT_EQ(m_tree.FindRecord(a)->value, 42);
    m_tree.DeleteAll();
    EXPECT_EQ(m_tree.Count(), 0);
}

TEST_F(TreeTest, LongTextsGetATooltip) {
    // Twenty characters is the longest text without a tooltip on length alone; the item with 21
    // gets one. Narrow letters are used so that the count decides.
    const TreeItem shortItem =
        m_tree.AddItem(false, 0, false, QImage(), false, std::string(20, 'a'), 1, 0, 0);
    const TreeItem longItem =
        m_tree.AddItem(false, 0, false, QImage(), false, std::string(21, 'b'), 2, 0, 0);
    QTest::mouseMove(m_tree.viewport(), Centre(shortItem));
    EXPECT_EQ(m_tree.HoverItem(), shortItem);
    EXPECT_TRUE(m_tree.HoverTooltip().isEmpty());
    QTest::mouseMove(m_tree.viewport(), Centre(longItem));
    EXPECT_EQ(m_tree.HoverItem(), longItem);
    EXPECT_EQ(m_tree.HoverTooltip(), QString(21, 'b'));
}

// Settles first so that pending updates are in the picture, then grabs the viewport alone, which
// makes pixel positions match ItemRect, TextRect and IconRect. The fixed RGB32 format drops alpha
// before colours are compared.
QImage Shown(CTreeCtrlEx& tree) {
    uitest::Settle();
    return tree.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(TreeTest, ElidedTextsEndInsideTheirRowAndGetATooltipWhateverTheirLength) {
    // White text on black lets a plain lightness threshold tell text from background in the scan
    // below.
    m_tree.SetColours(0xFF000000, 0xFF303030, MakeColour(255, 255, 255), MakeColour(255, 255, 255));
    // Nineteen characters stay below the length that earns a tooltip by itself, so only the cut at
    // the column's edge can cause one here.
    const std::string wide(19, 'W');  // the longest profile name, in wide letters
    const TreeItem cut = m_tree.AddItem(false, 0, false, QImage(), false, wide, 1, 0, 0);
    const TreeItem fits = m_tree.AddItem(false, 0, false, QImage(), false, "Profile 2", 2, 0, 0);
    EXPECT_TRUE(m_tree.TextElided(cut));
    EXPECT_FALSE(m_tree.TextElided(fits));
    // Nothing is drawn right of the text rectangle: the text was cut, not clipped.
    const QImage shown = Shown(m_tree);
    const QRect text = m_tree.TextRect(cut);
    // Pixels are counted over the full width of the row. Requiring more than 50 lit ones guards
    // against passing on an empty picture, in which nothing would be lit beyond the text either.
    int lit = 0, litBeyond = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (QColor(shown.pixel(x, y)).lightness() > 100) (x > text.right() ? litBeyond : lit)++;
    EXPECT_GT(lit, 50);
    EXPECT_EQ(litBeyond, 0);
    QTest::mouseMove(m_tree.viewport(), Centre(cut));
    EXPECT_EQ(m_tree.HoverTooltip(), QString::fromStdString(wide));
    QTest::mouseMove(m_tree.viewport(), Centre(fits));
    EXPECT_TRUE(m_tree.HoverTooltip().isEmpty());
}

TEST_F(TreeTest, SelectedRowKeepsAnIconOfTheSelectionColourVisible) {
    // A magenta ring: the icon's colour is the selection's.
    QImage ring(16, 16, QImage::Format_ARGB32_Premultiplied);
    ring.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is handed to the tree.
        QPainter p(&ring);
        p.setPen(QPen(Qt::magenta, 3));
        p.drawEllipse(QRect(2, 2, 12, 12));
    }
    // The second colour, the selection, is the same magenta as the ring. Drawn straight on the
    // highlight, the icon would vanish.
    m_tree.SetColours(0xFF000000, 0xFFFF00FF, MakeColour(200, 200, 200), MakeColour(0, 0, 0));
    // The icon size equals the ring's 16 pixels, so pixel offsets inside the image carry over to
    // the screen unscaled.
    m_tree.SetIconSize(16, 16);
    const TreeItem item = m_tree.AddItem(false, 0, true, ring, false, "Magenta", 1, 0, 0);
    const QRect icon = m_tree.IconRect(item);
    ASSERT_TRUE(icon.isValid());
    QImage shown = Shown(m_tree);
    // The row is highlighted, but the icon sits on the tree's black ground: its centre and the
    // pixel beside it are not the highlight, its ring is.
    EXPECT_EQ(QColor(shown.pixel(m_tree.TextRect(item).right() - 2, icon.center().y())),
              QColor(Qt::magenta));
    EXPECT_EQ(QColor(shown.pixel(icon.center())), QColor(Qt::black));
    EXPECT_EQ(QColor(shown.pixel(icon.left() - 1, icon.center().y())), QColor(Qt::black));
    // The ring's left edge is at x 2 with a pen 3 wide, so it covers roughly columns 1 to 3 and
    // the offset 3 still falls on it.
    EXPECT_EQ(QColor(shown.pixel(icon.left() + 3, icon.center().y())), QColor(Qt::magenta));

    // An icon that stands out on the selection is drawn straight on it.
    m_tree.SetColours(0xFF000000, 0xFF2C3442, MakeColour(200, 200, 200), MakeColour(255, 255, 255));
    shown = Shown(m_tree);
    // The ring's centre is transparent, so the probed pixel shows whatever was painted beneath:
    // the selection colour now, where it was black before.
    EXPECT_EQ(QColor(shown.pixel(icon.center())), QColor(0x2C, 0x34, 0x42));
}

TEST_F(TreeTest, SelectedTextThatWouldNotReadTakesTheTextColour) {
    const Colour light = MakeColour(220, 220, 220), black = MakeColour(0, 0, 0);
    // Black on the dark selection colour can hardly be read, so the tree uses the normal text
    // colour for the selected row. Shown pixels are checked as well, since the getter alone would
    // not prove what is painted.
    m_tree.SetColours(0xFF000000, 0xFF2C3442, light, black);
    EXPECT_EQ(m_tree.SelectedTextColour(), light);
    const TreeItem item = m_tree.AddItem(false, 0, true, QImage(), false, "Selected", 1, 0, 0);
    const QImage shown = Shown(m_tree);
    const QRect text = m_tree.TextRect(item);
    int bright = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            if (QColor(shown.pixel(x, y)).lightness() > 150) ++bright;
    EXPECT_GT(bright, 20);
    // A readable pair stays as configured.
    m_tree.SetColours(0xFF000000, 0xFF2C3442, light, MakeColour(255, 255, 255));
    // The choice is made anew for each set of colours, so the earlier substitution does not
    // linger.
    EXPECT_EQ(m_tree.SelectedTextColour(), MakeColour(255, 255, 255));
}

TEST_F(TreeTest, PaddingKeepsTheRowsAndTheSelectionOffTheEdges) {
    // White selection on a black ground: a single pixel tells whether the highlight reaches a
    // column.
    m_tree.SetColours(0xFF000000, 0xFFFFFFFF, MakeColour(200, 200, 200), MakeColour(0, 0, 0));
    m_tree.SetPadding(4);
    m_tree.SetFrameColour(0);  // no border over the edges looked at
    const QImage icon = LoadSkinImage("proico.png");
    const TreeItem first = m_tree.AddItem(false, 0, true, icon, false, "Profile 1", 1, 0, 0);
    EXPECT_EQ(m_tree.ItemRect(first).top(), 4);
    EXPECT_GE(m_tree.IconRect(first).left(), 4);
    // The last column is width - 1; from there the text keeps clear of the 4 pixels of padding and
    // 5 more.
    EXPECT_LE(m_tree.TextRect(first).right(), m_tree.viewport()->width() - 1 - 4 - 5);
    const QImage shown = Shown(m_tree);
    const int y = m_tree.ItemRect(first).center().y();
    EXPECT_EQ(QColor(shown.pixel(0, y)), QColor(Qt::black));
    EXPECT_EQ(QColor(shown.pixel(shown.width() - 1, y)), QColor(Qt::black));
    // The highlight still covers column width - 4 but leaves the last column dark, as it does
    // column 0.
    EXPECT_EQ(QColor(shown.pixel(shown.width() - 4, y)), QColor(Qt::white));
    EXPECT_EQ(QColor(shown.pixel(50, 1)), QColor(Qt::black));  // above the first row
    // A press in the top padding hits no row.
    QSignalSpy pressed(&m_tree, &CTreeCtrlEx::itemPressed);
    // SelectItem changes the selection without a report: the single signal counted below is the
    // click in the padding. That one is reported although nothing was selected, with item 0.
    m_tree.SelectItem(0);
    QTest::mouseClick(m_tree.viewport(), Qt::LeftButton, {}, QPoint(50, 2));
    uitest::Settle();
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(1).value<TreeItem>(), 0u);
}

}  // namespace

TEST_F(ControlsTest, FontFittingWidthShrinksUntilTheTextFitsAndStopsAtTheSmallestSize) {
    QFont font;
    font.setPixelSize(14);
    const QString word = "Einstellungen";
    // Widths are measured with the running system's font and the limits derived from them, so the
    // test does not depend on which font is installed.
    const int natural = QFontMetrics(font).horizontalAdvance(word);
    // Room enough: the font stays as it is.
    EXPECT_EQ(FontFittingWidth(font, word, natural).pixelSize(), 14);
    // Less room: smaller, and the text fits.
    const QFont fitted = FontFittingWidth(font, word, natural * 3 / 4);
    EXPECT_LT(fitted.pixelSize(), 14);
    EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(word), natural * 3 / 4);
    // No room at all: it stops at the smallest size.
    EXPECT_EQ(FontFittingWidth(font, word, 1, 8).pixelSize(), 8);
}

namespace {

// Registers itself as the recorder for cut texts while it lives and notes each text with its
// tooltip flag. The destructor sets the recorder to null and does not restore an earlier one, so
// use one counter at a time.
struct CutCounter : TextFitRecorder {
    CutCounter() { SetTextFitRecorder(this); }
    ~CutCounter() override { SetTextFitRecorder(nullptr); }
    void TextElided(const std::string&, const QString& text, int, int, bool tooltip) override {
        cuts.push_back({text, tooltip});
    }
    std::vector<std::pair<QString, bool>> cuts;
};

}  // namespace

TEST_F(ControlsTest, TextsAreSetSmallerToFitAndElidedOnlyBelowTheSmallestSize) {
    QFont font;
    font.setPixelSize(16);
    const QString text = "Tastenbelegung importieren";
    const int natural = QFontMetrics(font).horizontalAdvance(text);
    // The floor is derived from the font: 12 for a 16-pixel one. Down to there the text is made
    // smaller, and only below that is it cut.
    EXPECT_EQ(SmallestFittingPixels(font), 12);
    CutCounter counter;
    struct Case {
        const char* what;
        int width;
        // A value of -1 means any size below the original 16, as the exact result depends on the
        // font's metrics.
        int pixels;  // of the font the text is set in
        bool elided;
    } cases[] = {
        {"room enough", natural, 16, false},
        {"a little short", natural * 7 / 8, -1, false},
        {"far too short", natural / 3, 12, true},
    };
    // At 7/8 of the width about 14 pixels suffice, above the floor of 12, so the text stays whole.
    // A third of the width would need about 5, so it is set at 12 and cut.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FittedText fitted = FitTextToWidth(font, text, c.width, &m_page);
        EXPECT_EQ(fitted.elided, c.elided);
        if (c.pixels > 0) EXPECT_EQ(fitted.font.pixelSize(), c.pixels);
        if (c.pixels < 0) EXPECT_LT(fitted.font.pixelSize(), 16);
        EXPECT_LE(QFontMetrics(fitted.font).horizontalAdvance(fitted.text), c.width);
        EXPECT_EQ(fitted.text == text, !c.elided);
    }
    // Only the third case reports a cut, and the recorder receives the full text, not the
    // shortened one.
    ASSERT_EQ(counter.cuts.size(), 1u);
    EXPECT_EQ(counter.cuts[0].first, text);
}

TEST_F(ControlsTest, ACaptionTooLongForItsButtonIsShownWholeAsTheTooltip) {
    QImage sheet(400, 100, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::black);
    const std::string caption = "Einstellungen werden übertragen, bitte warten";
    CutCounter counter;
    CPngBtn narrow, wide, passThrough;
    ASSERT_TRUE(narrow.CreatePngBtnFromSheets(&m_page, sheet, sheet, sheet, QRect(0, 0, 60, 20),
                                              CPngBtn::kPush, false, caption));
    ASSERT_TRUE(wide.CreatePngBtnFromSheets(&m_page, sheet, sheet, sheet, QRect(0, 30, 400, 20),
                                            CPngBtn::kPush, false, caption));
    ASSERT_TRUE(passThrough.CreatePngBtnFromSheets(
        &m_page, sheet, sheet, sheet, QRect(0, 60, 60, 20), CPngBtn::kPush, false, caption));
    passThrough.setAttribute(Qt::WA_TransparentForMouseEvents);
    // Fitting happens while painting, so the tooltips and the recorded cuts exist only after a
    // grab. The order of this loop also fixes the order of the entries in the counter.
    for (CPngBtn* b : {&narrow, &wide, &passThrough}) b->grab();
    // The button was created with tooltips off; a caption that was cut is shown as one all the
    // same.
    EXPECT_EQ(narrow.toolTip().toStdString(), caption);
    EXPECT_TRUE(wide.toolTip().isEmpty());
    // The pointer never rests on it: its cut is reported as one nobody can read whole.
    ASSERT_EQ(counter.cuts.size(), 2u);
    EXPECT_TRUE(counter.cuts[0].second);
    EXPECT_FALSE(counter.cuts[1].second);
    // A tooltip of its own stays; a caption that fits again takes the caption's tooltip away.
    narrow.SetCaption("OK");
    // The new caption is measured only when painted, so the old tooltip cannot be expected to go
    // before this grab.
    narrow.grab();
    EXPECT_TRUE(narrow.toolTip().isEmpty());
    wide.SetTooltip("Apply the settings");
    // Narrowing the button to 60 pixels cuts its caption, which would normally set a tooltip. The
    // one set explicitly takes precedence.
    wide.setGeometry(0, 30, 60, 20);
    wide.grab();
    EXPECT_EQ(wide.toolTip(), "Apply the settings");
}

TEST_F(ControlsTest, AMenuGrowsToItsWidestEntry) {
    std::vector<MenuItem> items;
    AddMenuItem(items, kMenuTopLevel, 0, 10, "Export");
    AddMenuItem(items, kMenuTopLevel, 1, 20, "Tastenbelegung exportieren und importieren");
    QFont font;
    font.setPixelSize(14);
    // The 160 acts as a minimum width: the long second entry widens the menu so that its text need
    // not be cut.
    SkinMenu* menu = OpenSkinMenu(&font, 2, &m_page, 160, QPoint(0, 0), MenuColours{}, 7, items);
    ASSERT_NE(menu, nullptr);
    CutCounter counter;
    // Painting the menu runs the text fitting, and the counter is in place by then to notice any
    // cut entry.
    menu->grab();
    EXPECT_GT(menu->width(), 160);
    EXPECT_TRUE(counter.cuts.empty());
    DestroyPoplix();
    // With a count of 1 only "Export" is taken from the same list, so the long entry has no say
    // and the width stays at 160.
    SkinMenu* small = OpenSkinMenu(&font, 1, &m_page, 160, QPoint(0, 0), MenuColours{}, 7, items);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->width(), 160);
    DestroyPoplix();
}
