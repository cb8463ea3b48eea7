/*
 * Shows and edits two lighting zones side by side, both offering the same five effects.
 * RefreshFromProfile splits the current effect word and has LoadZone fill each zone's controls
 * from the profile. A changed effect, slider or colour goes the other way: Commit writes both
 * zones to the profile, signals the preview and calls QuickApply. Create has to run first, since
 * refreshing and storing do nothing until it has finished. The zones share one swatch selection,
 * which decides where a colour from the panel goes.
 */
#include "ui/pages/LedMsDlg2Light.h"

#include <QPainter>

#include "core/GlobalVar.h"
#include "profile/ProfileRecord.h"
#include "text/Catalogue.h"
#include "ui/skin/SkinImage.h"

namespace {

constexpr int kEffects = 5;
// The index is the effect number stored in the profile, the menu id and the bit number in
// nLedMask, so reordering the names would change the meaning of stored profiles.
const char* const kNames[kEffects] = {"tc_ms2_led1", "tc_ms2_led2", "tc_ms2_led3", "tc_ms2_led13",
                                      "tc_ms2_led4"};
const QRect kPanelRect(590, 44, CClrPanelDlg::kWidth, CClrPanelDlg::kHeight);
constexpr int kZoneLeft[2] = {32, 310};

int ZoneX(int zone) {
    return kZoneLeft[zone];
}

QRect MenuRect(int zone) {
    return QRect(ZoneX(zone), 44, 205, 24);
}
QRect SpeedRect(int zone) {
    return QRect(ZoneX(zone), 94, 160, 13);
}
QRect BrightnessRect(int zone) {
    return QRect(ZoneX(zone), 132, 160, 13);
}
QRect SwatchRect(int zone, int i) {
    return QRect(ZoneX(zone) + 26 * i, 166, 23, 23);
}

// Null for a number outside the option table; LoadZone then returns and leaves the zone's controls
// as they were.
const LedEffect* Options(int effect) {
    if (effect < 0 || effect >= int(gVar.ms.aLedEffect.size())) return nullptr;
    return &gVar.ms.aLedEffect[size_t(effect)];
}

}  // namespace

CLedMsDlg_2Light::CLedMsDlg_2Light(QWidget* parent) : CLedDlg(parent) {
    setObjectName("lightingPage");
    setProperty("uiPage", "lighting");
}

void CLedMsDlg_2Light::CreateZone(int zone) {
    Zone& z = m_zones[size_t(zone)];
    const QImage background = PageBackground();
    const QString prefix = QString("ledZone%1").arg(zone + 1);
    z.menu.setObjectName(prefix + "Effect");
    if (z.menu.CreatePngBtnEx(this, "keymenu_nr.png", "keymenu_ov.png", "keymenu_ov.png",
                              MenuRect(zone), CPngBtn::kPush, false, gVar.nBtnTips != 0, "")) {
        z.menu.SetCaptionLeft(10);
        // The effect is set before LoadZone, which picks the option row by it. The profile entry
        // belongs to the zone, not to the effect, so the new effect takes over the speed,
        // brightness and colours last stored for this zone.
        connect(&z.menu, &CComboBtn::chosen, this, [this, zone](int effect) {
            m_zones[size_t(zone)].effect = effect;
            LoadZone(zone);
            Commit();
        });
    }
    for (auto [bar, rect, name] : {std::tuple{&z.speed, SpeedRect(zone), "Speed"},
                                   std::tuple{&z.brightness, BrightnessRect(zone), "Brightness"}}) {
        // A bar that cannot be built gets no scale and no handler; LoadZone tests IsCreated to
        // keep it hidden.
        if (!bar->CreateSliderFromSkin(background, rect, m_thumb, "bar.png", "bar_ov.png",
                                       std::nullopt, this, 1, 4, 104, 148, rect))
            continue;
        std::array<int32_t, kSliderTableSize> scale{};
        // A thumb image that failed to load has width 0, hence the lower limit of 1.
        average_scale_on_bar(rect.width(), std::max(1, m_thumb.width()), 4, scale.data());
        bar->SetScalePos(4, scale.data());
        bar->setObjectName(prefix + name);
        connect(bar, &CPngSliderBar::valueCommitted, this, [this] {
            Commit();
            update();
        });
    }
    for (int i = 0; i < kSwatches; ++i) {
        CColorBtnDlg& s = z.swatches[size_t(i)];
        s.setParent(this);
        s.setObjectName(prefix + QString("Swatch%1").arg(i));
        // The index carries zone and position together: swatch 3 of the second zone reports 1 * 32
        // + 3 = 35.
        s.SetIndex(zone * kSecondZoneBase + i);
        s.SetClickMode(CColorBtnDlg::ClickMode::ReportOnly);
        s.SetBackgroundColour(gVar.clrPopWndBkg);
        s.setGeometry(SwatchRect(zone, i));
        s.hide();
        connect(&s, &CColorBtnDlg::released, this, &CLedMsDlg_2Light::OnSwatch);
    }
}

