#include "ui/pages/LedMsDlgStd.h"

#include <QPainter>

#include "config/EffectNames.h"
#include "core/GlobalVar.h"
#include "device/mouse/GeneralData.h"
#include "profile/ProfileRecord.h"
#include "text/Catalogue.h"
#include "ui/skin/SkinImage.h"

namespace {

constexpr int kEffectOnlyMaskedToZero = 7;  // its empty colour mask is stored as 255
// Rc takes the four edges, while QRect takes a position and a size: both sliders run from x 360 to
// 560 and are 200 wide.
const QRect kMenuRect = Rc(32, 70, 314, 90);
const QRect kBrightnessRect = Rc(360, 75, 560, 88);
const QRect kSpeedRect = Rc(360, 148, 560, 161);
const QRect kPanelRect(590, 44, CClrPanelDlg::kWidth, CClrPanelDlg::kHeight);

bool TailVariant() {
    return ProtocolVariant(gVar.nMsFw) == 3;
}

// The text id depends on the size of the effect table and on the variant as well as on the index,
// so callers pass the same count they list with.
std::string EffectName(int effect, int count) {
    return StandardEffectTextId(effect, count, TailVariant());
}

// The step of 26 leaves 3 pixels between swatches; the tenth starts at 32 + 26 * 9 = 266 and ends
// at 289, short of the sliders at 360.
QRect SwatchRect(int i) {
    return QRect(32 + 26 * i, 135, 23, 23);
}

// Returns null for an index outside the table, including the -1 that m_effect holds before the
// first refresh. The row belongs to gVar.
const LedEffect* Options(int effect) {
    if (effect < 0 || effect >= int(gVar.ms.aLedEffect.size())) return nullptr;
    return &gVar.ms.aLedEffect[size_t(effect)];
}

}  // namespace

// The numbers are printed in hexadecimal, so their hex digits read as the percentage: level 2
// gives 80, which is 0x50 and prints "50 %", and level 4 gives 256, printed as "100 %". A level
// outside 1 to 4 gives an empty text.
QString BrightnessText(int level) {
    static constexpr int kShown[] = {37, 80, 117, 256};
    if (level < 1 || level > 4) return {};
    return QString::asprintf("%x %%", unsigned(kShown[level - 1]));
}

CLedMsDlg_DaceStd::CLedMsDlg_DaceStd(QWidget* parent) : CLedDlg(parent) {
    setObjectName("lightingPage");
    setProperty("uiPage", "lighting");
}

// Positions run from 1 to maximum. On failure the slider is left unconnected, and SelectEffect
// keeps it hidden through its IsCreated test.
bool CLedMsDlg_DaceStd::MakeSlider(CPngSliderBar& slider, const QRect& rect, int id, int maximum) {
    if (!slider.CreateSliderFromSkin(PageBackground(), rect, m_thumb, "bar.png", "bar_ov.png",
                                     std::nullopt, this, 1, maximum, 104, id, rect, m_dot))
        return false;
    std::array<int32_t, kSliderTableSize> scale{};
    // The scale is worked out from the bar and thumb widths; a missing thumb picture counts as one
    // pixel wide instead of zero.
    average_scale_on_bar(rect.width(), std::max(1, m_thumb.width()), maximum, scale.data());
    slider.SetScalePos(maximum, scale.data());
    slider.setObjectName(id == kSpeedId ? "ledSpeed" : "ledBrightness");
    slider.Thumb().setObjectName(id == kSpeedId ? "ledSpeedThumb" : "ledBrightnessThumb");
    connect(&slider, &CPngSliderBar::valueCommitted, this, &CLedMsDlg_DaceStd::OnSlider);
    return true;
}

