// The pad page and the pad animation: the cells of the lit frame, the animation's steps and
// builder, and the page inside the real main window (stores, quick Apply through the pad worker).
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

#include "PageFixture.h"
#include "device/pad/DevPad.h"
#include "device/pad/PadReport.h"
#include "ui/pages/LedPadDlgStd.h"
#include "ui/pages/PadMarkDlg.h"
#include "ui/pages/PadPreview.h"
#include "ui/pages/PadSettingDlg.h"

namespace {

using namespace pagetest;

const Point kP1{66, 31}, kP2{454, 304};

// ---- cells of the lit frame ----

TEST(PadFrame, DefaultFrameHasFourBandsWalkedFromTheTopRight) {
    const PadFrame f = BuildPadFrame(kP1, kP2, 18);
    EXPECT_EQ(f.bandCells, (std::array<int, 4>{136, 91, 136, 91}));
    EXPECT_EQ(f.Count(), 454);
    EXPECT_FALSE(f.capped);
    // Top band (57..463 wide, 13..31 high): the first cell is the rightmost, the last the
    // narrow one of 406 mod 3 = 1 pixel at the left end.
    EXPECT_EQ(f.cells[0], QRect(460, 13, 3, 18));
    EXPECT_EQ(f.cells[1], QRect(457, 13, 3, 18));
    EXPECT_EQ(f.cells[135], QRect(57, 13, 1, 18));
    // Left band downwards, bottom band rightwards, right band upwards back to the start.
    EXPECT_EQ(f.cells[136], QRect(48, 31, 18, 3));
    EXPECT_EQ(f.cells[227], QRect(57, 304, 3, 18));
    EXPECT_EQ(f.cells[453], QRect(454, 31, 18, 3));
}

TEST(PadFrame, BandLengthsNotDividingByThreeEndInANarrowerCell) {
    struct Row {
        int width;  // frame from (10, 10) to (10 + width, 40), band width 6
        int topCells;
        int lastWidth;
    };
    for (const Row& r : {Row{30, 12, 3}, Row{31, 13, 1}, Row{32, 13, 2}}) {
        SCOPED_TRACE(r.width);
        // Top and bottom bands are width + 6 long (the band width reaches half over each end).
        const PadFrame f = BuildPadFrame({10, 10}, {10 + r.width, 40}, 6);
        EXPECT_EQ(f.bandCells[PadFrame::kTop], r.topCells);
        EXPECT_EQ(f.cells[size_t(r.topCells - 1)].width(), r.lastWidth);
        EXPECT_EQ(f.bandCells[PadFrame::kLeft], 10);
    }
}

TEST(PadFrame, ALargeFrameIsCappedWithConsistentBandCounts) {
    // Bands of 336 cells across and 200 down: well over 820 cells.
    const PadFrame f = BuildPadFrame({10, 10}, {1000, 610}, 18);
    EXPECT_TRUE(f.capped);
    EXPECT_EQ(f.Count(), PadFrame::kMaxCells);
    int sum = 0;
    for (int c : f.bandCells) sum += c;
    EXPECT_EQ(sum, PadFrame::kMaxCells);
    EXPECT_EQ(f.bandCells[PadFrame::kTop], 336);  // (990 + 18) / 3
    EXPECT_EQ(f.bandCells[PadFrame::kLeft], 200);
    EXPECT_EQ(f.bandCells[PadFrame::kBottom], 284);
    EXPECT_EQ(f.bandCells[PadFrame::kRight], 0);
    // The fill's lists only name cells of the frame.
    PadPreviewInputs in;
    in.effect = 7;
    in.showEffect = 1;
    in.bandCells = f.bandCells;
    const PadPreviewDesc d = *BuildPadPreview(in);
    for (const auto* list : {&d.fill.listA, &d.fill.listB})
        for (int c : *list) EXPECT_LT(c, PadFrame::kMaxCells);
}

TEST(PadFrame, CellsOutsideThePictureAreClipped) {
    // The frame reaches past the right and bottom edges of a 100 x 80 picture.
    const PadFrame f = BuildPadFrame({20, 20}, {110, 90}, 12);
    const std::vector<int16_t> map = CellMap(f, QSize(100, 80));
    ASSERT_EQ(map.size(), 100u * 80u);
    // The top band's first cells lie beyond x = 100: no pixel shows them.
    EXPECT_EQ(std::count(map.begin(), map.end(), int16_t(0)), 0);
    // The left band's first cell is inside: all its 12 x 3 pixels.
    const int16_t left0 = int16_t(f.bandCells[PadFrame::kTop]);
    EXPECT_EQ(std::count(map.begin(), map.end(), left0), 36);
    EXPECT_EQ(map[size_t(20) * 100 + 8], left0);
}

// ---- steps ----

PadPreviewDesc Built(int effect, int speed, int32_t brightness = 0x100, bool right = false,
                     std::array<int, 4> bands = {136, 91, 136, 91}) {
    PadPreviewInputs in;
    in.effect = effect;
    in.speed = speed;
    in.brightness = brightness;
    in.rightDirection = right;
    in.showEffect = 1;
    in.bandCells = bands;
    in.swatches.assign(CLedPadDlg_Std::kStartColours.begin(), CLedPadDlg_Std::kStartColours.end());
    return *BuildPadPreview(in);
}

TEST(PadSteps, ShiftMovesColourIndexesWithTheDoubleJumpAtTheWrap) {
    PadAnimation a(Built(2, 3));
    a.Step();
    EXPECT_EQ(a.State().colourIndex[430], 446);
    EXPECT_EQ(a.State().colourIndex[450], 28);  // 450 + 32 - 454
    // Backwards: c - g, or c - 2g + n below 0.
    PadAnimation back(Built(2, 3, 0x100, true));
    back.Step();
    EXPECT_EQ(back.State().colourIndex[20], 4);
    EXPECT_EQ(back.State().colourIndex[10], 10 - 32 + 454);
    // A small frame (n = 20 with g = 16) stays inside it in both directions.
    for (bool right : {false, true}) {
        PadAnimation small(Built(2, 3, 0x100, right, {6, 4, 6, 4}));
        for (int t = 0; t < 30; ++t) {
            small.Step();
            for (int c : small.State().colourIndex) ASSERT_TRUE(c >= 0 && c < 20) << c;
        }
    }
}

TEST(PadSteps, FillFlashesForEightTicksAtTheBottomThenRunsBack) {
    PadAnimation a(Built(7, 1));  // step 10, 70 ms
    const int lengthA = int(a.State().fill.listA.size());
    int ticks = 0;
    while (!a.State().fill.flash && ticks < 100) a.Step(), ++ticks;
    EXPECT_EQ(ticks, (lengthA + 9) / 10);
    int flashing = 0;
    while (a.State().fill.flash) {
        a.Step();
        ++flashing;
        for (int l : a.State().level) ASSERT_EQ(l, 255);
    }
    EXPECT_EQ(flashing, 8);  // 8 x 70 ms reach 500 ms
    const int position = a.State().fill.positionA;
    a.Step();
    EXPECT_EQ(a.State().fill.positionA, position - 10);
    EXPECT_TRUE(a.State().fill.backward);
    // The head of list A is dark, the cells behind it ramp up and then stay full.
    const auto& listA = a.State().fill.listA;
    const int head = std::min(a.State().fill.positionA, lengthA - 1);
    EXPECT_EQ(a.State().level[size_t(listA[size_t(head)])], 12 * (head - a.State().fill.positionA));
    EXPECT_EQ(a.State().level[size_t(listA[0])], 255);
}

TEST(PadSteps, BlinkShowsEachColourThenBlack) {
    const PadPreviewDesc d = Built(9, 1);
    EXPECT_EQ(d.periodMs, 800);
    PadAnimation a(d);
    std::vector<Colour> shown;
    for (int t = 0; t < 15; ++t) {
        a.Step();
        std::set<Colour> cells(a.CellColours().begin(), a.CellColours().end());
        ASSERT_EQ(cells.size(), 1u);  // the whole frame in one colour
        shown.push_back(*cells.begin());
    }
    EXPECT_EQ(shown, (std::vector<Colour>{0xFF, 0, 0xFF00, 0, 0xFF0000, 0, 0x80FF, 0, 0xFF00FF, 0,
                                          0xFFFF00, 0, 0xFFFFFF, 0, 0xFF}));
}

TEST(PadSteps, RampMovesAgainstItsDirectionAndWraps) {
    struct Row {
        bool right;
        int start, secondPair, lastRampPair, nextStart;
    };
    // Direction 3 starts at cell 0, walks forwards and moves F back by 22 with the double jump
    // (0 - 22 + 454 - 22); direction 4 starts at n - 1 and moves F forwards the same way.
    const Row rows[] = {{false, 0, 26, 250, 0 - 22 + 454 - 22},
                        {true, 453, 63, 245, 453 + 22 - 454 + 22}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.right);
        PadAnimation a(Built(0, 1, 0x100, r.right));
        EXPECT_EQ(a.State().startCell, r.start);
        a.Step();
        const auto& level = a.State().level;
        const int dir = r.right ? -1 : 1;
        auto at = [&](int i) { return level[size_t((r.start + dir * i + 454) % 454)]; };
        EXPECT_EQ(at(2), r.secondPair);
        EXPECT_EQ(at(3), r.secondPair);
        EXPECT_EQ(at(30), r.lastRampPair);
        EXPECT_EQ(at(32), 255);
        EXPECT_EQ(at(34), 254);
        // 32 + (454 - 30) cells are set: the last pair (level 255 - 211) wraps over the first.
        EXPECT_EQ(at(0), 44);
        EXPECT_EQ(at(1), 44);
        EXPECT_EQ(a.State().startCell, r.nextStart);
    }
}