void CLedMsDlg_2Light::Create() {
    m_thumb = LoadSkinImage("slider.png");
    for (int zone = 0; zone < kZones; ++zone) CreateZone(zone);
    m_panel.setParent(this);
    m_panel.setObjectName("ledColourPanel");
    if (m_panel.Create(PageBackground(), kPanelRect))
        connect(&m_panel, &CClrPanelDlg::colourChosen, this, &CLedMsDlg_2Light::OnPanelColour);
    m_reset.setObjectName("ledReset");
    if (m_reset.CreatePngBtn(this, "reset_nr.png", "reset_ov.png", "reset_ov.png", 996, 6,
                             PageBackground(), CPngBtn::kPush, gVar.nBtnTips != 0, ""))
        connect(&m_reset, &CPngBtn::clicked, this, &CLedMsDlg_2Light::OnReset);
    DescribeButton(m_reset, "tc_ms13");
    ReloadEffectNames();
    m_created = true;
}

void CLedMsDlg_2Light::ReloadEffectNames() {
    for (int zone = 0; zone < kZones; ++zone) {
        Zone& z = m_zones[size_t(zone)];
        z.menu.ClearList(0);
        // A set bit in nLedMask removes an effect: with 0x04, effect 2 is not listed. The ids stay
        // the effect numbers, so gaps in the list do no harm.
        for (int e = 0; e < kEffects; ++e)
            if (!(gVar.ms.nLedMask & (1 << e))) z.menu.AppendEntry(0, e, Tc(kNames[e]));
        // An effect that is masked out can still be the stored one; its name is then shown as the
        // caption although the list has no such entry.
        if (!z.menu.SelectById(z.effect)) z.menu.SetCaption(Tc(kNames[z.effect]), 10);
    }
}

// Fills one zone's controls from profile entry number zone, while z.effect only decides which
// controls are visible. Nothing is written to the profile here.
void CLedMsDlg_2Light::LoadZone(int zone) {
    ProfileRecord* profile = CurrentProfile();
    Zone& z = m_zones[size_t(zone)];
    const LedEffect* options = Options(z.effect);
    if (!profile || !options) return;
    const LightEffect e = static_cast<const ProfileRecord*>(profile)
                              ->Ms()
                              .Mode(profile->Ms().ModeIndex())
                              .Effect(size_t(zone));
    z.extra = e.value12;
    z.speed.setVisible(options->aOpt[0] != 0 && z.speed.IsCreated());
    z.brightness.setVisible(options->aOpt[1] != 0 && z.brightness.IsCreated());
    // Stored values outside 1 to 4 are pulled to the nearest end, so 0 shows as 1 and 9 as 4. The
    // profile keeps the old number until the next store, which writes the slider's value.
    z.speed.SetPosition(std::clamp(e.speed, 1, 4), false);
    z.brightness.SetPosition(std::clamp(e.brightness, 1, 4), false);
    // With a count of 3, swatches 0 to 2 are shown and 3 to 6 hidden. Hidden ones still receive
    // their colours, because StoreToProfile writes all seven back. They also lose the selection,
    // so that the panel and the colour mask do not refer to a swatch the user cannot see.
    const int count = std::clamp(options->aOpt[4], 0, kSwatches);
    for (int i = 0; i < kSwatches; ++i) {
        CColorBtnDlg& s = z.swatches[size_t(i)];
        s.SetColour(e.colours[size_t(i)]);
        s.setVisible(i < count);
        if (i >= count) s.SetSelected(false);
    }
    if (!z.menu.SelectById(z.effect)) z.menu.SetCaption(Tc(kNames[z.effect]), 10);
    update();
}

void CLedMsDlg_2Light::RefreshFromProfile(ProfileRecord* profile) {
    if (!profile || !m_created) return;
    const uint32_t word = uint32_t(static_cast<const ProfileRecord*>(profile)
                                       ->Ms()
                                       .Mode(profile->Ms().ModeIndex())
                                       .CurEffect());
    // A word of 0x00030001 gives effect 1 for the first zone and 3 for the second.
    const int first = int(word & 0xFF), second = int((word >> 16) & 0xFF);
    // A number of 5 or more falls back to effect 0, which keeps later look-ups in kNames within
    // range. The profile itself is not changed by this.
    m_zones[0].effect = first >= kEffects ? 0 : first;
    m_zones[1].effect = second >= kEffects ? 0 : second;
    for (int zone = 0; zone < kZones; ++zone) LoadZone(zone);
    emit previewChanged();
}

int CLedMsDlg_2Light::SelectedIn(int zone) const {
    for (int i = 0; i < kSwatches; ++i)
        if (m_zones[size_t(zone)].swatches[size_t(i)].IsSelected()) return i;
    return -1;
}

