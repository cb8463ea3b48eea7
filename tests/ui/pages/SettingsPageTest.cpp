// The settings panel in the real window against the simulated mouse: pointer settings, report
// rate, debounce and angle snapping, what each edit stores and which part of the profile it
// sends at once.
#include <QHelpEvent>
#include <QToolTip>
#include <mutex>
#include <set>

#include "PageFixture.h"
#include "config/SensorCfg.h"
#include "platform/SystemPointerSettings.h"
#include "text/Catalogue.h"

namespace {

using namespace pagetest;
using Id = CSysDlg::SliderId;

// Indices for SysValue and SetSysValue. The kLines entry carries a second meaning: -1 stands for
// one screen at a time instead of a number of lines.
constexpr size_t kLines = 0, kDoubleClick = 1, kSpeed = 2, kPrecision = 3;

class SettingsPage : public PageTest {
protected:
    // Opens the window on the settings page and hands back an empty record of sends. nApplyNow and
    // the mouse configuration are set before the window exists, and the closing TakeApplied
    // discards whatever opening sent, so a test's first TakeApplied sees only its own edits.
    void OpenSettings(int applyNow, SimMouseConfig config = ProductMouse()) {
        gVar.nApplyNow = applyNow;
        Open(config);
        ShowPage(B::Settings);
        ASSERT_TRUE(Sys().isVisible());
        TakeApplied();
    }
    CPngSliderBar& Slider(Id id) {
        CPngSliderBar* slider = Sys().Slider(id);
        EXPECT_NE(slider, nullptr) << id;
        return *slider;
    }
};

TEST_F(SettingsPage, ShowsTheStoredValuesAndWritesBackOnlyWhatTheUserSet) {
    OpenSettings(0);
    {
        MouseMode mode = Mode();
        // With -1 stored there is no line count for the scroll slider to show; the page must tick
        // the one-screen box instead.
        mode.SetSysValue(kLines, -1);
        // Values the sliders do not offer (the system's own, an imported profile).
        mode.SetSysValue(kSpeed, 5);
        mode.SetSysValue(kDoubleClick, 500);
        mode.SetSysValue(kPrecision, 0);
        // Report rates are stored as hex digits that read like the decimal rate: 0x500 is shown as
        // 500 and 0x1000 as 1000.
        mode.SetReportRate(0x500);
    }
    // The values above went straight into the mode, past the page's controls, so the page has to
    // be told to read them again.
    Dlg().RefreshPages();
    EXPECT_TRUE(Sys().OneScreenBox().GetCheck());
    EXPECT_FALSE(Sys().PrecisionBox().GetCheck());
    EXPECT_EQ(Slider(Id::kRate).GetValue(), 0x500);
    EXPECT_EQ(Sys().SliderText(Id::kRate).toStdString(), "500 " + Tc("tc_hz"));

    // Another rate keeps the pointer speed and double-click time as they were stored.
    ClickValue(Slider(Id::kRate), 0x1000);
    EXPECT_EQ(Mode().ReportRate(), 0x1000);
    EXPECT_EQ(Sys().SliderText(Id::kRate).toStdString(), "1000 " + Tc("tc_hz"));
    // A page that copied every slider back on any edit would fail here, because 5 and 500 are not
    // positions the sliders offer and would be replaced.
    EXPECT_EQ(Mode().SysValue(kSpeed), 5);
    EXPECT_EQ(Mode().SysValue(kDoubleClick), 500);
    EXPECT_EQ(Mode().SysValue(kLines), -1);  // one screen at a time, whatever the slider shows

    // Once the user moves a slider it owns its field.
    ClickValue(Slider(Id::kSpeed), 12);
    EXPECT_EQ(Mode().SysValue(kSpeed), 12);
    // The box was ticked by the stored -1, so this click clears it and a real line count returns,
    // 3.
    Click(Sys().OneScreenBox());
    EXPECT_EQ(Mode().SysValue(kLines), 3);
    EXPECT_TRUE(TakeApplied().empty());  // ApplyNow is off
}

// The cases run in order on one open window, each on the state the previous one left. The values
// checked after the loop are therefore the sum of all edits, not the result of the last one.
TEST_F(SettingsPage, EachControlSendsItsPartAtOnce) {
    OpenSettings(1);
    struct Case {
        const char* name;
        std::function<void()> act;
        unsigned flags;
    } cases[] = {
        {"rate", [&] { ClickValue(Slider(Id::kRate), 0x250); }, 0x2},
        {"speed", [&] { ClickValue(Slider(Id::kSpeed), 16); }, 0x8},
        {"double-click", [&] { ClickValue(Slider(Id::kDoubleClick), 340); }, 0x8},
        {"scroll lines", [&] { ClickValue(Slider(Id::kScroll), 7); }, 0x8},
        {"precision", [&] { Click(Sys().PrecisionBox()); }, 0x8},
        {"one screen", [&] { Click(Sys().OneScreenBox()); }, 0x8},
        {"debounce", [&] { ClickValue(Slider(Id::kDebounce), 6); }, 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        // Comparing the whole list catches a second send as well as a wrong flag. Taking it also
        // empties the record for the next case.
        EXPECT_EQ(TakeApplied(), std::vector<unsigned>{c.flags});
    }
    EXPECT_EQ(Mode().ReportRate(), 0x250);
    EXPECT_EQ(Mode().SysValue(kSpeed), 16);
    EXPECT_EQ(Mode().SysValue(kDoubleClick), 340);
    // The scroll case stored 7, then the one-screen case, which runs later, replaced it with -1.
    EXPECT_EQ(Mode().SysValue(kLines), -1);
    EXPECT_EQ(gVar.nDebounce, 6);
    EXPECT_EQ(m_model->Config().debounce, 6);
    // ModeIndex counts from 0 and the device's mode blocks from 1, hence the added 1. Only the low
    // four bits of byte 2 hold the rate, so the upper four are masked off.
    EXPECT_EQ(Block(int(Profile().Ms().ModeIndex()) + 1)[2] & 0x0F, 2);  // 250 Hz
}

TEST_F(SettingsPage, DraggingShowsTheValueAndOnlyTheReleaseStores) {
    OpenSettings(1);
    const int32_t before = Mode().SysValue(kSpeed);
    // The thumb is moved but still held: the label must already follow while the stored value and
    // the device stay as they were.
    DragThumb(Slider(Id::kSpeed), 60);
    EXPECT_NE(Sys().SliderText(Id::kSpeed), QString::number(before));
    EXPECT_EQ(Mode().SysValue(kSpeed), before);
    EXPECT_TRUE(TakeApplied().empty());
    ReleaseThumb(Slider(Id::kSpeed));
    EXPECT_EQ(Sys().SliderText(Id::kSpeed), QString::number(Mode().SysValue(kSpeed)));
    // No exact number is expected after the drag, only that the value differs from the earlier one
    // and that label and store agree.
    EXPECT_NE(Mode().SysValue(kSpeed), before);
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x8});
}

