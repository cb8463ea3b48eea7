// The DPI panel in the real window against the simulated mouse: what a user does with the level
// boxes, sliders, level list, colour panel and strips lands in the profile and, with ApplyNow,
// in the general block the mouse receives.
#include <QTimer>

#include "PageFixture.h"
#include "config/SensorCfg.h"
#include "ui/colour/ColorPanelDlg.h"

namespace {

using namespace pagetest;

// Each test drives the real window, then compares three places: the widgets, the profile behind
// Mode() and the bytes from Block(). TakeApplied() hands over the sends since its last call, so a
// test calls it after each step whose sends it wants to tell apart.
class DpiPage : public PageTest {
protected:
    void OpenDpi(int applyNow, SimMouseConfig config = ProductMouse()) {
        gVar.nApplyNow = applyNow;
        Open(config);
        ShowPage(B::Dpi);
        ASSERT_TRUE(Dpi().isVisible());
        // Drops whatever opening the page sent, so the first check in a test sees only what its
        // own clicks caused.
        TakeApplied();
    }
    // ModeIndex() counts from 0, while Block() and the device's behaviour report take the mode
    // counted from 1.
    int ModeNumber() { return int(Profile().Ms().ModeIndex()) + 1; }
    // Device code of a DPI value on the current sensor.
    static uint8_t Code(int dpi) {
        // Reads the sensor at the moment of the call, so the result is only meaningful once
        // OpenDpi has connected the mouse.
        return uint8_t(HardwareCode(gVar.sensor.nSensor, uint32_t(dpi)));
    }
    template <class T>
    static T* Child(QWidget& parent, const char* name) {
        // Gives null when no child has both this type and this name; callers assert on it before
        // use.
        return parent.findChild<T*>(name);
    }
};

TEST_F(DpiPage, StoredTableRoundTripsAndOddCountsAreClamped) {
    OpenDpi(0);
    struct Case {
        int32_t storedCount;
        // The shown count is held to 1..6: a stored 0 or -1 becomes 1, and 11 becomes 6.
        int32_t shownCount;
    } cases[] = {{4, 4}, {0, 1}, {11, 6}, {-1, 1}, {6, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedCount);
        {
            // Edits through this local reach the profile with no explicit write-back, which is why
            // RefreshPages below can show them.
            MouseMode mode = Mode();
            mode.SetDpiLevelCount(c.storedCount);
            mode.SetSeparateXY(1);
            // Level 0 holds a value the sensor does not offer; levels from DM on are not ours.
            mode.SetDpi(0, {150, 250, 0x123456, 0});
            mode.SetDpi(3, {3200, 1600, 0x00FF00, 0});
            mode.SetDpi(7, {777, 777, 7, 0});
        }
        Dlg().RefreshPages();
        EXPECT_EQ(Dpi().LevelList().SelectedId(), c.shownCount);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Dpi().Box(i).isVisible(), i < c.shownCount) << i;
        EXPECT_TRUE(Dpi().XYBox().GetCheck());
        // Box 3 is filled even when the count hides it, so this holds for a count of 1 as well.
        EXPECT_EQ(Dpi().Box(3).Text(), "3200/1600");
        EXPECT_EQ(Dpi().SelectedLevel(), 0);
        Dpi().StoreToProfile(&Profile());
        EXPECT_EQ(Mode().DpiLevelCount(), c.shownCount);
        // Loading and storing must not round 150/250 to a value the sensor offers.
        EXPECT_EQ(Mode().Dpi(0), (DpiLevel{150, 250, 0x123456, 0}));
        // Storing works out the disabled flag from the shown count: level 3 gets 0 with four
        // levels and 1 with a single level, although 0 was written above.
        EXPECT_EQ(Mode().Dpi(3), (DpiLevel{3200, 1600, 0x00FF00, 3 >= c.shownCount ? 1 : 0}));
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Mode().Dpi(size_t(i)).disabled, i >= c.shownCount);
        EXPECT_EQ(Mode().Dpi(7), (DpiLevel{777, 777, 7, 0}));
    }
}