TEST(PadSteps, RandomPicksDifferFromTheOneBefore) {
    PadAnimation a(Built(8, 3));
    int previousFirst = -1;
    for (int t = 0; t < 200; ++t) {
        a.Step();
        const auto& p = a.State().picks;
        ASSERT_NE(p[0], previousFirst);
        for (int m = 1; m < 4; ++m) ASSERT_NE(p[size_t(m)], p[size_t(m - 1)]);
        previousFirst = p[0];
    }
}

TEST(PadSteps, RotationOffsetWrapsBothWays) {
    PadAnimation forwards(Built(4, 1));
    for (int t = 0; t < 7; ++t) forwards.Step();
    EXPECT_EQ(forwards.State().offset, 0);  // 6 -> 0 on the seventh tick
    forwards.Step();
    EXPECT_EQ(forwards.State().offset, 1);
    PadPreviewDesc d = Built(4, 1);
    d.direction = 4;
    PadAnimation backwards(d);
    backwards.Step();
    EXPECT_EQ(backwards.State().offset, 6);
    // The last cell is the first colour again, not a colour past the end of the stops.
    EXPECT_EQ(forwards.CellColours()[453] & 0xFFFFFF, forwards.CellColours()[453]);
}

TEST(PadSteps, GradientsReachTheEndOfTheFrameWithoutReadingPastTheirColours) {
    for (int effect : {4, 6, 8}) {
        PadAnimation a(Built(effect, 3));
        for (int t = 0; t < 300; ++t) a.Step();
        EXPECT_EQ(a.CellColours().size(), 454u);
    }
}

