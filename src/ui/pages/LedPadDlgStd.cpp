#include "ui/pages/LedPadDlgStd.h"

#include <QPainter>

#include "core/GlobalVar.h"
#include "device/HidDev.h"
#include "device/pad/PadReport.h"
#include "profile/MouseDefaults.h"
#include "profile/ProfileRecord.h"
#include "text/Catalogue.h"
#include "ui/pages/PadMarkDlg.h"
#include "ui/skin/SkinImage.h"

namespace {

// Passed through Commit to QuickApplyPad: ordinary edits use 0x02, and OnReset uses 0x01.
constexpr uint32_t kFlagLighting = 0x02;
constexpr uint32_t kFlagReset = 0x01;
// These are the values as stored in the profile. RefreshFromProfile reads anything other than 6 as
// right.
constexpr int32_t kDirectionLeft = 6;
constexpr int32_t kDirectionRight = 5;
const QRect kMenuRect = Rc(32, 70, 314, 90);
const QRect kBrightnessRect = Rc(355, 75, 555, 88);
const QRect kSpeedRect = Rc(355, 148, 555, 161);
// The panel's ring and wheel sit at (599, 50) and (610, 59).
const QRect kPanelRect(595, 44, CClrPanelDlg::kWidth, CClrPanelDlg::kHeight);
const QRect kSwatchLabel = Rc(32, 110, 482, 130);

// Which controls an effect shows.
struct EffectControls {
    bool speed, brightness, direction;
    // Number of swatches shown, counted from index 0.
    int swatches;
};
// Effect 1 shows brightness and one swatch, effect 3 speed and seven swatches, effect 10 nothing
// at all. Numbers without a case of their own get both sliders.
EffectControls ControlsOf(int effect) {
    switch (effect) {
        case 0:
        case 2:
            return {true, true, true, 0};
        case 1:
            return {false, true, false, 1};
        case 3:
            return {true, false, false, 7};
        case 5:
            return {true, false, false, 0};
        case 10:
            return {false, false, false, 0};
        default:  // 4, 6, 7, 8, 9
            return {true, true, false, 0};
    }
}

// The seventh swatch starts at 32 + 26 * 6 = 188 and ends at 211, just left of the direction
// button at 215.
QRect SwatchRect(int i) {
    return QRect(32 + 26 * i, 130, 23, 23);
}

// Text ids count from 1 while effects count from 0: effect 0 is "tc_pad_led1" and effect 10 is
// "tc_pad_led11".
std::string EffectName(int effect) {
    return "tc_pad_led" + std::to_string(effect + 1);
}

}  // namespace

// The stored value is printed in hexadecimal, so its hex digits are the percentage shown: 80 is
// 0x50 and reads "50%", 256 reads "100%".
QString PadBrightnessText(int32_t value) {
    return QString::asprintf("%x%%", unsigned(value));
}

CLedPadDlg_Std::CLedPadDlg_Std(QWidget* parent) : CLedDlg(parent) {
    setObjectName("padLightingPage");
    setProperty("uiPage", "pad");
}

// A slider that cannot be created stays unconnected, and SelectEffect never shows it.
bool CLedPadDlg_Std::MakeSlider(CPngSliderBar& slider, const QRect& rect, int id, int count) {
    if (!slider.CreateSliderFromSkin(PageBackground(), rect, m_thumb, "bar.png", "bar_ov.png",
                                     std::nullopt, this, 1, count, 104, id, rect))
        return false;
    std::array<int32_t, kSliderTableSize> scale{};
    average_scale_on_bar(rect.width(), std::max(1, m_thumb.width()), count, scale.data());
    slider.SetScalePos(count, scale.data());
    // Only brightness gets a value table, so its positions stand for entries of kBrightnessValues,
    // while the speed slider uses its position as the value. Count must match the table's length,
    // which Create ensures by passing its size.
    if (id == kBrightnessId) slider.SetValueTable(count, kBrightnessValues.data());
    slider.setObjectName(id == kSpeedId ? "padSpeed" : "padBrightness");
    slider.Thumb().setObjectName(id == kSpeedId ? "padSpeedThumb" : "padBrightnessThumb");
    connect(&slider, &CPngSliderBar::valueCommitted, this, &CLedPadDlg_Std::OnSlider);
    return true;
}

