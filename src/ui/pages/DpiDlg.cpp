/*
 * Edits the DPI levels of the profile's current mode through value boxes, colour strips and one or
 * two sliders. Create builds the controls and SetupForSensor fits their number, places and ranges
 * to the sensor. RefreshFromProfile copies the profile into the controls. In the other direction,
 * most handlers change the controls first and then call Commit, which writes all levels back and
 * applies them. The controls therefore hold the working values, and the sliders and the colour
 * panel act on the one selected level.
 */
#include "ui/pages/DpiDlg.h"

#include <QFontMetrics>
#include <QPainter>

#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "device/DeviceState.h"
#include "device/HidDev.h"
#include "profile/ProfileRecord.h"
#include "text/Catalogue.h"
#include "ui/controls/SliderBinding.h"
#include "ui/skin/SkinImage.h"

namespace {

constexpr int kFirstBoxX = 68;
constexpr int kBoxWidth = 57;
constexpr int kSliderHeight = 15;
const QRect kListRect = Rc(130, 46, 183, 66);
const QRect kPopRect = Rc(210, 48, 228, 66);
const QRect kXYRect = Rc(383, 48, 401, 66);
// The panel at its place, in the size that holds everything it draws.
const QRect kPanelRect(590, 44, CClrPanelDlg::kWidth, CClrPanelDlg::kHeight);

// Being on this list is not enough: SetupForSensor also needs nShowXY before it uses the layout
// with separate X and Y.
bool XYCapable(uint32_t sensorId) {
    return sensorId == 0x3360 || sensorId == 0x3389 || sensorId == 0x9800;
}

// The label of a check box: from 6 to 200 px right of it.
QRect CheckLabel(const QRect& box) {
    // QRect::right() and bottom() name the last pixel inside, hence the + 1 to get the edge before
    // the 6 px gap is added.
    return Rc(box.right() + 1 + 6, box.top(), box.right() + 1 + 200, box.bottom() + 1);
}

}  // namespace

CDpiDlg::CDpiDlg(QWidget* parent) : CPageDlg(parent) {
    setObjectName("dpiPage");
    setProperty("uiPage", "dpi");
}

// The images come first because the sliders are created with them. m_created must be set before
// SetupForSensor, which returns at once without it.
void CDpiDlg::Create() {
    m_thumb = LoadSkinImage("slider.png");
    m_dot = LoadSkinImage("bar_dot.png");
    if (m_dot.width() == 0) m_dot = QImage();
    CreateControls();
    m_created = true;
    SetupForSensor();
}