// ---- builder ----

TEST(PadBuilder, EffectsAndSpeedsGiveTypesAndPeriods) {
    using T = PadPreviewType;
    struct Row {
        int effect;
        T type;
        std::array<int, 3> period;
    };
    const Row rows[] = {
        {0, T::Ramp, {70, 70, 70}},
        {1, T::Static, {0, 0, 0}},
        {2, T::Shift, {70, 50, 40}},
        {3, T::Breathing, {70, 50, 30}},
        {4, T::Rotate, {1000, 500, 300}},
        {5, T::ColourCycle, {200, 100, 30}},
        {6, T::Samples, {80, 80, 80}},
        {7, T::Fill, {70, 70, 70}},
        {8, T::RandomBlend, {1000, 500, 200}},
        {9, T::Blink, {800, 400, 300}},
        {10, T::None, {0, 0, 0}},
    };
    for (const Row& r : rows)
        for (int s = 1; s <= 3; ++s) {
            SCOPED_TRACE(testing::Message() << "effect " << r.effect << " speed " << s);
            const PadPreviewDesc d = Built(r.effect, s);
            EXPECT_EQ(d.type, r.type);
            EXPECT_EQ(d.periodMs, r.period[size_t(s - 1)]);
        }
    EXPECT_EQ(Built(0, 3).step, 42);
    EXPECT_EQ(Built(2, 1).step, 8);
    EXPECT_EQ(Built(6, 2).step, 4);
    EXPECT_EQ(Built(6, 2).samples, (std::array<int32_t, 5>{0, 90, 180, 270, 0}));
    EXPECT_EQ(Built(7, 3).step, 24);
}