void CLedPadDlg_Std::Create() {
    m_thumb = LoadSkinImage("slider.png");
    const QImage background = PageBackground();
    const bool tips = gVar.nBtnTips != 0;

    m_menu.setObjectName("padEffect");
    if (m_menu.CreatePngBtnEx(this, "Ledmenu_nr.png", "Ledmenu_ov.png", "Ledmenu_ov.png", kMenuRect,
                              CPngBtn::kPush, false, tips, "")) {
        m_menu.SetBackgroundPiece(BackgroundPieceAt(kMenuRect));
        m_menu.SetCaptionLeft(10);
        connect(&m_menu, &CComboBtn::chosen, this, &CLedPadDlg_Std::OnMenu);
    }
    MakeSlider(m_brightness, kBrightnessRect, kBrightnessId, int(kBrightnessValues.size()));
    MakeSlider(m_speed, kSpeedRect, kSpeedId, 3);

    for (int i = 0; i < kSwatches; ++i) {
        CColorBtnDlg& swatch = m_swatches[size_t(i)];
        swatch.setParent(this);
        swatch.setObjectName(QString("padSwatch%1").arg(i));
        swatch.SetIndex(i);
        swatch.SetClickMode(CColorBtnDlg::ClickMode::ReportOnly);
        swatch.SetBackgroundColour(gVar.clrPopWndBkg);
        swatch.setGeometry(SwatchRect(i));
        swatch.hide();
        connect(&swatch, &CColorBtnDlg::released, this, &CLedPadDlg_Std::OnSwatch);
    }
    auto make = [&](CPngBtn& b, const char* name, const char* nr, const char* ov, const char* dn,
                    QPoint at, int type) {
        b.setObjectName(name);
        return b.CreatePngBtn(this, nr, ov, dn, at.x(), at.y(), background, type, tips, "");
    };
    if (make(m_left, "padDirectionLeft", "lightleft_nr.png", "lightleft_nr.png", "lightleft_dn.png",
             {215, 130}, CPngBtn::kCheck))
        connect(&m_left, &CPngBtn::clicked, this, [this] { OnDirection(true); });
    if (make(m_right, "padDirectionRight", "lightright_nr.png", "lightright_nr.png",
             "lightright_dn.png", {268, 130}, CPngBtn::kCheck))
        connect(&m_right, &CPngBtn::clicked, this, [this] { OnDirection(false); });
    // The extra option keeps its stored value; the box is never shown.
    if (make(m_extra, "padExtra", "check_nr.png", "check_ov.png", "check_dn.png", {32, 157},
             CPngBtn::kCheck))
        connect(&m_extra, &CPngBtn::clicked, this, &CLedPadDlg_Std::OnExtra);
    if (make(m_reset, "padReset", "reset_nr.png", "reset_ov.png", "reset_ov.png", {996, 6},
             CPngBtn::kPush))
        connect(&m_reset, &CPngBtn::clicked, this, &CLedPadDlg_Std::OnReset);
    DescribeButton(m_reset, "tc_ms13");
    DescribeButton(m_left, "tc_direct");
    DescribeButton(m_right, "tc_direct");
    for (CPngBtn* b : {&m_left, &m_right, &m_extra}) b->hide();
    m_right.SetCheck(true);

    m_panel.setParent(this);
    m_panel.setObjectName("padColourPanel");
    m_hasPanel = m_panel.Create(background, kPanelRect);
    connect(&m_panel, &CClrPanelDlg::colourChosen, this, &CLedPadDlg_Std::SetPadColour);
    m_swatches[0].SetSelected(true);
    m_created = true;
    ReloadEffectNames();
}