TEST_F(DpiPage, DragShowsTheValueReleaseStoresAndAppliesOnce) {
    OpenDpi(1);
    const int mode = ModeNumber();
    Click(Dpi().Box(2));
    EXPECT_EQ(Dpi().SelectedLevel(), 2);
    // A copy of the level, so later edits to the profile do not change what is compared.
    const DpiLevel before = Mode().Dpi(2);
    EXPECT_EQ(Dpi().XSlider().GetValue(), before.x);

    DragThumb(Dpi().XSlider(), 80);
    // While the thumb moves only box 2's X changes; nothing is stored or sent.
    EXPECT_NE(Dpi().Box(2).X(), before.x);
    EXPECT_EQ(Dpi().Box(2).Y(), before.y);
    EXPECT_EQ(Mode().Dpi(2), before);
    EXPECT_TRUE(TakeApplied().empty());

    ReleaseThumb(Dpi().XSlider());
    const int chosen = Dpi().XSlider().GetValue();
    EXPECT_GT(chosen, before.x);
    EXPECT_EQ(Dpi().Box(2).X(), chosen);
    // With separate X and Y off, Y takes over X on release, not during the drag.
    EXPECT_EQ(Dpi().Box(2).Y(), chosen);
    EXPECT_EQ(Dpi().YSlider().GetValue(), chosen);
    EXPECT_EQ(Mode().Dpi(2).x, chosen);
    EXPECT_EQ(Mode().Dpi(2).y, chosen);
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
    // With a shared value each level takes one byte from byte 5, so level 2 is at byte 7. Bit 7 of
    // byte 2 stays clear in this layout and is set in the separate one.
    EXPECT_EQ(Block(mode)[5 + 2], Code(chosen));
    EXPECT_EQ(Block(mode)[2] & 0x80, 0);
}

TEST_F(DpiPage, SeparateXYKeepsYAndSwitchingItOffCopiesXEverywhere) {
    OpenDpi(1);
    const int mode = ModeNumber();
    Click(Dpi().XYBox());
    EXPECT_EQ(Mode().SeparateXY(), 1);
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
    Click(Dpi().Box(1));
    ClickValue(Dpi().YSlider(), 300);
    EXPECT_EQ(Dpi().Box(1).Y(), 300);
    EXPECT_NE(Dpi().Box(1).X(), 300);
    EXPECT_EQ(Mode().Dpi(1).y, 300);
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
    EXPECT_EQ(Block(mode)[2] & 0x80, 0x80);
    // X, Y pairs from byte 5: level 1's pair follows level 0's.
    EXPECT_EQ(Block(mode)[5 + 2], Code(Mode().Dpi(1).x));
    EXPECT_EQ(Block(mode)[5 + 3], Code(300));

    // Hidden levels are copied too.
    Choose(Dpi().LevelList(), 2);
    {
        MouseMode m = Mode();
        // Gives hidden level 4 unequal values, 1600/400, so that the copy from X to Y can be seen
        // there; it must end as 1600/1600.
        m.SetDpi(4, {1600, 400, m.Dpi(4).colour, 1});
    }
    // Loads the direct edit into the page before the click makes the page act on its levels.
    Dlg().RefreshPages();
    Click(Dpi().XYBox());
    EXPECT_EQ(Mode().SeparateXY(), 0);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Mode().Dpi(i).y, Mode().Dpi(i).x) << i;
    EXPECT_EQ(Dpi().YSlider().GetValue(), Dpi().XSlider().GetValue());
}

TEST_F(DpiPage, LevelCountHidesBoxesAndDisablesTheirLevels) {
    OpenDpi(1);
    const int mode = ModeNumber();
    // Selects a level that the next choice hides, so the selection has to fall back to level 0.
    Click(Dpi().Box(4));
    Choose(Dpi().LevelList(), 3);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Dpi().Box(i).isVisible(), i < 3) << i;
        EXPECT_EQ(Dpi().Strip(i).isVisible(), i < 3) << i;
    }
    EXPECT_EQ(Dpi().SelectedLevel(), 0);
    EXPECT_EQ(Dpi().XSlider().GetValue(), Mode().Dpi(0).x);
    EXPECT_EQ(Mode().DpiLevelCount(), 3);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Mode().Dpi(i).disabled, i >= 3 ? 1 : 0) << i;
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
    // 0xF8 has bits 0 to 2 clear and bits 3 to 7 set, in line with three enabled levels and the
    // rest disabled.
    EXPECT_EQ(Block(mode)[4], 0xF8);
    EXPECT_EQ(Block(mode)[3] & 0x0F, 3);
}