TEST(PadBuilder, BrightnessScalesTheRainbowAndShowEffectZeroBuildsNothing) {
    const PadPreviewDesc full = Built(2, 1, 0x100), half = Built(2, 1, 0x50);
    EXPECT_EQ(full.output[0], 0x000000FFu);
    EXPECT_EQ(half.output[0], 0x0000007Fu);  // 255 * 5 / 10
    for (size_t i = 0; i < full.output.size(); ++i)
        ASSERT_EQ(half.output[i], ScaleColour(full.output[i], 5));
    EXPECT_EQ(PadBrightnessFactor(0x20), 2);
    EXPECT_EQ(PadBrightnessFactor(0x70), 8);
    EXPECT_EQ(PadBrightnessFactor(133), 10);
    PadPreviewInputs off;
    off.effect = 2;
    EXPECT_FALSE(BuildPadPreview(off).has_value());
}

// ---- the page in the main window ----

class PadPage : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        gVar.nPadFw = kPadFamilyStd;
        gVar.pad.nShowEffect = 1;
        gVar.nApplyNow = 1;
    }
    void OpenPad() {
        Open();
        ASSERT_NE(Dlg().PadContainer(), nullptr);
        QTest::mouseClick(&Dlg().ButtonAt(B::Pad), Qt::LeftButton);
        Settle();
        ASSERT_TRUE(Page().isVisible());
    }
    CLedPadDlg_Std& Page() { return *Dlg().PadContainer()->Lighting(); }
    ConstPadSettings Pad() { return static_cast<const ProfileRecord&>(Profile()).Pad(); }
    uint32_t Entry(int effect, size_t at) { return Pad().EntryValue(size_t(effect), at); }
};

TEST_F(PadPage, ChoosingAnEffectShowsItsControlsAndStoresTheStartColours) {
    OpenPad();
    Choose(Page().EffectMenu(), 3);
    EXPECT_EQ(Pad().CurEffect(), 3);
    EXPECT_TRUE(Page().SpeedSlider().isVisible());
    EXPECT_FALSE(Page().BrightnessSlider().isVisible());
    EXPECT_FALSE(Page().LeftButton().isVisible());
    EXPECT_FALSE(Page().ExtraBox().isVisible());
    EXPECT_EQ(Entry(3, pad_entry::kSpeedAt), 2u);
    EXPECT_EQ(Entry(3, pad_entry::kMaskAt), 0x7Fu);
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(Page().Swatch(i).isVisible());
        EXPECT_EQ(Entry(3, pad_entry::kColoursAt + 4 * size_t(i)),
                  CLedPadDlg_Std::kStartColours[size_t(i)]);
    }
    // A panel colour goes to the selected swatch; choosing the effect again brings back the
    // start colours.
    Click(Page().Swatch(4));
    Click(*Page().ColourPanel().findChild<QWidget*>("clrPanelPreset7"));
    EXPECT_EQ(Entry(3, pad_entry::kColoursAt + 16), 0x00FFFFFFu);
    Choose(Page().EffectMenu(), 3);
    EXPECT_EQ(Entry(3, pad_entry::kColoursAt + 16), CLedPadDlg_Std::kStartColours[4]);

    Choose(Page().EffectMenu(), 10);
    EXPECT_EQ(Pad().CurEffect(), 10);
    EXPECT_EQ(Entry(10, pad_entry::kMaskAt), 0u);
    for (QWidget* w :
         std::initializer_list<QWidget*>{&Page().SpeedSlider(), &Page().BrightnessSlider(),
                                         &Page().LeftButton(), &Page().Swatch(0)})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(Dlg().PadContainer()->Picture()->Preview().Type(), PadPreviewType::None);
    EXPECT_FALSE(Dlg().PadContainer()->Picture()->PreviewTimerActive());
}