// Writes both zones even when just one was edited. Each entry is read, altered and written back,
// so fields without a control here keep their values; the lock is held until the function returns.
void CLedMsDlg_2Light::StoreToProfile(ProfileRecord* profile) {
    if (!profile || !m_created) return;
    auto lock = LockProfile();
    const MouseMode mode = profile->Ms().Mode(profile->Ms().ModeIndex());
    // Effects 1 and 3 give 1 + 3 * 65536 = 0x00030001, the layout that RefreshFromProfile splits.
    mode.SetCurEffect(m_zones[0].effect + m_zones[1].effect * 65536);
    for (int zone = 0; zone < kZones; ++zone) {
        const Zone& z = m_zones[size_t(zone)];
        LightEffect e = mode.Effect(size_t(zone));
        e.speed = z.speed.GetValue();
        e.brightness = z.brightness.GetValue();
        e.value12 = z.extra;
        for (int i = 0; i < kSwatches; ++i)
            e.colours[size_t(i)] = z.swatches[size_t(i)].GetColour();
        const int selected = SelectedIn(zone);
        // Bit 7 is set in every case and the selected swatch adds its own bit: swatch 2 gives
        // 0x84, no selection gives 0x80. As the selection spans both zones, at least one zone
        // stores 0x80.
        e.colourMask = 0x80u | (selected >= 0 ? 1u << selected : 0u);
        mode.SetEffect(size_t(zone), e);
    }
}

// The store comes first so that whatever reads the profile after the signal finds the edit in it.
void CLedMsDlg_2Light::Commit() {
    StoreToProfile(CurrentProfile());
    emit previewChanged();
    QuickApply(0x02);
}

// Pressing the selected swatch again changes nothing. Otherwise every swatch of both zones is
// compared with the index, which selects one and clears the rest. The choice is not stored here;
// it reaches the colour mask with the next Commit.
void CLedMsDlg_2Light::OnSwatch(bool wasNotSelected, int index) {
    if (!wasNotSelected) return;
    for (int zone = 0; zone < kZones; ++zone)
        for (int i = 0; i < kSwatches; ++i)
            m_zones[size_t(zone)].swatches[size_t(i)].SetSelected(zone * kSecondZoneBase + i ==
                                                                  index);
}

// Colours the selected swatch and stores it; without a visible selected swatch the colour is
// dropped.
void CLedMsDlg_2Light::OnPanelColour(Colour colour) {
    for (int zone = 0; zone < kZones; ++zone) {
        const int selected = SelectedIn(zone);
        if (selected < 0) continue;
        CColorBtnDlg& s = m_zones[size_t(zone)].swatches[size_t(selected)];
        if (!s.isVisibleTo(this)) continue;
        s.SetColour(colour);
        Commit();
        return;
    }
}

void CLedMsDlg_2Light::OnReset() {
    if (!ResetLightingOfMode()) return;
    // The controls must take over the reset values, or the next Commit would write the old ones
    // back over them.
    RefreshFromProfile(CurrentProfile());
    // The reset lighting travels in the general block.
    QuickApply(0x02);
}

void CLedMsDlg_2Light::paintEvent(QPaintEvent* event) {
    CPageDlg::paintEvent(event);
    QPainter p(this);
    p.setFont(PageFont());
    for (int zone = 0; zone < kZones; ++zone) {
        const Zone& z = m_zones[size_t(zone)];
        const int x = ZoneX(zone);
        DrawLabel(p, QRect(x, 5, 240, 18), Tc(zone == 0 ? "tc_ms2_led11" : "tc_ms2_led12"));
        DrawLabel(p, QRect(x, 26, 205, 16), Tc("tc_ms2_led14"));
        if (z.speed.isVisibleTo(this)) {
            const QRect r = z.speed.geometry();
            DrawLabel(p, QRect(x, r.top() - 20, 140, 16), Tc("tc_speed"));
            // QRect::right() is the last pixel inside, so adding 11 leaves a gap of 10: a bar at
            // 32 with width 160 ends at 191 and its text starts at 202. The text is painted by the
            // page, which is why the slider handlers call update().
            DrawLabel(p, QRect(r.right() + 11, r.top(), 60, r.height()),
                      QString("%1 S").arg(z.speed.GetValue()));
        }
        if (z.brightness.isVisibleTo(this)) {
            const QRect r = z.brightness.geometry();
            DrawLabel(p, QRect(x, r.top() - 20, 140, 16), Tc("tc_brightness"));
            DrawLabel(p, QRect(r.right() + 11, r.top(), 60, r.height()),
                      BrightnessText(z.brightness.GetValue()));
        }
        // Swatches are shown from index 0 upwards, so the first one tells whether the zone shows
        // any.
        if (z.swatches[0].isVisibleTo(this))
            DrawLabel(p, QRect(x, 148, 200, 16), Tc("tc_adv_str4"));
    }
}
