// The lift-off panel in the real window against the simulated mouse: the level form (boxes,
// count, switch, slider), the bar form, and odd configurations.
#include "PageFixture.h"
#include "text/Catalogue.h"

namespace {

using namespace pagetest;

// The tests write gVar before OpenLiftOff or, in the last one, before building a page of their
// own, because a page takes its form and its lists from these values while it is built.
class LiftOffPage : public PageTest {
protected:
    // The closing TakeApplied throws away whatever opening the window and changing the page sent,
    // so a later TakeApplied returns just what the test caused. A failed ASSERT in here leaves
    // this helper only, and the calling test goes on.
    void OpenLiftOff(int applyNow, SimMouseConfig config = ProductMouse()) {
        gVar.nApplyNow = applyNow;
        Open(config);
        ShowPage(B::LiftOff);
        ASSERT_TRUE(Lod().isVisible());
        TakeApplied();
    }
    // One-based number, as Block() takes it. Arrays indexed by mode, such as g_nCurLODLevel, need
    // it reduced by one again.
    int ModeNumber() { return int(Profile().Ms().ModeIndex()) + 1; }
    // The zero fill comes first because a zero entry ends the list: {10, 20} has to leave two
    // choices, not two plus leftovers. The copy has no bounds check, so the values must fit into
    // aLODSet.
    static void SetChoices(std::initializer_list<uint8_t> values) {
        gVar.ms.aLODSet.fill(0);
        std::copy(values.begin(), values.end(), gVar.ms.aLODSet.begin());
    }
};

TEST_F(LiftOffPage, LevelCountSwitchAndSliderStoreAndSendTheGeneralBlock) {
    OpenLiftOff(1);
    const int mode = ModeNumber();
    ASSERT_FALSE(Lod().IsBarForm());
    EXPECT_TRUE(Container().MousePicture()->isHidden());

    Choose(Lod().CountList(), 3);
    for (int i = 0; i < CLODDlg::kBoxes; ++i) EXPECT_EQ(Lod().Box(i).isVisible(), i < 3) << i;
    EXPECT_EQ(Lod().SelectedLevel(), 0);
    EXPECT_EQ(Mode().LodCount(), 3);
    // A set bit marks a level that is off. With three levels bits 0 to 2 are clear and bits 3 to 7
    // set, 1111 1000 in binary.
    EXPECT_EQ(Mode().LodMask(), 0xF8);
    // Outside protocol variant 4 lift-off travels in the general block.
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
    EXPECT_EQ(Block(mode)[123], 0xF8);
    // The count shares its byte with other bits, so the upper half is masked off before comparing.
    EXPECT_EQ(Block(mode)[122] & 0x0F, 3);

    Click(Lod().Box(1));
    DragThumb(*Lod().ActiveSlider(), 200);
    const int live = Lod().Box(1).DecimalValue();
    EXPECT_NE(live, Mode().LodValue(1));  // the box follows the drag, the profile waits
    ReleaseThumb(*Lod().ActiveSlider());
    EXPECT_EQ(Mode().LodValue(1), Lod().Box(1).DecimalValue());
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
    // Level values lie one after another in the block: box 0 at byte 124, box 1 at 125.
    EXPECT_EQ(Block(mode)[125], Mode().LodValue(1));

    const uint8_t flag = Mode().LodFlag();
    Click(Lod().Switch());
    EXPECT_EQ(Mode().LodFlag(), flag ? 0 : 1);
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
}

// Mean lightness of the left and the right half of what a control paints, over black.
std::pair<double, double> HalvesLightness(QWidget& widget) {
    // Without DrawWindowBackground in the render flags, transparent parts of the control keep this
    // black and add nothing to the sums.
    QImage shown(widget.size(), QImage::Format_RGB32);
    shown.fill(Qt::black);
    widget.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    double left = 0, right = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            (x < shown.width() / 2 ? left : right) += shown.pixelColor(x, y).lightnessF();
    return {left, right};
}

TEST_F(LiftOffPage, SwitchLooksOffUncheckedAndOnCheckedAndSaysWhatItDoes) {
    gVar.nBtnTips = 1;
    OpenLiftOff(0);
    CPngBtn& sw = Lod().Switch();
    // The stored profile may have the switch either way, so it is first brought to unchecked.
    if (sw.GetCheck()) Click(sw);
    ASSERT_FALSE(sw.GetCheck());
    const auto [offLeft, offRight] = HalvesLightness(sw);
    EXPECT_GT(offLeft, offRight);  // the knob rests on the left
    Click(sw);
    ASSERT_TRUE(sw.GetCheck());
    EXPECT_EQ(Mode().LodFlag(), 1);
    const auto [onLeft, onRight] = HalvesLightness(sw);
    EXPECT_GT(onRight, onLeft);  // the knob moved right
    EXPECT_EQ(sw.toolTip().toStdString(), Tc("tc_hw4"));
    EXPECT_EQ(Lod().ResetButton().toolTip().toStdString(), Tc("tc_ms13"));
}

TEST_F(LiftOffPage, OnProtocolVariantFourTheLiftOffCommandCarriesIt) {
    // Just the low four bits are replaced, for example 0x13 becomes 0x14. The simulated mouse gets
    // the same variant below, so both sides agree on the protocol.
    gVar.nMsFw = (gVar.nMsFw & ~0xF) | 4;
    SimMouseConfig config = ProductMouse();
    config.variant = 4;
    OpenLiftOff(1, config);
    Click(Lod().Box(0));
    ClickValue(*Lod().ActiveSlider(), 9);
    EXPECT_EQ(Mode().LodValue(0), 9);
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x20});
}