void CDpiDlg::CreateControls() {
    const QImage background = PageBackground();
    const bool tips = gVar.nBtnTips != 0;
    m_levelList.setObjectName("dpiLevelCount");
    // The handler is connected only if the button could be created, and the other buttons below
    // follow the same pattern.
    if (m_levelList.CreatePngBtn(this, "levels_nr.png", "levels_ov.png", "levels_ov.png",
                                 kListRect.x(), kListRect.y(), background, CPngBtn::kPush, tips,
                                 "")) {
        m_levelList.SetCaptionLeft(15);
        connect(&m_levelList, &CComboBtn::chosen, this, &CDpiDlg::OnLevelCount);
    }
    m_popBox.setObjectName("dpiNotice");
    if (m_popBox.CreatePngBtn(this, "check_nr.png", "check_ov.png", "check_dn.png", kPopRect.x(),
                              kPopRect.y(), background, CPngBtn::kCheck, tips, ""))
        connect(&m_popBox, &CPngBtn::clicked, this, &CDpiDlg::OnPopBox);
    m_xyBox.setObjectName("dpiSeparateXY");
    if (m_xyBox.CreatePngBtn(this, "check_nr.png", "check_ov.png", "check_dn.png", kXYRect.x(),
                             kXYRect.y(), background, CPngBtn::kCheck, tips, ""))
        connect(&m_xyBox, &CPngBtn::clicked, this, &CDpiDlg::OnXYBox);
    m_reset.setObjectName("dpiReset");
    if (m_reset.CreatePngBtn(this, "reset_nr.png", "reset_ov.png", "reset_ov.png", 996, 6,
                             background, CPngBtn::kPush, tips, ""))
        connect(&m_reset, &CPngBtn::clicked, this, &CDpiDlg::OnReset);
    DescribeButton(m_reset, "tc_ms13");

    // All boxes and strips are made once and start hidden. LayOut and ShowLevels later show as
    // many as the sensor and the profile use, so a change of sensor creates no new ones.
    for (int i = 0; i < kLevels; ++i) {
        CDpiGridDlg& box = m_boxes[size_t(i)];
        box.setParent(this);
        box.setObjectName(QString("dpiBox%1").arg(i));
        box.LoadImages();
        box.SetIndex(i);
        box.hide();
        connect(&box, &CDpiGridDlg::pressed, this, &CDpiDlg::OnBoxPressed);
        CColorBtnDlg& strip = m_strips[size_t(i)];
        strip.setParent(this);
        strip.setObjectName(QString("dpiStrip%1").arg(i));
        strip.SetIndex(i);
        strip.SetInset(false);
        strip.SetDialogs(Dialogs());
        strip.hide();
        connect(&strip, &CColorBtnDlg::colourPicked, this, &CDpiDlg::OnStripPicked);
    }
    m_panel.setParent(this);
    m_panel.setObjectName("dpiColourPanel");
    // The panel needs both the setting and a successful Create. Without it the level colours can
    // still be changed through the strips, if those are shown.
    if (gVar.ms.nShowDpiColor != 0 && m_panel.Create(background, kPanelRect)) {
        connect(&m_panel, &CClrPanelDlg::colourChosen, this, &CDpiDlg::OnPanelColour);
        m_panel.show();
    } else {
        m_panel.hide();
    }
}

// Can run again for another sensor. The layout flag and level limit must be set before LayOut,
// which uses both, and LayOut must precede LoadSliders, which needs the final slider widths and
// the DPI list.
void CDpiDlg::SetupForSensor() {
    if (!m_created) return;
    const SensorCfg* sensor = CurrentSensorCfg();
    m_xyLayout = XYCapable(gVar.sensor.nSensor) && gVar.ms.nShowXY != 0;
    // Ten boxes at most, whatever the description says.
    m_maxLevels = std::clamp(sensor ? sensor->nDM : 6, 1, kLevels);
    LayOut();
    LoadSliders();
    // Emptied first, or a second run would add the counts again. The full count is selected only
    // until RefreshFromProfile shows the profile's own.
    m_levelList.ClearList(0);
    for (int n = 1; n <= m_maxLevels; ++n) m_levelList.AppendEntry(0, n, std::to_string(n));
    m_levelList.SelectById(m_maxLevels);
    PlaceXYBox();
    m_xyBox.setVisible(m_xyLayout && m_xyBox.IsCreated());
    update();
}

void CDpiDlg::PlaceXYBox() {
    // The X/Y box keeps its place unless the notice box's label (in this language) reaches it.
    const int labelEnd =
        CheckLabel(kPopRect).left() +
        QFontMetrics(PageFont()).horizontalAdvance(QString::fromStdString(Tc("tc_ms6")));
    // Only ever moves right, keeping 16 px from the label. A label that ends at 400 shifts the box
    // by 400 + 16 - 383 = 33, while one that ends at 350 leaves it in place.
    m_rcXY = kXYRect.translated(std::max(0, labelEnd + 16 - kXYRect.left()), 0);
    if (m_xyBox.IsCreated()) {
        m_xyBox.setGeometry(m_rcXY);
        // The box draws its own piece of the page background, so it needs the piece of its new
        // place after a move.
        m_xyBox.SetBackgroundPiece(BackgroundPieceAt(m_rcXY));
    }
}

void CDpiDlg::ReloadTexts() {
    // The notice label's width depends on the language, so the X/Y box is placed anew before the
    // page is redrawn.
    PlaceXYBox();
    RedescribeButtons();
    update();
}

