/*
 * Edits one lighting effect at a time, each with its own profile entry, and shows just the
 * controls that effect uses. LoadEffect is the centre: it reads the entry, fills the sliders,
 * sub-option and swatch, then rebuilds the menus and the visibility. Edits are stored from the
 * controls, signalled to the preview and passed to QuickApply. The firmware number decides between
 * a colour swatch with its panel and a sub-option menu with two extra sliders. Create must have
 * finished before refreshing or storing has an effect.
 */
#include "ui/pages/LedMsDlgSig.h"

#include <QPainter>

#include "core/GlobalVar.h"
#include "profile/ProfileRecord.h"
#include "text/Catalogue.h"
#include "ui/skin/SkinImage.h"

namespace {

constexpr int kEffects = 5;
// The index is the effect number used in the profile and as the menu id. The numbering differs
// from the two-zone page: tc_ms2_led4 is effect 0 here and 4 there.
const char* const kNames[kEffects] = {"tc_ms2_led4", "tc_ms2_led1", "tc_ms2_led2", "tc_ms2_led10",
                                      "tc_ms2_led3"};
const QRect kMenuRect = Rc(32, 70, 314, 90);
const QRect kSecondRect = Rc(360, 70, 565, 94);
const QRect kSwatchRect(360, 135, 23, 23);
const QRect kPanelRect(590, 44, CClrPanelDlg::kWidth, CClrPanelDlg::kHeight);

// Where each slider sits: the speed sliders and brightness share the first place.
QRect SliderRect(CLedMsDlg_DaceSig::SliderId id) {
    switch (id) {
        case CLedMsDlg_DaceSig::kFirst:
            return Rc(360, 148, 560, 161);
        case CLedMsDlg_DaceSig::kSecond:
            return Rc(640, 148, 840, 161);
        default:
            return Rc(32, 148, 232, 161);
    }
}

// The upper end of each slider, which also sizes its position scale. LoadEffect clamps stored
// values to the same limits, so the two have to change together.
int SliderMaximum(CLedMsDlg_DaceSig::SliderId id) {
    switch (id) {
        case CLedMsDlg_DaceSig::kSpeed:
            return 5;
        case CLedMsDlg_DaceSig::kSlowSpeed:
            return 6;
        case CLedMsDlg_DaceSig::kBrightness:
            return 4;
        default:
            return 10;
    }
}

const char* SliderLabel(CLedMsDlg_DaceSig::SliderId id) {
    switch (id) {
        case CLedMsDlg_DaceSig::kBrightness:
            return "tc_brightness";
        case CLedMsDlg_DaceSig::kFirst:
            return "tc_ms2_led8";
        case CLedMsDlg_DaceSig::kSecond:
            return "tc_ms2_led9";
        default:
            return "tc_speed";
    }
}

}  // namespace

CLedMsDlg_DaceSig::CLedMsDlg_DaceSig(QWidget* parent) : CLedDlg(parent) {
    setObjectName("lightingPage");
    setProperty("uiPage", "lighting");
}

// Maps a slider id to its place in kIds; m_bars and the visibility flags use the same order. An id
// that is not in the list gives 0, the first slider.
size_t CLedMsDlg_DaceSig::IndexOf(SliderId id) {
    for (size_t i = 0; i < kIds.size(); ++i)
        if (kIds[i] == id) return i;
    return 0;
}

CPngSliderBar& CLedMsDlg_DaceSig::Slider(SliderId id) {
    return m_bars[IndexOf(id)];
}

// True for firmware numbers whose bits from 8 upwards equal 2, such as 0x215. The result selects
// the colour controls in Create and ShowControls and excludes the sub-option controls.
bool CLedMsDlg_DaceSig::HasColours() const {
    return gVar.nMsFw >= 0x200 && gVar.nMsFw <= 0x2FF;
}

QString CLedMsDlg_DaceSig::SliderText(SliderId id) const {
    const int v = m_bars[IndexOf(id)].GetValue();
    switch (id) {
        case kSpeed:
            // The speed slider shows its value plus 3, so positions 1 to 5 read 4S to 8S; the
            // profile still gets 1 to 5. The slow speed slider shows its value as it is.
            return QString("%1S").arg(v + 3);
        case kSlowSpeed:
            return QString("%1S").arg(v);
        case kBrightness:
            return BrightnessText(v);
        default:
            return QString::number(v);
    }
}