TEST_F(SettingsPage, ResetTakesTheDefaultsAndSendsThemAll) {
    OpenSettings(1);
    ClickValue(Slider(Id::kSpeed), 20);
    Click(Sys().PrecisionBox());
    ClickValue(Slider(Id::kDebounce), 10);
    // Drops the sends of the three edits above, so the last check sees only what the reset sent.
    TakeApplied();
    Click(Sys().ResetButton());
    EXPECT_EQ(Mode().SysValue(kLines), 3);
    EXPECT_EQ(Mode().SysValue(kDoubleClick), 550);
    EXPECT_EQ(Mode().SysValue(kSpeed), 10);
    EXPECT_EQ(Mode().SysValue(kPrecision), 1);
    EXPECT_TRUE(Sys().PrecisionBox().GetCheck());
    EXPECT_EQ(Slider(Id::kSpeed).GetValue(), 10);
    EXPECT_EQ(gVar.nDebounce, gVar.ms.nShowDebounce);
    // A single send carries all parts together: 0x40 for debounce, 0x20, 0x8 for the pointer
    // settings and 0x2 for the rate add up to 0x6A.
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x6A});
}

TEST_F(SettingsPage, DebounceIsOneValueForEveryProfile) {
    OpenSettings(0);
    const uint32_t first = Profile().Id();
    // The name has to be queued before OnAddProfile, which takes it as the dialog's answer.
    m_dialogs.texts.push_back("Second");
    Dlg().OnAddProfile();
    const uint32_t second = Profile().Id();
    Dlg().SelectProfile(first);
    Settle();
    ClickValue(Slider(Id::kDebounce), 8);
    // The label shows twice the slider's value: position 8 reads 16 ms.
    EXPECT_EQ(Sys().SliderText(Id::kDebounce), "16 ms");
    Dlg().SelectProfile(second);
    Settle();
    // Without this check the test could pass while still looking at the first profile, where 8 was
    // set.
    ASSERT_EQ(Profile().Id(), second);
    EXPECT_EQ(Slider(Id::kDebounce).GetValue(), 8);
    EXPECT_EQ(Sys().SliderText(Id::kDebounce), "16 ms");
}