void CLedMsDlg_DaceStd::Create() {
    m_thumb = LoadSkinImage("slider.png");
    m_dot = LoadSkinImage("bar_dot.png");
    if (m_dot.width() == 0) m_dot = QImage();
    const QImage background = PageBackground();
    const bool tips = gVar.nBtnTips != 0;

    m_menu.setObjectName("ledEffect");
    if (m_menu.CreatePngBtnEx(this, "Ledmenu_nr.png", "Ledmenu_ov.png", "Ledmenu_ov.png", kMenuRect,
                              CPngBtn::kPush, false, tips, "")) {
        m_menu.SetBackgroundPiece(BackgroundPieceAt(kMenuRect));
        m_menu.SetCaptionLeft(10);
        connect(&m_menu, &CComboBtn::chosen, this, &CLedMsDlg_DaceStd::OnMenu);
    }
    MakeSlider(m_brightness, kBrightnessRect, kBrightnessId, 4);
    MakeSlider(m_speed, kSpeedRect, kSpeedId, 3);

    for (int i = 0; i < kSwatches; ++i) {
        CColorBtnDlg& swatch = m_swatches[size_t(i)];
        swatch.setParent(this);
        swatch.setObjectName(QString("ledSwatch%1").arg(i));
        swatch.SetIndex(i);
        swatch.SetClickMode(CColorBtnDlg::ClickMode::ReportOnly);
        swatch.SetBackgroundColour(gVar.clrPopWndBkg);
        swatch.setGeometry(SwatchRect(i));
        swatch.hide();
        connect(&swatch, &CColorBtnDlg::released, this, &CLedMsDlg_DaceStd::OnSwatch);
    }
    auto make = [&](CPngBtn& b, const char* name, const char* nr, const char* ov, const char* dn,
                    QPoint at, int type) {
        b.setObjectName(name);
        return b.CreatePngBtn(this, nr, ov, dn, at.x(), at.y(), background, type, tips, "");
    };
    if (make(m_up, "ledDirectionUp", "lightup_nr.png", "lightup_nr.png", "lightup_dn.png",
             {32, 137}, CPngBtn::kCheck))
        connect(&m_up, &CPngBtn::clicked, this, [this] { OnDirection(false); });
    if (make(m_down, "ledDirectionDown", "lightdown_nr.png", "lightdown_nr.png", "lightdown_dn.png",
             {74, 137}, CPngBtn::kCheck))
        connect(&m_down, &CPngBtn::clicked, this, [this] { OnDirection(true); });
    if (make(m_extra, "ledExtra", "check_nr.png", "check_ov.png", "check_dn.png", {32, 162},
             CPngBtn::kCheck))
        connect(&m_extra, &CPngBtn::clicked, this, &CLedMsDlg_DaceStd::OnExtra);
    if (make(m_add, "ledAddColour", "add_nr.png", "add_ov.png", "add_ov.png", {32, 164},
             CPngBtn::kPush))
        connect(&m_add, &CPngBtn::clicked, this, [this] { OnCount(+1); });
    if (make(m_remove, "ledRemoveColour", "sub_nr.png", "sub_ov.png", "sub_ov.png", {61, 164},
             CPngBtn::kPush))
        connect(&m_remove, &CPngBtn::clicked, this, [this] { OnCount(-1); });
    if (make(m_reset, "ledReset", "reset_nr.png", "reset_ov.png", "reset_ov.png", {996, 6},
             CPngBtn::kPush))
        connect(&m_reset, &CPngBtn::clicked, this, &CLedMsDlg_DaceStd::OnReset);
    DescribeButton(m_reset, "tc_ms13");
    DescribeButton(m_up, "tc_direct");
    DescribeButton(m_down, "tc_direct");
    DescribeButton(m_add, "tc_tip_clr_add");
    DescribeButton(m_remove, "tc_tip_clr_del");
    for (CPngBtn* b : {&m_up, &m_down, &m_extra, &m_add, &m_remove}) b->hide();

    m_panel.setParent(this);
    m_panel.setObjectName("ledColourPanel");
    m_hasPanel = m_panel.Create(background, kPanelRect);
    if (m_hasPanel)
        connect(&m_panel, &CClrPanelDlg::colourChosen, this, &CLedMsDlg_DaceStd::OnPanelColour);
    m_panel.hide();
    m_swatches[0].SetSelected(true);
    ReloadEffectNames();
    m_created = true;
}

// A set bit in the mask hides the effect of that number: 0x05 leaves out effects 0 and 2, so the
// menu starts with 1, 3, 4. Menu position and effect number can therefore differ, which is why
// entries carry the number as their id.
void CLedMsDlg_DaceStd::ReloadEffectNames() {
    const int count = LedEffectCount(gVar.ms);
    uint32_t mask = uint32_t(gVar.ms.nLedMask);
    if (gVar.ms.nShowReaction == 0) mask |= 1u << 9;
    // Effect 10 depends on nShowOneStream only in the tail variant; otherwise LedMask alone
    // decides about it.
    if (TailVariant() && gVar.ms.nShowOneStream == 0) mask |= 1u << 10;
    m_effects.clear();
    m_menu.ClearList(0);
    for (int a = 0; a < count && a < int(MouseMode::kEffectCount); ++a) {
        if (mask & (1u << a)) continue;
        m_effects.push_back(a);
        m_menu.AppendEntry(0, a, Tc(EffectName(a, count)));
    }
    if (m_effect >= 0) {
        // A stored effect the menu leaves out still shows its name.
        if (!m_menu.SelectById(m_effect)) m_menu.SetCaption(Tc(EffectName(m_effect, count)), 10);
    }
}