TEST_F(LiftOffPage, BoxZeroCanBeChosenAfterADeviceLevelPastTheBoxes) {
    OpenLiftOff(0);
    g_nCurLODLevel[size_t(ModeNumber() - 1)] = 9;
    // All boxes are cleared first, otherwise a selection left from opening could hide what the
    // refresh does with the level of 9.
    for (int i = 0; i < CLODDlg::kBoxes; ++i) Lod().Box(i).SetSelected(false);
    Dlg().RefreshPages();
    EXPECT_EQ(Lod().SelectedLevel(), -1);  // a device level of 9 selects nothing
    Click(Lod().Box(0));
    EXPECT_EQ(Lod().SelectedLevel(), 0);
    ClickValue(*Lod().ActiveSlider(), 8);
    EXPECT_EQ(Mode().LodValue(0), 8);
}

TEST_F(LiftOffPage, StoredCountOutsideTheListIsClampedAndAHiddenPageStoresNothing) {
    OpenLiftOff(0);
    Mode().SetLod(MouseMode::kLodCountAt, 0);
    Dlg().RefreshPages();
    EXPECT_EQ(Lod().CountList().SelectedId(), 1);
    Mode().SetLod(MouseMode::kLodCountAt, 200);
    Dlg().RefreshPages();
    EXPECT_EQ(Lod().CountList().SelectedId(), 6);

    ShowPage(B::Dpi);
    Mode().SetLodValue(0, 17);
    // The call is made directly on the hidden page. If it stored its controls, the 17 written a
    // line earlier would be overwritten with the old box value.
    Lod().StoreToProfile(&Profile());
    EXPECT_EQ(Mode().LodValue(0), 17);
}

// The distance set on the lift-off page is what Apply sends, also after the settings page was
// opened in between (it has no lift-off slider of its own while this page exists).
TEST_F(LiftOffPage, ApplyAfterVisitingTheSettingsPageKeepsTheDistance) {
    OpenLiftOff(0);
    const int mode = ModeNumber();
    Click(Lod().Box(0));
    ClickValue(*Lod().ActiveSlider(), 10);
    ShowPage(B::Settings);
    EXPECT_EQ(Sys().Slider(CSysDlg::kLiftOff), nullptr);
    QTest::mouseClick(&Dlg().ButtonAt(B::Apply), Qt::LeftButton);
    // With nApplyNow at 0 the click on the slider sent nothing, so the whole set arrives in one go
    // here. It contains 0x2, the general block that carries the distance.
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x806F});
    EXPECT_EQ(Mode().LodValue(0), 10);
    EXPECT_EQ(Block(mode)[124], 10);
}

TEST_F(LiftOffPage, BarFormWithTwoChoices) {
    gVar.ms.nLODBar = 1;
    SetChoices({10, 20});
    OpenLiftOff(1);
    ASSERT_TRUE(Lod().IsBarForm());
    CPngSliderBar* bar = Lod().ActiveSlider();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->width(), 230);
    // The thumb moves over indices, 0 and 1 for two choices, while the profile receives the chosen
    // value itself, 20 and not 1.
    EXPECT_EQ(bar->Thumb().Maximum(), 1);
    EXPECT_FALSE(Lod().CountList().isVisible());
    ClickValue(*bar, 20);
    EXPECT_TRUE(Lod().ValueText().isEmpty());  // three choices or fewer: words, not distances
    EXPECT_EQ(Mode().LodValue(0), 20);
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
}

TEST_F(LiftOffPage, BarFormShowsTheDistanceWithMoreChoices) {
    gVar.ms.nLODBar = 1;
    SetChoices({5, 10, 15, 20, 25});
    OpenLiftOff(0);
    ClickValue(*Lod().ActiveSlider(), 15);
    // Distances are stored in tenths of a millimetre, so 15 reads 1.5 mm.
    EXPECT_EQ(Lod().ValueText(), "1.5 mm");
    EXPECT_EQ(Mode().LodValue(0), 15);
}

TEST_F(LiftOffPage, OddChoiceListsLeaveAWorkingPage) {
    // The slider needs at least two choices: none or a single one leaves the page without it. The
    // low byte of nLOD sets how many counts are offered, 6 giving 6 and 12 being cut to 8.
    struct Case {
        std::vector<uint8_t> choices;
        int lodLowByte;
        bool slider;
        int offered;
    } cases[] = {{{}, 6, false, 6},
                 {{7}, 6, false, 6},
                 {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 6, true, 6},
                 {{5, 6, 7}, 12, true, 8}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choices.size());
        gVar.ms.aLODSet.fill(0);
        std::copy(c.choices.begin(), c.choices.end(), gVar.ms.aLODSet.begin());
        gVar.ms.nLOD = (gVar.ms.nLOD & ~0xFF) | c.lodLowByte;
        // A new page for each case, built after the globals are set and destroyed at the end of
        // the pass, so no case sees the lists of the one before.
        CLODDlg page(&Container());
        page.Create();
        EXPECT_EQ(page.ActiveSlider() != nullptr, c.slider);
        EXPECT_EQ(int(page.CountList().List(0).size()), c.offered);
        if (c.slider) EXPECT_EQ(page.ActiveSlider()->Thumb().Maximum(), int(c.choices.size()) - 1);
    }
}

}  // namespace