// A set mask bit leaves that effect out: 0x402 hides effects 1 and 10. The entry id is the effect
// number, so OnMenu receives the effect whatever its place in the list. A current effect that is
// hidden still gets its name as caption.
void CLedPadDlg_Std::ReloadEffectNames() {
    m_effects.clear();
    m_menu.ClearList(0);
    for (int a = 0; a < kEffects; ++a) {
        if (uint32_t(gVar.pad.nLedMask) & (1u << a)) continue;
        m_effects.push_back(a);
        m_menu.AppendEntry(0, a, Tc(EffectName(a)));
    }
    if (m_effect >= 0 && !m_menu.SelectById(m_effect))
        m_menu.SetCaption(Tc(EffectName(m_effect)), 10);
    // The labels are drawn in paintEvent, so they need a repaint to pick up changed texts.
    update();
}

int CLedPadDlg_Std::SelectedSwatch() const {
    for (int i = 0; i < kSwatches; ++i)
        if (m_swatches[size_t(i)].IsSelected()) return i;
    return -1;
}

// Uses isVisibleTo so that the list is also right while the page is not on screen.
std::vector<Colour> CLedPadDlg_Std::ShownColours() const {
    std::vector<Colour> colours;
    for (const CColorBtnDlg& s : m_swatches)
        if (s.isVisibleTo(this)) colours.push_back(s.GetColour());
    return colours;
}

// Sets up the page for an effect without reading the profile: the swatches get the start colours
// and the first becomes the selected one. An effect out of range stops after the colours and
// leaves m_effect as it was. Brightness keeps its position.
void CLedPadDlg_Std::SelectEffect(int effect) {
    for (int i = 0; i < kSwatches; ++i) m_swatches[size_t(i)].SetColour(kStartColours[size_t(i)]);
    if (effect < 0 || effect >= kEffects) return;
    m_effect = effect;
    const EffectControls shown = ControlsOf(effect);
    m_speed.setVisible(shown.speed && m_speed.IsCreated());
    m_brightness.setVisible(shown.brightness && m_brightness.IsCreated());
    m_left.setVisible(shown.direction && m_left.IsCreated());
    m_right.setVisible(shown.direction && m_right.IsCreated());
    m_extra.hide();
    for (int i = 0; i < kSwatches; ++i) m_swatches[size_t(i)].setVisible(i < shown.swatches);
    if (shown.speed) {
        // Position 2 is the middle of the three speeds. UserMoved then makes the binding store
        // this position and not a value kept from the effect shown before.
        m_speed.SetPosition(2, false);
        m_speedBinding.UserMoved();
    }
    for (int i = 0; i < kSwatches; ++i) m_swatches[size_t(i)].SetSelected(i == 0);
    UpdateTexts();
}

void CLedPadDlg_Std::UpdateTexts() {
    m_speedText = QString::number(m_speed.GetValue());
    // Brightness is shown from the value that would be stored, so one that is not in the table
    // appears as it is and not as the nearest position.
    m_brightText = PadBrightnessText(m_brightBinding.ValueToStore(m_brightness));
    update();
}

