// The standard lighting page in the real window against the simulated mouse: the effect menu,
// the controls each effect's option row asks for, colours and their count, and what each edit
// stores and sends.
#include "PageFixture.h"
#include "device/mouse/GeneralData.h"
#include "profile/MouseDefaults.h"
#include "text/Catalogue.h"
#include "ui/pages/LedMsDlg2Light.h"
#include "ui/pages/LedMsDlgSig.h"
#include "ui/pages/LedMsDlgStd.h"

namespace {

using namespace pagetest;

class LightingPage : public PageTest {
protected:
    // Requests sent while the page opens are taken away at the end, so later checks see those of
    // the test's own edits.
    void OpenLighting(int applyNow = 1) {
        gVar.nApplyNow = applyNow;
        Open();
        ShowPage(B::Lighting);
        ASSERT_NE(Container().LightingPage(), nullptr);
        ASSERT_TRUE(Container().LightingPage()->isVisible());
        TakeApplied();
    }
    // The cast gives null when the container has built another lighting page class, so this is for
    // tests on the standard page. The variant tests cast to their own classes.
    CLedMsDlg_DaceStd* Page() {
        return dynamic_cast<CLedMsDlg_DaceStd*>(Container().LightingPage());
    }
    // The result is a copy. A test that wants to change a stored entry edits the copy and hands it
    // back with SetEffect.
    LightEffect Entry(int effect) { return Mode().Effect(size_t(effect)); }
    int ModeNumber() { return int(Profile().Ms().ModeIndex()) + 1; }
    // The fifth option value of an effect is the number of colours it offers, 0 for an effect
    // without colours.
    static int Offered(int effect) { return gVar.ms.aLedEffect[size_t(effect)].aOpt[4]; }
};

TEST_F(LightingPage, MenuListsTheUnmaskedEffectsAndNamesTheLastOneLed10) {
    // Bit n leaves out effect n, so this takes effect 2 off the menu. It is set before the window
    // opens, because the menu is built then.
    gVar.ms.nLedMask = 1 << 2;
    OpenLighting(0);
    const int count = LedEffectCount(gVar.ms);
    std::vector<int> expected;
    for (int a = 0; a < count; ++a)
        if (a != 2 && a != 9 && a != 10) expected.push_back(a);  // LedMask, reaction, one stream
    EXPECT_EQ(Page()->Effects(), expected);
    const auto& list = Page()->EffectMenu().List(0);
    EXPECT_EQ(list.back().id, count - 1);
    EXPECT_EQ(list.back().text, Tc("tc_ms_led10"));
    // A stored effect the menu leaves out still loads.
    Mode().SetCurEffect(2);
    Dlg().RefreshPages();
    EXPECT_EQ(Page()->CurrentEffect(), 2);
    EXPECT_EQ(Page()->EffectMenu().Caption(), Tc("tc_ms_led3"));
}

TEST_F(LightingPage, ChoosingAnEffectShowsItsControlsStoresAndSendsIt) {
    OpenLighting();
    Choose(Page()->EffectMenu(), 1);
    EXPECT_EQ(Page()->CurrentEffect(), 1);
    EXPECT_TRUE(Page()->BrightnessSlider().isVisible());
    EXPECT_FALSE(Page()->SpeedSlider().isVisible());
    EXPECT_FALSE(Page()->UpButton().isVisible());
    EXPECT_TRUE(Page()->Swatch(0).isVisible());
    EXPECT_FALSE(Page()->Swatch(1).isVisible());
    EXPECT_TRUE(Page()->ColourPanel().isVisible());
    EXPECT_FALSE(Page()->AddButton().isVisible());
    EXPECT_EQ(Mode().CurEffect(), 1);
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
    const Colour colour = Page()->Swatch(0).GetColour();
    // The block holds 2 for effect 1. The colour follows from byte 49 on, lowest byte first, which
    // is red, green, blue.
    EXPECT_EQ(Block(ModeNumber())[45], 2);
    EXPECT_EQ(Block(ModeNumber())[49], colour & 0xFF);
    EXPECT_EQ(Block(ModeNumber())[50], (colour >> 8) & 0xFF);
    EXPECT_EQ(Block(ModeNumber())[51], (colour >> 16) & 0xFF);

    ClickValue(Page()->BrightnessSlider(), 3);
    // The slider has four levels, so level 3 reads 75 %. In the block the level takes the high
    // half of byte 48.
    EXPECT_EQ(Page()->SliderText(CLedMsDlg_DaceStd::kBrightnessId), "75 %");
    EXPECT_EQ(Entry(1).brightness, 3);
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
    EXPECT_EQ(Block(ModeNumber())[48] >> 4, 3);

    Choose(Page()->EffectMenu(), 0);  // band wave: speed and direction, no colours
    EXPECT_TRUE(Page()->SpeedSlider().isVisible());
    EXPECT_TRUE(Page()->DownButton().isVisible());
    EXPECT_FALSE(Page()->Swatch(0).isVisible());
    EXPECT_FALSE(Page()->ColourPanel().isVisible());
    // The two direction buttons exclude each other: checking Down clears Up, and the entry stores
    // 4 for Down.
    Click(Page()->DownButton());
    EXPECT_TRUE(Page()->DownButton().GetCheck());
    EXPECT_FALSE(Page()->UpButton().GetCheck());
    EXPECT_EQ(Entry(0).direction, 4);
}

TEST_F(LightingPage, ColourCountStopsAtItsLimitsWithoutARequest) {
    OpenLighting();
    Choose(Page()->EffectMenu(), 2);
    const int offered = Offered(2);
    ASSERT_GE(offered, 3);
    TakeApplied();
    // The loop presses Remove once less than the stored count, so it arrives at one colour
    // whatever the effect started with.
    for (int n = Entry(2).value64; n > 1; --n) Click(Page()->RemoveButton());
    EXPECT_EQ(Entry(2).value64, 1);
    // The requests of the presses above are dropped here; without this the check for no request at
    // the limit would fail on them.
    TakeApplied();
    Click(Page()->RemoveButton());  // already at one colour
    EXPECT_EQ(Entry(2).value64, 1);
    EXPECT_TRUE(TakeApplied().empty());
    for (int n = 2; n <= 3; ++n) {
        Click(Page()->AddButton());
        EXPECT_EQ(Entry(2).value64, n);
        EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Page()->Swatch(i).isVisible(), i < 3) << i;
    // The mask has one bit per visible swatch: three swatches give binary 111.
    EXPECT_EQ(Entry(2).colourMask, 0x7u);
}

TEST_F(LightingPage, PanelColoursGoToTheSelectedSwatchOfTheFirstEight) {
    OpenLighting();
    Choose(Page()->EffectMenu(), 5);
    ASSERT_GE(Offered(5), 8);
    {
        LightEffect e = Entry(5);
        // The stored count is larger than the effect allows. The page shows the smaller of the two
        // numbers, so the swatches stop at what is offered.
        e.value64 = 10;  // more than offered: shows what the effect offers
        Mode().SetEffect(5, e);
    }
    Dlg().RefreshPages();
    Choose(Page()->EffectMenu(), 5);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Page()->Swatch(i).isVisible(), i < Offered(5)) << i;
    TakeApplied();
    Click(Page()->Swatch(2));
    EXPECT_EQ(Page()->SelectedSwatch(), 2);
    // The preset is found by its object name, and a renamed one would give a null pointer here.
    // Its colour is green, 0x0000FF00, since red is in the low byte.
    Click(*Page()->ColourPanel().findChild<QWidget*>("clrPanelPreset3"));
    EXPECT_EQ(Entry(5).colours[2], 0x0000FF00u);
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
}