// Places every box and strip, hidden ones too, from left to right. With a gap of 14 the boxes
// start at 68, 139, 210 and so on.
void CDpiDlg::LayOut() {
    const SensorCfg* sensor = CurrentSensorCfg();
    const int gap = sensor ? sensor->nDPIH : 14;
    const int top = m_xyLayout ? 85 : 90;
    int x = kFirstBoxX;
    int bottom = top;
    for (int i = 0; i < kLevels; ++i) {
        CDpiGridDlg& box = m_boxes[size_t(i)];
        // The X/Y layout gives a box of 121 - 85 = 36 px for two values, the other one 113 - 90 =
        // 23 px for one.
        box.setGeometry(QRect(x, top, kBoxWidth, (m_xyLayout ? 121 : 113) - top));
        box.SetXYLayout(m_xyLayout);
        box.SetBackgroundPiece(BackgroundPieceAt(box.geometry()));
        bottom = box.geometry().bottom() + 1;
        m_strips[size_t(i)].setGeometry(Rc(x, bottom + 8, x + kBoxWidth, bottom + 11));
        box.setVisible(i < m_maxLevels);
        m_strips[size_t(i)].setVisible(i < m_maxLevels && gVar.ms.nShowDpiColor != 0);
        x += kBoxWidth + gap;
    }
    // The sliders start at 121 + 25 = 146 in the X/Y layout and at 113 + 30 = 143 in the other.
    PlaceSliders(kFirstBoxX, bottom + 25 + (m_xyLayout ? 0 : 5));
}

// Rebuilds the DPI list for the current sensor and fits the sliders to it. m_hasSliders tells the
// other methods whether the sliders may be used, so it is set on both ways out.
void CDpiDlg::PlaceSliders(int x, int y) {
    m_dpiList.clear();
    if (const SensorResolution* list = FindResolutions(gVar.sensor.nSensor))
        for (uint32_t dpi : list->List()) m_dpiList.push_back(int32_t(dpi));
    // The end labels are the first and last entries of the list as it comes; nothing is sorted
    // here.
    m_minText = m_dpiList.empty() ? QString() : QString::number(m_dpiList.front());
    m_maxText = m_dpiList.empty() ? QString() : QString::number(m_dpiList.back());
    const int count = int(m_dpiList.size());
    // A list of one value leaves nothing to choose and no even spacing: no sliders.
    if (count < 2) {
        m_xSlider.hide();
        m_ySlider.hide();
        m_hasSliders = false;
        return;
    }
    const QImage bar = LoadSkinImage("dpi-bar.png");
    const int width = bar.isNull() ? 410 : bar.width();
    const QRect xRect(x, y, width, kSliderHeight);
    const QRect yRect(x, xRect.bottom() + 1 + 3, width, kSliderHeight);
    const QImage background = PageBackground();
    bool ok = true;
    for (auto [slider, rect, id, name] : {std::tuple{&m_xSlider, xRect, kXSliderId, "dpiX"},
                                          std::tuple{&m_ySlider, yRect, kYSliderId, "dpiY"}}) {
        // A slider is created and connected only once. Later runs just move it and set its range,
        // since connecting again would call the handlers twice for one change.
        if (!slider->IsCreated()) {
            ok = ok && slider->CreateSliderFromSkin(background, rect, m_thumb, "dpi-bar.png",
                                                    "dpi-bar-ov.png", std::nullopt, this, 0,
                                                    count - 1, 104, id, rect, m_dot);
            slider->setObjectName(QString(name) + "Slider");
            slider->Thumb().setObjectName(QString(name) + "Thumb");
            connect(slider, &CPngSliderBar::valueChanging, this, &CDpiDlg::OnSliderChanging);
            connect(slider, &CPngSliderBar::valueCommitted, this, &CDpiDlg::OnSliderCommitted);
        } else {
            slider->setGeometry(rect);
            // The range counts list positions, not DPI: a list of 50 values gives 0 to 49.
            // LoadSliders supplies the table that turns positions into values.
            slider->SetRange(0, count - 1);
        }
    }
    m_hasSliders = ok;
    if (!ok) return;
    // In the one-value layout the Y slider is hidden but still exists, and OnSliderCommitted keeps
    // it at the X value.
    m_ySlider.setVisible(m_xyLayout);
    m_xSlider.show();
}