// Clamped to the number of swatch widgets, so the result can be used as a loop bound or count
// without a further check. No effect yet gives 0.
int CLedMsDlg_DaceStd::OfferedColours() const {
    const LedEffect* options = Options(m_effect);
    return options ? std::clamp(options->aOpt[4], 0, kSwatches) : 0;
}

int CLedMsDlg_DaceStd::SelectedSwatch() const {
    for (int i = 0; i < kSwatches; ++i)
        if (m_swatches[size_t(i)].IsSelected()) return i;
    return -1;
}

// isVisibleTo asks whether a swatch would show if the page did, so the result stays right while
// the page itself is hidden; isVisible would then give an empty list.
std::vector<Colour> CLedMsDlg_DaceStd::VisibleColours() const {
    std::vector<Colour> colours;
    for (const CColorBtnDlg& s : m_swatches)
        if (s.isVisibleTo(this)) colours.push_back(s.GetColour());
    return colours;
}

// Shows the first count swatches and keeps the selection on a shown one: with swatch 4 selected
// and the count cut to 3, swatch 0 becomes selected. The label above them is painted by the page,
// hence the update of its area.
void CLedMsDlg_DaceStd::ShowSwatches(int count) {
    for (int i = 0; i < kSwatches; ++i) m_swatches[size_t(i)].setVisible(i < count);
    const int selected = SelectedSwatch();
    if (selected < 0 || selected >= count) {
        for (int i = 0; i < kSwatches; ++i) m_swatches[size_t(i)].SetSelected(i == 0);
    }
    update(Rc(32, 111, 252, 129));
}

void CLedMsDlg_DaceStd::SelectEffect(int effect) {
    ProfileRecord* profile = CurrentProfile();
    const LedEffect* options = Options(effect);
    if (!profile || !options) return;
    // Must be set before OfferedColours is called below, since that reads m_effect and not the
    // parameter.
    m_effect = effect;
    const LightEffect entry = static_cast<const ProfileRecord*>(profile)
                                  ->Ms()
                                  .Mode(profile->Ms().ModeIndex())
                                  .Effect(size_t(effect));
    // In the option row, 0 is speed, 1 brightness, 2 direction, 3 the extra box and 4 the number
    // of colours. IsCreated keeps a control hidden when its creation failed.
    m_speed.setVisible(options->aOpt[0] != 0 && m_speed.IsCreated());
    m_brightness.setVisible(options->aOpt[1] != 0 && m_brightness.IsCreated());
    m_extra.setVisible(options->aOpt[3] != 0 && m_extra.IsCreated());
    m_up.setVisible(options->aOpt[2] != 0 && m_up.IsCreated());
    m_down.setVisible(options->aOpt[2] != 0 && m_down.IsCreated());
    // The stored count is only meaningful up to what the effect offers (imported profiles and
    // other firmware keep other values there).
    const int offered = OfferedColours();
    ShowSwatches(std::clamp(entry.value64, 0, offered));
    m_panel.setVisible(offered > 0 && m_hasPanel);
    // With fewer than two colours on offer the count has nowhere to go, as OnCount keeps it
    // between 1 and the offered number.
    m_add.setVisible(offered >= 2 && m_add.IsCreated());
    m_remove.setVisible(offered >= 2 && m_remove.IsCreated());
    // A stored value outside a slider's range (reset tables of other firmware, imported
    // profiles) shows at the nearest position and stays stored until the user moves it.
    m_speedBinding.Load(m_speed, entry.speed);
    m_brightBinding.Load(m_brightness, entry.brightness);
    // Hidden swatches are loaded too: StoreToProfile writes all ten colours, and a skipped one
    // would carry the previous effect's colour into this entry.
    for (int i = 0; i < kSwatches; ++i) m_swatches[size_t(i)].SetColour(entry.colours[size_t(i)]);
    UpdateTexts();
}