TEST_F(SettingsPage, DeviceRateReportsMoveTheSliderAtOnce) {
    OpenSettings(0);
    const uint32_t mode = uint32_t(Profile().Ms().ModeIndex()) + 1;
    const int32_t codes[] = {0x125, 0x250, 0x500, 0x1000};
    for (uint32_t k = 1; k <= 4; ++k) {
        // The report packs the mode number, counted from 1, into the low bits, a 1 at bit 8 and
        // the rate's number from bit 24. For the first mode and k = 2 that is 0x02000101, which
        // must select codes[1], 0x250.
        Dlg().OnDeviceBehavior(mode | (1u << 8) | (k << 24));
        EXPECT_EQ(Slider(Id::kRate).GetValue(), codes[k - 1]) << k;
        EXPECT_EQ(Mode().ReportRate(), codes[k - 1]) << k;
    }
    // Number 5 lies past the four rates, so the slider must keep the 0x1000 set by the loop's last
    // round.
    Dlg().OnDeviceBehavior(mode | (1u << 8) | (5u << 24));
    EXPECT_EQ(Slider(Id::kRate).GetValue(), 0x1000);
    EXPECT_TRUE(TakeApplied().empty());
}

TEST_F(SettingsPage, ASensorWithTwoRatesGivesATwoPositionSlider) {
    SensorCfg* sensor = gVar.sensor.Current();
    ASSERT_NE(sensor, nullptr);
    // A zero entry counts as no rate. The entries are cleared before the window opens so that the
    // slider gets its range from the two that remain, positions 0 and 1.
    sensor->aRate[2] = sensor->aRate[3] = 0;
    OpenSettings(0);
    EXPECT_EQ(Slider(Id::kRate).Thumb().Minimum(), 0);
    EXPECT_EQ(Slider(Id::kRate).Thumb().Maximum(), 1);
}

// Angle snapping travels with the lift-off command of protocol variant 4 and in the general
// block elsewhere.
class AngleSnapping : public SettingsPage, public ::testing::WithParamInterface<int> {};

TEST_P(AngleSnapping, FollowsTheProtocol) {
    const int variant = GetParam();
    // Only the low four bits hold the variant; the rest of the number is kept. The simulated mouse
    // gets the same variant below, so program and device agree on the protocol.
    gVar.nMsFw = (gVar.nMsFw & ~0xF) | variant;
    gVar.ms.nFixLine1 = 1;
    gVar.ms.nFixLine2 = 250;
    gVar.ms.nFixLine3 = 110;
    SimMouseConfig config = ProductMouse();
    config.variant = variant;
    OpenSettings(1, config);
    ASSERT_TRUE(Sys().AngleSnapBox().isVisible());
    Click(Sys().AngleSnapBox());
    EXPECT_EQ(Mode().AngleSnap(), 1);
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{variant == 4 ? 0x20u : 0x2u});
}

// 4 is the special case and 3 stands for the variants that use the general block.
INSTANTIATE_TEST_SUITE_P(Variants, AngleSnapping, ::testing::Values(3, 4));

// A desktop that offers some of the pointer settings; it knows no current value, so Apply
// writes every setting it offers. Apply runs on the mouse worker's thread.
class PartialDesktop : public SystemPointerSettings {
public:
    explicit PartialDesktop(PointerSupport support) : m_support(support) {}
    std::string Name() const override { return "partial"; }
    PointerSupport Support() const override { return m_support; }
    std::optional<PointerValue> Get(PointerSetting) override { return std::nullopt; }
    bool Set(PointerSetting setting, const PointerValue&) override {
        std::lock_guard lock(m_mutex);
        // A set keeps neither order nor repeats, so tests can ask which settings were written but
        // not how often.
        m_written.insert(setting);
        return true;
    }
    void Announce(PointerSetting) override {}
    std::set<PointerSetting> Written() {
        std::lock_guard lock(m_mutex);
        // Returns what was written since the last call and leaves the set empty, in one step under
        // the lock, so a write from the worker's thread lands either in this result or in the
        // next.
        return std::exchange(m_written, {});
    }

private:
    PointerSupport m_support;
    // Guards m_written only; m_support is fixed at construction and read without it.
    std::mutex m_mutex;
    std::set<PointerSetting> m_written;
};