TEST_F(LightingPage, SwatchesEightAndNineTakeNoPanelColour) {
    // The effect is made to offer ten colours before the page opens, so that swatches 8 and 9 can
    // be seen and clicked at all.
    gVar.ms.aLedEffect[5].aOpt[4] = 10;
    OpenLighting();
    {
        LightEffect e = Entry(5);
        e.value64 = 10;
        Mode().SetEffect(5, e);
        Mode().SetCurEffect(5);
    }
    Dlg().RefreshPages();
    Click(Page()->Swatch(8));
    ASSERT_EQ(Page()->SelectedSwatch(), 8);
    // The copy is taken after swatch 8 was selected, so the comparison covers the panel click
    // alone. The check on the requests goes back to the opening and covers the selection too.
    const LightEffect before = Entry(5);
    Click(*Page()->ColourPanel().findChild<QWidget*>("clrPanelPreset3"));
    EXPECT_EQ(Entry(5), before);
    EXPECT_TRUE(TakeApplied().empty());
}

TEST_F(LightingPage, AnEffectWithoutColoursStoresTheFullMaskForEffectSeven) {
    OpenLighting();
    // Effects 7 and 8 both show no swatch, so the mask cannot come from visible swatches: 7 gets
    // all eight bits and 8 gets none.
    ASSERT_EQ(Offered(7), 0);
    Choose(Page()->EffectMenu(), 7);
    EXPECT_EQ(Entry(7).colourMask, 255u);
    Choose(Page()->EffectMenu(), 8);
    EXPECT_EQ(Entry(8).colourMask, 0u);
}