void CLedMsDlg_DaceSig::Create() {
    m_thumb = LoadSkinImage("slider.png");
    const QImage background = PageBackground();
    const bool tips = gVar.nBtnTips != 0;
    m_menu.setObjectName("ledEffect");
    if (m_menu.CreatePngBtnEx(this, "Ledmenu_nr.png", "Ledmenu_ov.png", "Ledmenu_ov.png", kMenuRect,
                              CPngBtn::kPush, false, tips, "")) {
        m_menu.SetCaptionLeft(10);
        connect(&m_menu, &CComboBtn::chosen, this, &CLedMsDlg_DaceSig::OnMenu);
    }
    m_second.setObjectName("ledSubOption");
    if (m_second.CreatePngBtnEx(this, "keymenu_nr.png", "keymenu_ov.png", "keymenu_ov.png",
                                kSecondRect, CPngBtn::kPush, false, tips, "")) {
        m_second.SetCaptionLeft(10);
        connect(&m_second, &CComboBtn::chosen, this, &CLedMsDlg_DaceSig::OnSecond);
    }
    for (size_t i = 0; i < kIds.size(); ++i) {
        CPngSliderBar& bar = m_bars[i];
        const QRect rect = SliderRect(kIds[i]);
        const int maximum = SliderMaximum(kIds[i]);
        // The id from kIds is passed along with the bar, and a bar that cannot be built is
        // skipped; ShowControls tests IsCreated before showing one.
        if (!bar.CreateSliderFromSkin(background, rect, m_thumb, "bar.png", "bar_ov.png",
                                      std::nullopt, this, 1, maximum, 104, kIds[i], rect))
            continue;
        std::array<int32_t, kSliderTableSize> scale{};
        average_scale_on_bar(rect.width(), std::max(1, m_thumb.width()), maximum, scale.data());
        bar.SetScalePos(maximum, scale.data());
        bar.setObjectName(QString("ledSlider%1").arg(kIds[i]));
        // The bars start hidden because several share one place; ShowControls picks the ones to
        // show once an effect is loaded.
        bar.hide();
        connect(&bar, &CPngSliderBar::valueCommitted, this, [this] {
            Commit();
            update();
        });
    }
    m_swatch.setParent(this);
    m_swatch.setObjectName("ledSwatch0");
    m_swatch.SetClickMode(CColorBtnDlg::ClickMode::ReportOnly);
    m_swatch.SetBackgroundColour(gVar.clrPopWndBkg);
    m_swatch.setGeometry(kSwatchRect);
    m_swatch.SetSelected(true);
    m_swatch.hide();
    // With a single swatch there is nothing to switch between, so a press can only select it.
    connect(&m_swatch, &CColorBtnDlg::released, this, [this](bool wasNotSelected, int) {
        if (wasNotSelected) m_swatch.SetSelected(true);
    });
    m_panel.setParent(this);
    m_panel.setObjectName("ledColourPanel");
    m_panel.hide();
    // Without colour support the panel is never built and stays hidden.
    if (HasColours()) {
        m_hasPanel = m_panel.Create(background, kPanelRect);
        if (m_hasPanel) {
            connect(&m_panel, &CClrPanelDlg::colourChosen, this, &CLedMsDlg_DaceSig::OnPanelColour);
            m_panel.show();
        }
    }
    m_reset.setObjectName("ledReset");
    if (m_reset.CreatePngBtn(this, "reset_nr.png", "reset_ov.png", "reset_ov.png", 996, 6,
                             background, CPngBtn::kPush, tips, ""))
        connect(&m_reset, &CPngBtn::clicked, this, &CLedMsDlg_DaceSig::OnReset);
    DescribeButton(m_reset, "tc_ms13");
    ReloadEffectNames();
    m_created = true;
}

// Rebuilds both menus from the current effect and sub-option. It serves a language change and also
// each LoadEffect, because the entries of the second menu depend on the effect.
void CLedMsDlg_DaceSig::ReloadEffectNames() {
    m_effects.clear();
    m_menu.ClearList(0);
    for (int e = 0; e < kEffects; ++e) {
        if (gVar.ms.nLedMask & (1 << e)) continue;
        // The listed effects are kept in menu order: RefreshFromProfile falls back to the first
        // and does nothing when all are masked out.
        m_effects.push_back(e);
        m_menu.AppendEntry(0, e, Tc(kNames[e]));
    }
    if (m_effect >= 0 && !m_menu.SelectById(m_effect)) m_menu.SetCaption(Tc(kNames[m_effect]), 10);
    m_second.ClearList(0);
    // Effect 2 offers sub-options 1, 2 and 3, effects 3 and 4 only 2 and 3, and other effects
    // none. The ids are the values stored in the low byte of value64.
    if (m_effect == 2) m_second.AppendEntry(0, 1, Tc("tc_ms2_led5"));
    if (m_effect >= 2 && m_effect <= 4) {
        m_second.AppendEntry(0, 2, Tc("tc_ms2_led1"));
        m_second.AppendEntry(0, 3, Tc("tc_ms2_led6"));
    }
    // A stored sub-option that is not offered leaves the menu without a selection, while m_sub
    // keeps the number and is stored again unchanged.
    if (!m_second.SelectById(m_sub)) m_second.SelectByIndex(-1);
}