class SettingsPageOnADesktop : public SettingsPage {
protected:
    // The desktop must be in m_pointer before the window opens. m_pointer merely borrows it, while
    // m_desktop owns it and gives tests access to Written.
    void OpenOn(PointerSupport support, int applyNow = 0) {
        m_desktop = std::make_unique<PartialDesktop>(support);
        m_pointer = m_desktop.get();
        OpenSettings(applyNow);
    }
    std::unique_ptr<PartialDesktop> m_desktop;
};

TEST_F(SettingsPageOnADesktop, ControlsOfSettingsTheDesktopLacksAreDisabledAndSayWhy) {
    // GNOME offers neither wheel lines nor one screen at a time.
    OpenOn({PointerFeature::Speed, PointerFeature::Precision, PointerFeature::DoubleClickTime});
    const QString why = QString::fromStdString(Tc("tc_sys_nosys"));
    ASSERT_FALSE(why.isEmpty());
    struct Case {
        const char* name;
        QWidget& control;
        bool offered;
    } cases[] = {
        {"speed", Slider(Id::kSpeed), true},
        {"precision", Sys().PrecisionBox(), true},
        {"double-click", Slider(Id::kDoubleClick), true},
        {"scroll lines", Slider(Id::kScroll), false},
        {"one screen", Sys().OneScreenBox(), false},
        {"rate", Slider(Id::kRate), true},  // not a desktop setting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control.isEnabled(), c.offered);
        // An offered control must have no tooltip at all, so the reason cannot linger on a working
        // control.
        EXPECT_EQ(c.control.toolTip(), c.offered ? QString() : why);
    }
    // The tooltip shows where the user points, the slider's thumb included.
    CPngSlider& thumb = Slider(Id::kScroll).Thumb();
    // The event goes straight to the thumb, a widget of its own inside the slider, with the same
    // point in local and in screen coordinates.
    QHelpEvent help(QEvent::ToolTip, thumb.rect().center(),
                    thumb.mapToGlobal(thumb.rect().center()));
    QApplication::sendEvent(&thumb, &help);
    EXPECT_EQ(QToolTip::text(), why);
    QToolTip::hideText();

    // Presses on them change nothing.
    const int32_t lines = Mode().SysValue(kLines);
    // Aims at a value other than the stored one; if lines were already 7, pressing 7 would prove
    // nothing.
    ClickValue(Slider(Id::kScroll), lines == 7 ? 8 : 7);
    Click(Sys().OneScreenBox());
    EXPECT_EQ(Mode().SysValue(kLines), lines);
    EXPECT_TRUE(TakeApplied().empty());
    // After a change of language the tooltip is read again.
    Dlg().ReloadTexts();
    EXPECT_EQ(Slider(Id::kScroll).toolTip(), why);
}

TEST_F(SettingsPageOnADesktop, WheelLinesWithoutOneScreenAtATime) {
    // KDE Plasma has wheel lines but no "one screen at a time".
    OpenOn({PointerFeature::Speed, PointerFeature::Precision, PointerFeature::DoubleClickTime,
            PointerFeature::WheelLines},
           1);
    EXPECT_TRUE(Slider(Id::kScroll).isEnabled());
    EXPECT_FALSE(Sys().OneScreenBox().isEnabled());
    // Discards anything written while the window opened, so the set compared below comes from the
    // slider edit alone.
    m_desktop->Written();
    ClickValue(Slider(Id::kScroll), 7);
    EXPECT_EQ(Mode().SysValue(kLines), 7);
    // One edit sends the whole 0x8 part, so four settings are expected below although only the
    // wheel lines changed. The Precision feature appears there as PointerSetting::Mouse.
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x8});
    // The quick Apply wrote what the desktop offers, and nothing else.
    EXPECT_EQ(
        m_desktop->Written(),
        (std::set<PointerSetting>{PointerSetting::DoubleClickTime, PointerSetting::WheelScrollLines,
                                  PointerSetting::Mouse, PointerSetting::Speed}));
}

TEST_F(SettingsPageOnADesktop, WithoutAnyDesktopSettingEveryPointerControlIsDisabled) {
    OpenOn({});
    for (QWidget* control : std::initializer_list<QWidget*>{
             &Slider(Id::kSpeed), &Sys().PrecisionBox(), &Slider(Id::kDoubleClick),
             &Slider(Id::kScroll), &Sys().OneScreenBox()})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // Rate and debounce are settings of the mouse, so they stay usable when the desktop offers
    // nothing.
    EXPECT_TRUE(Slider(Id::kRate).isEnabled());
    EXPECT_TRUE(Slider(Id::kDebounce).isEnabled());
}

}  // namespace