TEST_F(LightingPage, AStoredEffectOutsideTheTableShowsTheFirstUntilAnEdit) {
    OpenLighting(0);
    // 40 lies outside the effect table. The page falls back to the first menu entry for display,
    // but the 40 stays in the profile until the user edits something.
    Mode().SetCurEffect(40);
    Dlg().RefreshPages();
    EXPECT_EQ(Page()->CurrentEffect(), Page()->Effects().front());
    Page()->StoreToProfile(nullptr);
    EXPECT_EQ(Mode().CurEffect(), 40);  // refreshing stored nothing
    // Any edit writes the whole page, so a click on the direction button also replaces the 40 by
    // the effect on show.
    Click(Page()->DownButton());
    EXPECT_EQ(Mode().CurEffect(), Page()->Effects().front());
}

TEST_F(LightingPage, ResetBringsBackTheEffectTableAndSendsIt) {
    OpenLighting();
    Choose(Page()->EffectMenu(), 1);
    ClickValue(Page()->BrightnessSlider(), 1);
    TakeApplied();
    // The expected values come from running ResetLighting on a copy of the profile, limited by the
    // bit mask to the current mode. The copy has to be made before the button is pressed.
    ProfileRecord expected = Profile();
    ResetLighting(expected, 1u << Profile().Ms().ModeIndex());
    // The cast to const selects the read-only overload of Ms, which hands out a ConstMouseMode.
    const ConstMouseMode want =
        static_cast<const ProfileRecord&>(expected).Ms().Mode(Profile().Ms().ModeIndex());
    Click(Page()->ResetButton());
    EXPECT_EQ(Page()->CurrentEffect(), want.CurEffect());
    const int effect = want.CurEffect();
    // The page stores the mask of the swatches it shows; everything else is the reset's.
    LightEffect reset = want.Effect(size_t(effect));
    uint32_t shown = 0;
    for (int i = 0; i < 10; ++i)
        if (Page()->Swatch(i).isVisible()) shown |= 1u << i;
    reset.colourMask = shown;
    EXPECT_EQ(Entry(effect), reset);
    if (Page()->BrightnessSlider().isVisible())
        EXPECT_EQ(Page()->BrightnessSlider().GetValue(), want.Effect(size_t(effect)).brightness);
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
}

// The signature and two-zone pages of the other firmware variants.
class LightingVariant : public LightingPage {
protected:
    void OpenVariant(int32_t msFw) {
        // The firmware value and the effect table made from it must be set before the window
        // opens, because the container picks the lighting page class and its controls by them.
        gVar.nMsFw = msFw;
        gVar.ms.aLedEffect = BuiltInLedEffects(msFw, gVar.ms.nShowReaction);
        OpenLighting();
    }
};