// Decides visibility from m_effect, m_sub and the firmware. All flags start as false, so an effect
// without a case, such as 0, shows no slider, swatch or second menu.
void CLedMsDlg_DaceSig::ShowControls() {
    std::array<bool, 5> shown{};
    bool second = false, swatch = false;
    const bool colours = HasColours();
    // The sub-option controls need a product without colours. This also keeps the swatch and the
    // first sub-slider apart, as their rectangles overlap.
    const bool subSliders = !colours && gVar.ms.nHideDpiSw == 0;
    switch (m_effect) {
        case 1:
            shown[IndexOf(kBrightness)] = true;
            swatch = colours;
            break;
        case 2:
        case 3:
        case 4:
            shown[IndexOf(m_effect == 4 ? kSlowSpeed : kSpeed)] = true;
            swatch = colours && m_effect == 2;
            second = subSliders;
            // Sub-option 2 shows the first slider, 3 shows both and 1 shows neither.
            shown[IndexOf(kFirst)] = subSliders && (m_sub == 2 || m_sub == 3);
            shown[IndexOf(kSecond)] = subSliders && m_sub == 3;
            break;
        case 5:
            shown[IndexOf(kSpeed)] = true;
            break;
        default:
            break;
    }
    for (size_t i = 0; i < m_bars.size(); ++i)
        m_bars[i].setVisible(shown[i] && m_bars[i].IsCreated());
    m_second.setVisible(second && m_second.IsCreated());
    m_swatch.setVisible(swatch);
    // A shown swatch is the selected one, a hidden one is not.
    m_swatch.SetSelected(swatch);
    update();
}

// Makes an effect current and fills the controls from its own entry. m_effect and m_sub have to be
// set before the two calls at the end, which read them. Without a profile the page stays as it
// was.
void CLedMsDlg_DaceSig::LoadEffect(int effect) {
    ProfileRecord* profile = CurrentProfile();
    if (!profile || effect < 0 || effect >= int(MouseMode::kEffectCount)) return;
    m_effect = effect;
    const LightEffect e = static_cast<const ProfileRecord*>(profile)
                              ->Ms()
                              .Mode(profile->Ms().ModeIndex())
                              .Effect(size_t(effect));
    const uint32_t field = uint32_t(e.value64);
    // value64 packs three bytes: the sub-option in bits 0-7, the first slider in 8-15 and the
    // second in 16-23. For 0x030403 these are 3, 4 and 3.
    m_sub = int(field & 0xFF);
    const int first = int((field >> 8) & 0xFF), second = int((field >> 16) & 0xFF);
    // A zero byte counts as not set and shows 4 for the first slider and 3 for the second; other
    // values are limited to 1 to 10. The next store writes the shown numbers in place of the
    // zeros.
    Slider(kFirst).SetPosition(first == 0 ? 4 : std::clamp(first, 1, 10), false);
    Slider(kSecond).SetPosition(second == 0 ? 3 : std::clamp(second, 1, 10), false);
    // Effect 4 has a slider of its own because its speed runs to 6 and not 5. The other speed
    // slider keeps its position, which is harmless as StoreToProfile reads the one that belongs to
    // the effect.
    if (effect == 4)
        Slider(kSlowSpeed).SetPosition(std::clamp(e.speed, 1, 6), false);
    else
        Slider(kSpeed).SetPosition(std::clamp(e.speed, 1, 5), false);
    Slider(kBrightness).SetPosition(std::clamp(e.brightness, 1, 4), false);
    m_swatch.SetColour(e.colours[0]);
    ReloadEffectNames();
    ShowControls();
}

void CLedMsDlg_DaceSig::RefreshFromProfile(ProfileRecord* profile) {
    if (!profile || !m_created || m_effects.empty()) return;
    int effect = static_cast<const ProfileRecord*>(profile)
                     ->Ms()
                     .Mode(profile->Ms().ModeIndex())
                     .CurEffect();
    // Outside the page's effects the first listed one shows, stored only by an edit.
    if (effect < 0 || effect > 5) effect = m_effects.front();
    LoadEffect(effect);
    emit previewChanged();
}