// SelectEffect must come before the loads below, because it resets the colours and the speed. A
// stored effect out of range leaves the page unchanged.
void CLedPadDlg_Std::RefreshFromProfile(ProfileRecord* profile) {
    if (!profile || !m_created) return;
    const ConstPadSettings pad = static_cast<const ProfileRecord*>(profile)->Pad();
    const int effect = pad.CurEffect();
    if (effect < 0 || effect >= kEffects) return;
    SelectEffect(effect);
    if (!m_menu.SelectById(effect)) m_menu.SetCaption(Tc(EffectName(effect)), 10);
    const size_t e = size_t(effect);
    // A stored value outside a slider's table shows at the nearest position and stays stored
    // until the user moves that slider.
    m_speedBinding.Load(m_speed, int32_t(pad.EntryValue(e, pad_entry::kSpeedAt)));
    m_brightBinding.Load(m_brightness, int32_t(pad.EntryValue(e, pad_entry::kBrightnessAt)));
    const bool left = pad.EntryValue(e, pad_entry::kDirectionAt) == uint32_t(kDirectionLeft);
    m_left.SetCheck(left);
    m_right.SetCheck(!left);
    m_extra.SetCheck(pad.EntryValue(e, 12) != 0);
    // Colours lie four bytes apart, so swatch 3 is read at kColoursAt + 12. All of them are
    // loaded, including hidden ones, since StoreToProfile writes all of them back.
    for (int i = 0; i < kSwatches; ++i)
        m_swatches[size_t(i)].SetColour(pad.EntryValue(e, pad_entry::kColoursAt + 4 * size_t(i)));
    // BuildPreview reads the controls, so this has to wait until they are all loaded.
    UpdateAnimation();
    UpdateTexts();
}

// Writes the fields one by one under a single lock. Extra option and direction are written even
// when their controls are hidden, from the check state the buttons hold.
void CLedPadDlg_Std::StoreToProfile(ProfileRecord* profile) {
    if (!profile || !m_created || m_effect < 0 || m_effect >= kEffects) return;
    auto lock = LockProfile();
    const PadSettings pad = profile->Pad();
    const size_t e = size_t(m_effect);
    pad.SetCurEffect(m_effect);
    pad.SetEntryValue(e, pad_entry::kSpeedAt, uint32_t(m_speedBinding.ValueToStore(m_speed)));
    pad.SetEntryValue(e, pad_entry::kBrightnessAt,
                      uint32_t(m_brightBinding.ValueToStore(m_brightness)));
    pad.SetEntryValue(e, 12, m_extra.GetCheck() ? 1 : 0);
    pad.SetEntryValue(e, pad_entry::kDirectionAt,
                      uint32_t(m_left.GetCheck() ? kDirectionLeft : kDirectionRight));
    // Bits mark the visible swatches: seven shown give 0x7F, one gives 1 and none gives 0.
    uint32_t mask = 0;
    for (int i = 0; i < kSwatches; ++i) {
        pad.SetEntryValue(e, pad_entry::kColoursAt + 4 * size_t(i),
                          m_swatches[size_t(i)].GetColour());
        if (m_swatches[size_t(i)].isVisibleTo(this)) mask |= 1u << i;
    }
    pad.SetEntryValue(e, pad_entry::kMaskAt, mask);
}

// Describes the preview from the controls and not from the profile. The band size comes from the
// attached picture, or from the configured frame when there is none.
std::optional<PadPreviewDesc> CLedPadDlg_Std::BuildPreview() const {
    PadPreviewInputs in;
    in.effect = m_effect;
    in.swatches = ShownColours();
    in.speed = m_speed.GetValue();
    in.brightness = m_brightBinding.ValueToStore(m_brightness);
    in.rightDirection = m_right.GetCheck();
    in.showEffect = gVar.pad.nShowEffect;
    in.bandCells = m_picture ? m_picture->Frame().bandCells : ConfiguredPadFrame().bandCells;
    return BuildPadPreview(in);
}

// Does nothing without a picture or before an effect is chosen. If no description can be built,
// StartPreview is not called.
void CLedPadDlg_Std::UpdateAnimation() {
    if (!m_picture || m_effect < 0) return;
    if (const std::optional<PadPreviewDesc> desc = BuildPreview()) m_picture->StartPreview(*desc);
}

void CLedPadDlg_Std::Commit(uint32_t flags) {
    StoreToProfile(CurrentProfile());
    UpdateAnimation();
    QuickApplyPad(flags);
}