TEST_F(PadPage, DirectionAndBrightnessStoreTheirValues) {
    OpenPad();
    Choose(Page().EffectMenu(), 0);
    Click(Page().LeftButton());
    EXPECT_EQ(Entry(0, pad_entry::kDirectionAt), 6u);
    Click(Page().RightButton());
    EXPECT_EQ(Entry(0, pad_entry::kDirectionAt), 5u);
    ClickValue(Page().BrightnessSlider(), 0x50);
    EXPECT_EQ(Entry(0, pad_entry::kBrightnessAt), 0x50u);
    EXPECT_EQ(Page().SliderText(CLedPadDlg_Std::kBrightnessId), "50%");
    EXPECT_EQ(Dlg().PadContainer()->Picture()->Preview().State().k, 5);
    EXPECT_TRUE(Dlg().PadContainer()->Picture()->PreviewTimerActive());
}

TEST_F(PadPage, AStoredBrightnessOutsideTheTableIsNotRewrittenByTheNextStore) {
    OpenPad();
    {
        const PadSettings pad = Profile().Pad();
        pad.SetCurEffect(0);
        pad.SetEntryValue(0, pad_entry::kBrightnessAt, 133);
    }
    Dlg().PadContainer()->RefreshFromProfile(&Profile());
    Click(Page().LeftButton());  // an edit of another control stores the page
    EXPECT_EQ(Entry(0, pad_entry::kDirectionAt), 6u);
    EXPECT_EQ(Entry(0, pad_entry::kBrightnessAt), 133u);
}

TEST_F(PadPage, EditsMadeWhileThePadWorkerIsBusyReachThePadOnceAfterwards) {
    OpenPad();
    Choose(Page().EffectMenu(), 3);
    Click(Page().Swatch(1));
    // A pad worker whose first run waits until the test lets it go; every run records the
    // colour it found in the profile.
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::vector<uint32_t> written;
    Dlg().Workers().StartApplyWorker(DeviceFamily::Pad, [&](uint32_t, const ApplyProgress&) {
        uint32_t colour = 0;
        {
            std::lock_guard profileLock(Dlg().ProfileLock());
            colour = Entry(3, pad_entry::kColoursAt + 4);
        }
        std::unique_lock lock(m);
        written.push_back(colour);
        cv.wait(lock, [&] { return release; });
        return ApplyOutcome::Done;
    });
    ApplyWorker* worker = Dlg().Workers().Worker(DeviceFamily::Pad);
    auto& panel = Page().ColourPanel();
    Click(*panel.findChild<QWidget*>("clrPanelPreset0"));
    while (!worker->Busy()) QThread::msleep(1);
    Click(*panel.findChild<QWidget*>("clrPanelPreset3"));
    Click(*panel.findChild<QWidget*>("clrPanelPreset4"));
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    worker->WaitIdle();
    // The two requests made while busy ran once, with the last colour.
    EXPECT_EQ(worker->Runs(), 2);
    EXPECT_EQ(written, (std::vector<uint32_t>{0x0000FF, 0xFF0000}));
}

}  // namespace