// Spreads the list's positions evenly over the bar and gives each its DPI value. It depends on the
// width set by PlaceSliders and must run again when the list or the width changes.
void CDpiDlg::LoadSliders() {
    if (!m_hasSliders) return;
    const int count = int(m_dpiList.size());
    std::array<int32_t, kSliderTableSize> scale{};
    for (CPngSliderBar* slider : {&m_xSlider, &m_ySlider}) {
        average_scale_on_bar(slider->width(), 14, count, scale.data());
        slider->SetScalePos(count, scale.data());
        slider->SetValueTable(count, m_dpiList.data());
        const SensorCfg* sensor = CurrentSensorCfg();
        // A starting value only: the sensor's first default level, or the lowest list position
        // without a description. SelectLevel replaces it with the level's own value.
        slider->SetPosition(sensor ? sensor->aDPI[0] : m_dpiList.front(), false);
    }
}

// Returns -1 when no box is selected, which the slider and panel handlers check before they use it
// as an index.
int CDpiDlg::SelectedLevel() const {
    for (int i = 0; i < kLevels; ++i)
        if (m_boxes[size_t(i)].IsSelected()) return i;
    return -1;
}

int CDpiDlg::DeviceLevel() const {
    for (int i = 0; i < kLevels; ++i)
        if (m_boxes[size_t(i)].HasDeviceMark()) return i;
    return -1;
}

// Makes this the only selected box and moves the sliders to its values. An index out of range
// changes nothing, and without sliders just the selection changes.
void CDpiDlg::SelectLevel(int index) {
    if (index < 0 || index >= kLevels) return;
    for (int i = 0; i < kLevels; ++i) m_boxes[size_t(i)].SetSelected(i == index);
    if (!m_hasSliders) return;
    const CDpiGridDlg& box = m_boxes[size_t(index)];
    // A value not in the sensor's list (another sensor's table) shows the nearest entry.
    m_xSlider.SetPosition(m_xSlider.Thumb().ValueOf(NearestPosition(m_xSlider, box.X())), false);
    m_ySlider.SetPosition(m_ySlider.Thumb().ValueOf(NearestPosition(m_ySlider, box.Y())), false);
}

void CDpiDlg::MarkDeviceLevel(int index) {
    if (index < 0 || index >= kLevels) return;
    for (int i = 0; i < kLevels; ++i) m_boxes[size_t(i)].SetDeviceMark(i == index);
}

// Only shows and hides. A hidden box keeps its values, so lowering the count and raising it again
// brings the same levels back.
void CDpiDlg::ShowLevels(int count) {
    m_levelList.SelectById(count);
    for (int i = 0; i < kLevels; ++i) {
        const bool used = i < count && i < m_maxLevels;
        m_boxes[size_t(i)].setVisible(used);
        m_strips[size_t(i)].setVisible(used && gVar.ms.nShowDpiColor != 0);
    }
}

// Fills the controls from the profile's current mode without storing anything. Levels beyond the
// count are loaded as well, because StoreToProfile later writes every level up to m_maxLevels.
void CDpiDlg::RefreshFromProfile(ProfileRecord* profile) {
    if (!profile || !m_created) return;
    const size_t m = profile->Ms().ModeIndex();
    const ConstMouseMode mode = static_cast<const ProfileRecord*>(profile)->Ms().Mode(m);
    // A count outside 1..DM (an imported or damaged profile) shows the nearest one.
    ShowLevels(std::clamp(mode.DpiLevelCount(), 1, m_maxLevels));
    for (int i = 0; i < m_maxLevels; ++i) {
        const DpiLevel level = mode.Dpi(size_t(i));
        m_boxes[size_t(i)].SetValues(level.x, level.y);
        m_strips[size_t(i)].SetColour(level.colour);
    }
    for (CDpiGridDlg& box : m_boxes) box.SetSelected(false);
    // Level 0 is the fallback; the level recorded for this mode replaces it below if it is within
    // the sensor's range.
    SelectLevel(0);
    m_xyBox.SetCheck(mode.SeparateXY() != 0);
    m_popBox.SetCheck(gVar.ms.nPop != 0);
    const int device = g_nCurDpiLevel[m];
    if (device >= 0 && device < m_maxLevels) {
        MarkDeviceLevel(device);
        SelectLevel(device);
    }
    update();
}