// Writes the controls into the entry of the current effect and leaves the other effects' entries
// alone. Before an effect has been loaded m_effect is negative and nothing is stored.
void CLedMsDlg_DaceSig::StoreToProfile(ProfileRecord* profile) {
    if (!profile || !m_created || m_effect < 0) return;
    auto lock = LockProfile();
    const MouseMode mode = profile->Ms().Mode(profile->Ms().ModeIndex());
    mode.SetCurEffect(m_effect);
    // The entry is read first so that fields not set below survive. Effects 0 and 1 keep their
    // stored speed this way, while brightness and the first colour are written even when their
    // controls are hidden.
    LightEffect e = mode.Effect(size_t(m_effect));
    if (m_effect == 2 || m_effect == 3 || m_effect == 5) e.speed = Slider(kSpeed).GetValue();
    if (m_effect == 4) e.speed = Slider(kSlowSpeed).GetValue();
    e.brightness = Slider(kBrightness).GetValue();
    e.colours[0] = m_swatch.GetColour();
    // Sub-option 3 with sliders at 4 and 3 gives 3 + 4 * 256 + 3 * 65536 = 197635, or 0x030403.
    // Bits 24 and up are written as zero.
    e.value64 = m_sub + Slider(kFirst).GetValue() * 256 + Slider(kSecond).GetValue() * 65536;
    mode.SetEffect(size_t(m_effect), e);
}

void CLedMsDlg_DaceSig::Commit() {
    StoreToProfile(CurrentProfile());
    emit previewChanged();
    QuickApply(0x02);
}

void CLedMsDlg_DaceSig::OnMenu(int effect) {
    // Loading first makes the chosen effect current with its own stored values. Storing first
    // would only write the previous effect again, and the new choice would not reach the profile.
    LoadEffect(effect);
    Commit();
}

void CLedMsDlg_DaceSig::OnSecond(int sub) {
    m_sub = sub;
    // The store has to come before the load, since LoadEffect takes m_sub from the profile and
    // would otherwise bring the old sub-option back.
    StoreToProfile(CurrentProfile());
    // Loaded again, so that the sliders follow the new sub-option.
    LoadEffect(m_effect);
    emit previewChanged();
    QuickApply(0x02);
}

void CLedMsDlg_DaceSig::OnPanelColour(Colour colour) {
    // The colour counts only while the swatch is shown, which ShowControls allows for effects 1
    // and 2 on firmware with colours.
    if (!m_swatch.IsSelected() || !m_swatch.isVisibleTo(this)) return;
    m_swatch.SetColour(colour);
    Commit();
}

void CLedMsDlg_DaceSig::OnReset() {
    if (!ResetLightingOfMode()) return;
    // Brings the reset values into the controls, so that a later edit does not store the old ones
    // again.
    RefreshFromProfile(CurrentProfile());
    // The reset lighting travels in the general block.
    QuickApply(0x02);
}

void CLedMsDlg_DaceSig::paintEvent(QPaintEvent* event) {
    CPageDlg::paintEvent(event);
    QPainter p(this);
    p.setFont(PageFont());
    DrawLabel(p, Rc(33, 5, 183, 23), Tc("tc_ms3"));
    DrawLabel(p, Rc(32, 46, 232, 62), Tc("tc_ms14"));
    if (m_second.isVisibleTo(this)) {
        DrawLabel(p, Rc(kSecondRect.left(), 46, kSecondRect.left() + 200, 62), Tc("tc_ms2_led7"));
        p.setPen(ToQColor(0x00323232));
        // The divider stands midway between the two menus. QRect::right() is the last pixel inside
        // the rectangle, hence the + 1 for the true edge.
        const int x = (kMenuRect.right() + 1 + kSecondRect.left()) / 2;
        p.drawLine(x, 46, x, 46 + 126);
    }
    for (size_t i = 0; i < m_bars.size(); ++i) {
        const CPngSliderBar& bar = m_bars[i];
        // Labels and value texts are painted by the page and not by the bars, so hidden bars must
        // be skipped here, and each committed value needs the update() in its handler.
        if (!bar.isVisibleTo(this)) continue;
        const QRect r = bar.geometry();
        DrawLabel(p, Rc(r.left(), r.top() - 22, r.left() + 140, r.top() - 3),
                  Tc(SliderLabel(kIds[i])));
        DrawLabel(p, Rc(r.right() + 1 + 10, r.top(), r.right() + 1 + 70, r.bottom() + 1),
                  SliderText(kIds[i]));
    }
    if (m_swatch.isVisibleTo(this))
        DrawLabel(p, Rc(kSwatchRect.left(), 111, kSwatchRect.left() + 200, 129), Tc("tc_adv_str4"));
}