TEST_F(DpiPage, PanelColourGoesToTheSelectedLevel) {
    OpenDpi(1);
    const int mode = ModeNumber();
    Click(Dpi().Box(1));
    // The fourth preset is green.
    auto* green = Child<QWidget>(Dpi().ColourPanel(), "clrPanelPreset3");
    ASSERT_NE(green, nullptr);
    Click(*green);
    EXPECT_EQ(Dpi().Strip(1).GetColour(), 0x0000FF00u);
    EXPECT_EQ(Mode().Dpi(1).colour, 0x0000FF00u);
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
    // Colours take three bytes per level from byte 21, so level 1 starts at 21 + 3.
    EXPECT_EQ(Block(mode)[21 + 3], 0x00);
    EXPECT_EQ(Block(mode)[21 + 4], 0xFF);
    EXPECT_EQ(Block(mode)[21 + 5], 0x00);
}

TEST_F(DpiPage, ColourFromAStripsDialogIsStoredAndApplied) {
    OpenDpi(1);
    int busyEvents = 0;
    // Must be queued before the double click: the modal dialog runs its own event loop inside that
    // call, and only this callback can operate and close it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CColorPanelDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        busyEvents = Container().MousePicture()->IsBusy() ? 1 : 0;
        auto* red = dialog->findChild<QWidget*>("clrDlgPalette17");
        auto* ok = dialog->findChild<QWidget*>("clrDlgOk");
        ASSERT_TRUE(red && ok);
        QTest::mouseClick(red, Qt::LeftButton, {}, red->rect().center());
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    });
    QTest::mouseDClick(&Dpi().Strip(0), Qt::LeftButton, {}, Dpi().Strip(0).rect().center());
    Settle();
    EXPECT_EQ(busyEvents, 1);  // the preview stood still while the dialog ran
    EXPECT_FALSE(Container().MousePicture()->IsBusy());
    // Red is the low byte of a colour value, as green is the second byte in the preset test.
    EXPECT_EQ(Dpi().Strip(0).GetColour(), 0x000000FFu);
    EXPECT_EQ(Mode().Dpi(0).colour, 0x000000FFu);
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
}

TEST_F(DpiPage, DeviceLevelIsMarkedWhileTheSelectionStays) {
    OpenDpi(0);
    const int mode = ModeNumber();
    Click(Dpi().Box(0));
    // The mouse reports the third of its enabled levels.
    Dlg().OnDeviceBehavior(uint32_t(mode) | (3u << 8));
    // The report counts levels from 1 and the page from 0, so 3 becomes 2.
    EXPECT_EQ(Dpi().DeviceLevel(), 2);
    EXPECT_TRUE(Dpi().Box(2).HasDeviceMark());
    EXPECT_EQ(Dpi().SelectedLevel(), 0);
    // A device level past the boxes marks nothing on refresh.
    g_nCurDpiLevel[size_t(mode - 1)] = 7;
    Dpi().MarkDeviceLevel(-1);
    Dlg().RefreshPages();
    EXPECT_EQ(Dpi().SelectedLevel(), 0);
    EXPECT_TRUE(TakeApplied().empty());
}

TEST_F(DpiPage, NoticeBoxChangesTheSettingOnly) {
    OpenDpi(1);
    const int pop = gVar.ms.nPop;
    const ProfileRecord before = Profile();
    Click(Dpi().PopBox());
    // Written to hold whichever way the setting stood at the start.
    EXPECT_EQ(gVar.ms.nPop, pop ? 0 : 1);
    EXPECT_EQ(Dpi().PopBox().GetCheck(), pop == 0);
    EXPECT_TRUE(TakeApplied().empty());
    EXPECT_TRUE(Profile() == before);
}