void CDpiDlg::StoreToProfile(ProfileRecord* profile) {
    if (!profile || !m_created) return;
    // Held until the method returns, so the count, levels and X/Y flag are written as one change
    // under the lock.
    auto lock = LockProfile();
    const MouseMode mode = profile->Ms().Mode(profile->Ms().ModeIndex());
    const int count = std::clamp(int(m_levelList.SelectedId()), 1, m_maxLevels);
    mode.SetDpiLevelCount(count);
    for (int i = 0; i < m_maxLevels; ++i) {
        const CDpiGridDlg& box = m_boxes[size_t(i)];
        // The last field is 1 for a level beyond the count and 0 for one in use: with a count of 4
        // and six levels, indexes 4 and 5 get 1.
        mode.SetDpi(size_t(i), DpiLevel{box.X(), box.Y(), m_strips[size_t(i)].GetColour(),
                                        i >= count ? 1 : 0});
    }
    mode.SetSeparateXY(m_xyBox.GetCheck() ? 1 : 0);
    // Kept in gVar and not in the profile, so it is the same for all modes.
    gVar.ms.nPop = m_popBox.GetCheck() ? 1 : 0;
}

void CDpiDlg::Commit() {
    // The controls must reach the profile before QuickApply runs, or the change just made would
    // not be in it.
    StoreToProfile(CurrentProfile());
    QuickApply(0x02);
}

// While the thumb is dragged just the selected box follows, on the slider's own axis. The other
// axis and the profile wait for OnSliderCommitted.
void CDpiDlg::OnSliderChanging(int value, int id) {
    const int selected = SelectedLevel();
    if (selected < 0) return;
    CDpiGridDlg& box = m_boxes[size_t(selected)];
    if (id == kXSliderId)
        box.SetValues(value, box.Y());
    else
        box.SetValues(box.X(), value);
}

void CDpiDlg::OnSliderCommitted(int value, int id) {
    const int selected = SelectedLevel();
    if (!CurrentProfile() || selected < 0) return;
    CDpiGridDlg& box = m_boxes[size_t(selected)];
    // One value moves both (one-value layout, or X/Y not separate).
    const bool both = !m_xyLayout || !m_xyBox.GetCheck();
    if (id == kXSliderId) {
        box.SetValues(value, both ? value : box.Y());
        if (both) m_ySlider.SetPosition(value, false);
    } else {
        box.SetValues(both ? value : box.X(), value);
        if (both) m_xSlider.SetPosition(value, false);
    }
    Commit();
}

void CDpiDlg::OnBoxPressed(bool, int index) {
    // A press on the selected box does nothing. Selecting another one is not stored, as it changes
    // no level.
    if (index >= 0 && index != SelectedLevel()) SelectLevel(index);
}

void CDpiDlg::OnPanelColour(Colour colour) {
    const int selected = SelectedLevel();
    if (selected < 0) return;
    m_strips[size_t(selected)].SetColour(colour);
    Commit();
}

void CDpiDlg::OnStripPicked(Colour, int index) {
    // The strip already shows the colour the dialog returned: select its level and keep it.
    SelectLevel(index);
    Commit();
}

void CDpiDlg::OnXYBox() {
    // The handler flips the check mark itself and must do so before Commit, which reads it.
    m_xyBox.SetCheck(!m_xyBox.GetCheck());
    if (!m_xyBox.GetCheck()) {
        if (m_hasSliders) m_ySlider.SetPosition(m_xSlider.GetValue(), false);
        // Joining the axes copies X over Y in every box, hidden ones included: 800 by 1200 becomes
        // 800 by 800. Separating them again does not bring the old Y back.
        for (CDpiGridDlg& box : m_boxes)
            if (box.Y() != box.X()) box.SetValues(box.X(), box.X());
    }
    Commit();
}