// SelectEffect has put in the preset colours and speed, and Commit stores them over the entry's
// earlier ones.
void CLedPadDlg_Std::OnMenu(int effect) {
    SelectEffect(effect);
    Commit(kFlagLighting);
}

// The binding must learn of the move first, as both the text and the stored value are taken from
// it.
void CLedPadDlg_Std::OnSlider(int, int id) {
    (id == kSpeedId ? m_speedBinding : m_brightBinding).UserMoved();
    UpdateTexts();
    Commit(kFlagLighting);
}

void CLedPadDlg_Std::OnSwatch(bool wasNotSelected, int index) {
    if (!wasNotSelected) return;
    for (int i = 0; i < kSwatches; ++i) m_swatches[size_t(i)].SetSelected(i == index);
}

void CLedPadDlg_Std::SetPadColour(Colour colour) {
    // The panel has moved its sliders, written its boxes and shows the colour already.
    const int selected = SelectedSwatch();
    // Swatch 0 is selected even when the effect shows none, so visibility has to be tested as
    // well; without it a hidden colour would be stored.
    if (selected < 0 || !m_swatches[size_t(selected)].isVisibleTo(this)) return;
    m_swatches[size_t(selected)].SetColour(colour);
    Commit(kFlagLighting);
}

void CLedPadDlg_Std::OnDirection(bool left) {
    m_left.SetCheck(left);
    m_right.SetCheck(!left);
    Commit(kFlagLighting);
}

void CLedPadDlg_Std::OnExtra() {
    m_extra.SetCheck(!m_extra.GetCheck());
    Commit(kFlagLighting);
}

// Needs both a profile and a pad device. The lock is released before Commit, which takes it again
// in StoreToProfile. Refreshing in between matters, because Commit would otherwise write the old
// control values over the fresh defaults.
void CLedPadDlg_Std::OnReset() {
    ProfileRecord* profile = CurrentProfile();
    if (!profile || !PadDevice()) return;
    {
        auto lock = LockProfile();
        InitPadProfile(*profile);
    }
    RefreshFromProfile(profile);
    Commit(kFlagReset);
}

void CLedPadDlg_Std::paintEvent(QPaintEvent* event) {
    CPageDlg::paintEvent(event);
    QPainter p(this);
    p.setFont(PageFont());
    DrawLabel(p, Rc(36, 5, 186, 23), Tc("tc_ms3"));
    DrawLabel(p, Rc(32, 50, 232, 65), Tc("tc_ms14"));
    auto sliderTexts = [&](const CPngSliderBar& s, bool speed, const QString& value) {
        if (!s.isVisibleTo(this)) return;
        const QRect r = s.geometry();
        // One is added because QRect reports the last pixel inside: the sliders end at 555, but
        // right() gives 554.
        const int left = r.left(), top = r.top(), right = r.right() + 1, bottom = r.bottom() + 1;
        DrawLabel(p, Rc(left, top - 20, left + 100, top), Tc(speed ? "tc_speed" : "tc_brightness"));
        DrawLabel(p, Rc(left, bottom, left + 60, bottom + 20),
                  Tc(speed ? "tc_adv_str2" : "tc_adv_str11"));
        DrawLabel(p, Rc(right - 60, bottom, right, bottom + 20),
                  Tc(speed ? "tc_adv_str3" : "tc_adv_str12"), Qt::AlignRight);
        // The value ends the label row: right of the slider the colour panel begins.
        DrawLabel(p, Rc(right - 60, top - 20, right, top), value, Qt::AlignRight);
    };
    sliderTexts(m_brightness, false, m_brightText);
    sliderTexts(m_speed, true, m_speedText);
    // The first swatch is visible whenever any is, so it stands for the whole row.
    if (m_swatches[0].isVisibleTo(this)) DrawLabel(p, kSwatchLabel, Tc("tc_adv_str4"));
    if (m_left.isVisibleTo(this)) DrawLabel(p, Rc(215, 105, 315, 125), Tc("tc_direct"));
}