TEST_F(DpiPage, ResetBringsBackTheSensorDefaults) {
    OpenDpi(1);
    // Moves the count away from its present value first, so the reset has something to restore.
    Choose(Dpi().LevelList(), 2);
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
    Click(Dpi().ResetButton());
    const SensorCfg& sensor = *CurrentSensorCfg();
    EXPECT_EQ(Mode().DpiLevelCount(), sensor.nDM);
    for (int i = 0; i < sensor.nDM; ++i) {
        EXPECT_EQ(Mode().Dpi(size_t(i)).x, sensor.aDPI[size_t(i)]) << i;
        EXPECT_EQ(Dpi().Box(i).X(), sensor.aDPI[size_t(i)]) << i;
        EXPECT_EQ(Dpi().Strip(i).GetColour(), sensor.aDC[size_t(i)]) << i;
    }
    // The reset changes several levels but sends once.
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
}

TEST_F(DpiPage, WithoutApplyNowTheEditWaitsForApply) {
    OpenDpi(0);
    const int mode = ModeNumber();
    Click(Dpi().Box(1));
    ClickValue(Dpi().XSlider(), 2500);
    // The profile takes the edit at once even without ApplyNow; only the sending waits.
    EXPECT_EQ(Mode().Dpi(1).x, 2500);
    EXPECT_TRUE(TakeApplied().empty());
    QTest::mouseClick(&Dlg().ButtonAt(B::Apply), Qt::LeftButton);
    // Apply sends a wider mask than a single DPI edit, and it includes the 0x2 bit those edits
    // use.
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x806F});
    EXPECT_EQ(Block(mode)[5 + 1], Code(2500));
}

TEST_F(DpiPage, AnotherSensorGivesTheOneValueLayout) {
    SimMouseConfig config = ProductMouse();
    config.sensorNumber = 14;  // 0x3327: one value per level
    OpenDpi(1, config);
    EXPECT_EQ(gVar.sensor.nSensor, 0x3327u);
    EXPECT_FALSE(Dpi().XYLayout());
    EXPECT_FALSE(Dpi().YSlider().isVisible());
    EXPECT_FALSE(Dpi().XYBox().isVisible());
    EXPECT_EQ(Dpi().Box(0).height(), LoadSkinImage("dpigrid_nr.png").height());
    Click(Dpi().Box(0));
    ClickValue(Dpi().XSlider(), 1500);
    EXPECT_EQ(Mode().Dpi(0).x, 1500);
    // The one-value layout has no Y control, so Y must follow X in the profile.
    EXPECT_EQ(Mode().Dpi(0).y, 1500);
}

// A mouse with another sensor plugged in while the window runs: the page lays itself out for
// that sensor and shows the tables made for it.
TEST_F(DpiPage, AMouseWithAnotherSensorArrivingLaterRelaysThePage) {
    OpenDpi(0);
    // The test needs to start in the X/Y layout, or the change of layout would prove nothing.
    ASSERT_TRUE(Dpi().XYLayout());
    // The simulated mouse goes before the window is told, and the new one is plugged in before its
    // arrival is announced, as with real hardware.
    m_backend->Unplug(m_slot);
    Dlg().OnDeviceRemoval(MouseName());
    SimMouseConfig other = ProductMouse();
    other.sensorNumber = 14;  // 0x3327
    PlugMouse(other);
    Dlg().OnDeviceArrival(MouseName());
    // The mouse is not necessarily open when OnDeviceArrival returns, so this keeps events running
    // for up to five seconds before the page is checked.
    QTRY_VERIFY_WITH_TIMEOUT(Dlg().MouseOpen(), 5000);
    Settle();
    EXPECT_EQ(gVar.sensor.nSensor, 0x3327u);
    EXPECT_FALSE(Dpi().XYLayout());
    EXPECT_FALSE(Dpi().YSlider().isVisible());
    const SensorCfg& sensor = *CurrentSensorCfg();
    for (int i = 0; i < sensor.nDM; ++i) EXPECT_EQ(Dpi().Box(i).X(), sensor.aDPI[size_t(i)]) << i;
}

}  // namespace