void CDpiDlg::OnPopBox() {
    m_popBox.SetCheck(!m_popBox.GetCheck());
    // Takes effect in gVar at once and needs no Commit, since the flag is not part of the profile.
    gVar.ms.nPop = m_popBox.GetCheck() ? 1 : 0;
}

void CDpiDlg::OnLevelCount(int count) {
    ShowLevels(count);
    // The selected level may be hidden by a smaller count, so the selection returns to the first
    // one, which is always shown.
    SelectLevel(0);
    Commit();
}

void CDpiDlg::OnReset() {
    ProfileRecord* profile = CurrentProfile();
    CHidDev* device = MouseDevice();
    if (!profile || !device) return;
    {
        // The block ends the lock before the page is refreshed and stored, because StoreToProfile
        // takes it again.
        auto lock = LockProfile();
        // The mask has a single bit, that of the current mode: mode 2 gives 1 << 2 = 4, so the
        // other modes are not named for the reset.
        device->ResetDpi(*profile, gVar.sensor.nSensor, 1u << profile->Ms().ModeIndex());
    }
    // Must come before Commit, which writes the controls to the profile. Otherwise the old values
    // still on show would overwrite the reset ones.
    RefreshFromProfile(profile);
    Commit();
}

const CPngSliderBar& CDpiDlg::LowestSlider() const {
    // The Y slider lies under the X slider but is shown only in the X/Y layout. The range labels
    // in paintEvent hang below whichever is lower.
    return m_xyLayout ? m_ySlider : m_xSlider;
}

void CDpiDlg::paintEvent(QPaintEvent* event) {
    CPageDlg::paintEvent(event);
    QPainter p(this);
    p.setFont(PageFont());
    DrawLabel(p, Rc(36, 5, 186, 23), Tc("tc_ms2"));
    DrawLabel(p,
              Rc(kListRect.left() - 15 - 85, kListRect.top(), kListRect.left() - 15,
                 kListRect.bottom() + 1),
              Tc("tc_msg15"), Qt::AlignRight);
    QRect popLabel = CheckLabel(kPopRect);
    // The X/Y box can start inside the 200 px allowed for the notice label, so the label is cut 8
    // px before it.
    if (m_xyLayout) popLabel.setRight(std::min(popLabel.right(), m_rcXY.left() - 8));
    DrawLabel(p, popLabel, Tc("tc_ms6"));
    if (m_xyLayout) DrawLabel(p, CheckLabel(m_rcXY), Tc("tc_ms9"));
    const QRect box = m_boxes[0].geometry();
    const int right = box.left() - 12;
    if (m_xyLayout) {
        DrawLabel(p, Rc(right - 40, box.top() + 2, right, box.top() + 17), QString("X"),
                  Qt::AlignRight);
        DrawLabel(p, Rc(right - 40, box.top() + 20, right, box.top() + 34), QString("Y"),
                  Qt::AlignRight);
    } else {
        DrawLabel(p, Rc(right - 60, box.top(), right, box.bottom() + 1), QString("DPI"),
                  Qt::AlignRight);
    }
    // The rest labels the sliders, which have no valid place or range when the list holds fewer
    // than two values.
    if (!m_hasSliders) return;
    if (m_xyLayout) {
        for (auto [slider, text] : {std::pair{&m_xSlider, "X"}, std::pair{&m_ySlider, "Y"}}) {
            const QRect r = slider->geometry();
            DrawLabel(p, Rc(r.left() - 52, r.top(), r.left() - 12, r.bottom() + 1), QString(text),
                      Qt::AlignRight);
        }
    }
    // Both range labels are 50 px wide and sit at the bar's ends: the first from its left edge,
    // the last right-aligned to its right edge.
    const QRect low = LowestSlider().geometry();
    DrawLabel(p, QRect(low.left(), low.bottom() + 1, 50, 14), m_minText);
    DrawLabel(p, QRect(low.right() + 1 - 50, low.bottom() + 1, 50, 14), m_maxText, Qt::AlignRight);
}