TEST_F(LightingVariant, SignatureSubOptionDecidesTheSlidersAndIsPackedWithThem) {
    for (int hide : {0, 1}) {
        SCOPED_TRACE(hide);
        gVar.ms.nHideDpiSw = hide;
        // The second pass needs a new window, as nHideDpiSw counts when the page is built. The
        // workers are stopped while the dialog still exists, then the dialog goes, and then the
        // mouse is unplugged so that the next opening starts afresh.
        if (m_dlg) {
            m_dlg->Workers().StopAll();
            m_dlg.reset();
            m_backend->Unplug(m_slot);
        }
        OpenVariant(0x105);
        auto* page = dynamic_cast<CLedMsDlg_DaceSig*>(Container().LightingPage());
        ASSERT_NE(page, nullptr);
        {
            LightEffect e = Entry(3);
            e.value64 = 3;  // sub-option 3, sliders 150 and 151 never set
            Mode().SetEffect(3, e);
            Mode().SetCurEffect(3);
        }
        Dlg().RefreshPages();
        using S = CLedMsDlg_DaceSig;
        EXPECT_TRUE(page->Slider(S::kSpeed).isVisible());
        EXPECT_EQ(page->Slider(S::kFirst).isVisible(), hide == 0);
        EXPECT_EQ(page->Slider(S::kSecond).isVisible(), hide == 0);
        EXPECT_EQ(page->SecondMenu().isVisible(), hide == 0);
        EXPECT_EQ(page->Slider(S::kFirst).GetValue(), 4);
        EXPECT_EQ(page->Slider(S::kSecond).GetValue(), 3);
        EXPECT_EQ(page->SliderText(S::kSpeed).right(1), "S");
        ClickValue(page->Slider(S::kSpeed), 5);
        EXPECT_EQ(Entry(3).speed, 5);
        // Three values share this number: the low byte is sub-option 3, the next byte the first
        // slider's 4 and the third byte the second slider's 3. They are packed even when the
        // sliders are hidden, and after an edit of the speed alone.
        EXPECT_EQ(Entry(3).value64, 0x030403);
        EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
        if (hide == 0) {
            // Sub-option 2 needs the first slider only, and choosing it rewrites the low byte of
            // the packed value.
            Choose(page->SecondMenu(), 2);
            EXPECT_EQ(page->SubOption(), 2);
            EXPECT_TRUE(page->Slider(S::kFirst).isVisible());
            EXPECT_FALSE(page->Slider(S::kSecond).isVisible());
            EXPECT_EQ(Entry(3).value64 & 0xFF, 2);
            TakeApplied();
        }
        Click(page->ResetButton());
        EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
    }
}

TEST_F(LightingVariant, TwoZonesKeepTheirOwnEntriesAndOneSelection) {
    OpenVariant(0x302);
    auto* page = dynamic_cast<CLedMsDlg_2Light*>(Container().LightingPage());
    ASSERT_NE(page, nullptr);
    // Both zones on an effect with colours.
    Mode().SetCurEffect(1 + 1 * 65536);
    Dlg().RefreshPages();
    ASSERT_TRUE(page->Swatch(1, 2).isVisible());
    const LightEffect first = Entry(0);
    Click(page->Swatch(0, 1));
    Click(page->Swatch(1, 2));  // the selection moves to the second zone
    EXPECT_FALSE(page->Swatch(0, 1).IsSelected());
    Click(*page->ColourPanel().findChild<QWidget*>("clrPanelPreset3"));
    // Entry 0 belongs to the first zone and entry 1 to the second. The panel colour goes to colour
    // 2 of the second zone, whose mask becomes 0x80 | 0x04 = 0x84, while the first zone keeps its
    // colours and the bare 0x80.
    EXPECT_EQ(Entry(1).colours[2], 0x0000FF00u);
    EXPECT_EQ(Entry(1).colourMask, 0x80u | (1u << 2));
    EXPECT_EQ(Entry(0).colours, first.colours);
    EXPECT_EQ(Entry(0).colourMask, 0x80u);
    EXPECT_EQ(Mode().CurEffect(), 1 + 65536);
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
    Click(page->ResetButton());
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x2});
}

}  // namespace