void CLedMsDlg_DaceStd::UpdateTexts() {
    m_speedText = QString::number(m_speed.GetValue());
    m_brightText = BrightnessText(m_brightness.GetValue());
    update();
}

// SelectEffect runs before ReloadEffectNames because the latter selects m_effect in the rebuilt
// menu. An empty effect list ends the refresh, as there would be no first entry to fall back on.
void CLedMsDlg_DaceStd::RefreshFromProfile(ProfileRecord* profile) {
    if (!profile || !m_created || m_effects.empty()) return;
    const ConstMouseMode mode =
        static_cast<const ProfileRecord*>(profile)->Ms().Mode(profile->Ms().ModeIndex());
    int effect = mode.CurEffect();
    // An effect outside the table (an imported or damaged profile) shows the first listed one
    // without storing it; the user's first edit stores what the page shows.
    if (effect < 0 || effect >= LedEffectCount(gVar.ms) || effect >= int(MouseMode::kEffectCount))
        effect = m_effects.front();
    SelectEffect(effect);
    ReloadEffectNames();
    const LightEffect entry = mode.Effect(size_t(effect));
    // Only 3 means up. Any other stored value, 0 for instance, shows as down, so one of the two
    // buttons is always checked here.
    m_up.SetCheck(entry.direction == 3);
    m_down.SetCheck(entry.direction != 3);
    m_extra.SetCheck(entry.value12 != 0);
    m_refreshed = true;
    // Sent last, so that a listener reading the page's getters finds the new state.
    emit previewChanged();
}

// Starts from the stored entry and replaces only the fields the controls cover, so the colour
// count in value64 survives. The lock spans the whole read, change and write.
void CLedMsDlg_DaceStd::StoreToProfile(ProfileRecord* profile) {
    if (!profile || !m_created || m_effect < 0 || m_effect >= int(MouseMode::kEffectCount)) return;
    auto lock = LockProfile();
    const MouseMode mode = profile->Ms().Mode(profile->Ms().ModeIndex());
    mode.SetCurEffect(m_effect);
    LightEffect e = mode.Effect(size_t(m_effect));
    e.speed = m_speedBinding.ValueToStore(m_speed);
    e.brightness = m_brightBinding.ValueToStore(m_brightness);
    e.value12 = m_extra.GetCheck() ? 1 : 0;
    // Effects without a direction keep the stored one.
    if (m_up.isVisibleTo(this)) e.direction = m_down.GetCheck() ? 4 : 3;
    // One bit for each visible swatch: three shown give binary 111, or 7. The colours of hidden
    // swatches are stored, but their bits stay clear.
    uint32_t mask = 0;
    for (int i = 0; i < kSwatches; ++i) {
        e.colours[size_t(i)] = m_swatches[size_t(i)].GetColour();
        if (m_swatches[size_t(i)].isVisibleTo(this)) mask |= 1u << i;
    }
    e.colourMask = (mask == 0 && m_effect == kEffectOnlyMaskedToZero) ? 255 : mask;
    mode.SetEffect(size_t(m_effect), e);
}

// The profile is written before the signal and the apply, so both come after the new values are in
// place.
void CLedMsDlg_DaceStd::Commit() {
    StoreToProfile(CurrentProfile());
    emit previewChanged();
    QuickApply(0x02);
}

// Commit makes the chosen effect the mode's current one, even if the user changes nothing else.
void CLedMsDlg_DaceStd::OnMenu(int effect) {
    SelectEffect(effect);
    Commit();
}

// UserMoved has to come before Commit; until then the binding may hand back a stored out-of-range
// value in place of the slider's own.
void CLedMsDlg_DaceStd::OnSlider(int, int id) {
    (id == kSpeedId ? m_speedBinding : m_brightBinding).UserMoved();
    UpdateTexts();
    Commit();
}

// The selection is page state only, so nothing is stored or applied. Clicking the selected swatch
// again changes nothing.
void CLedMsDlg_DaceStd::OnSwatch(bool wasNotSelected, int index) {
    if (!wasNotSelected) return;
    for (int i = 0; i < kSwatches; ++i) m_swatches[size_t(i)].SetSelected(i == index);
}

void CLedMsDlg_DaceStd::OnPanelColour(Colour colour) {
    // Only swatches 0 to 7 take colours from the panel.
    for (int i = 0; i < 8; ++i) {
        CColorBtnDlg& swatch = m_swatches[size_t(i)];
        if (!swatch.IsSelected()) continue;
        // A selected swatch can be hidden, as swatch 0 is when the effect offers no colours; the
        // colour is then dropped.
        if (!swatch.isVisibleTo(this)) return;
        swatch.SetColour(colour);
        Commit();
        return;
    }
}

// The two buttons are set as a pair, so they exclude each other. StoreToProfile turns the result
// into 3 for up and 4 for down.
void CLedMsDlg_DaceStd::OnDirection(bool second) {
    m_up.SetCheck(!second);
    m_down.SetCheck(second);
    Commit();
}

void CLedMsDlg_DaceStd::OnExtra() {
    m_extra.SetCheck(!m_extra.GetCheck());
    Commit();
}

// Writes value64 here because StoreToProfile leaves it alone. ShowSwatches must then run before
// Commit, which builds the colour mask from the visible swatches.
void CLedMsDlg_DaceStd::OnCount(int delta) {
    ProfileRecord* profile = CurrentProfile();
    const int offered = OfferedColours();
    if (!profile || offered < 2 || m_effect < 0) return;
    int count = 0;
    {
        auto lock = LockProfile();
        const MouseMode mode = profile->Ms().Mode(profile->Ms().ModeIndex());
        LightEffect e = mode.Effect(size_t(m_effect));
        // An oversized stored count is first cut to the offer: 12 stored with 7 offered counts as
        // 7, so removing one gives 6 and adding one is refused.
        const int stored = std::clamp(e.value64, 0, offered);
        count = stored + delta;
        // At the limits nothing happens: no store, no Apply.
        if (count < 1 || count > offered) return;
        e.value64 = count;
        mode.SetEffect(size_t(m_effect), e);
    }
    ShowSwatches(count);
    Commit();
}

// The controls are reloaded before Commit; otherwise it would write the old settings over the
// reset ones.
void CLedMsDlg_DaceStd::OnReset() {
    if (!ResetLightingOfMode()) return;
    RefreshFromProfile(CurrentProfile());
    Commit();
}

// The base class paints first, so the labels land on top of its output. Captions are drawn only
// for controls that are shown.
void CLedMsDlg_DaceStd::paintEvent(QPaintEvent* event) {
    CPageDlg::paintEvent(event);
    QPainter p(this);
    p.setFont(PageFont());
    DrawLabel(p, Rc(36, 5, 186, 23), Tc("tc_ms3"));
    DrawLabel(p, Rc(32, 46, 232, 62), Tc("tc_ms14"));
    auto sliderTexts = [&](const CPngSliderBar& s, const char* label, const QString& value) {
        if (!s.isVisibleTo(this)) return;
        const QRect r = s.geometry();
        // QRect::right() and bottom() name the last pixel inside, so one is added to get the edge:
        // a slider from 360 to 560 reports 559.
        const int left = r.left(), top = r.top(), right = r.right() + 1, bottom = r.bottom() + 1;
        DrawLabel(p, Rc(left, top - 22, left + 100, top - 3), Tc(label));
        DrawLabel(p, Rc(left, bottom, left + 60, bottom + 20),
                  Tc(label == std::string("tc_speed") ? "tc_adv_str2" : "tc_adv_str11"));
        DrawLabel(p, Rc(right - 60, bottom, right, bottom + 20),
                  Tc(label == std::string("tc_speed") ? "tc_adv_str3" : "tc_adv_str12"),
                  Qt::AlignRight);
        // The value goes to the end of the label row: right of the slider the colour panel
        // begins (at 590), which would cover it.
        DrawLabel(p, Rc(right - 60, top - 22, right, top - 3), value, Qt::AlignRight);
    };
    sliderTexts(m_brightness, "tc_brightness", m_brightText);
    sliderTexts(m_speed, "tc_speed", m_speedText);
    // Swatches are shown from index 0 upwards, so the first one tells whether there are any.
    if (m_swatches[0].isVisibleTo(this)) {
        p.setPen(ToQColor(gVar.clrTxt));
        p.drawText(Rc(32, 111, 252, 129), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                   QString::fromStdString(Tc("tc_adv_str4")));
    }
    if (m_up.isVisibleTo(this)) DrawLabel(p, Rc(32, 109, 132, 127), Tc("tc_direct"));
    if (m_extra.isVisibleTo(this)) DrawLabel(p, Rc(56, 164, 250, 180), Tc("tc_adv_str5"));
}
