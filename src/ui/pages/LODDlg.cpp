#include "ui/pages/LODDlg.h"

#include <QPainter>

#include "core/GlobalVar.h"
#include "device/DeviceState.h"
#include "device/HidDev.h"
#include "device/mouse/GeneralData.h"
#include "profile/ProfileRecord.h"
#include "text/Catalogue.h"
#include "ui/skin/SkinImage.h"

namespace {

// Lift-off values are whole tenths of a millimetre, so 12 becomes "1.2 mm".
QString MmText(int tenths) {
    return QString::asprintf("%0.1f mm", tenths / 10.0);
}

const QRect kListRect = Rc(130, 46, 183, 66);
const QRect kLevelSliderRect = Rc(610, 114, 1000, 129);

}  // namespace

CLODDlg::CLODDlg(QWidget* parent) : CPageDlg(parent) {
    setObjectName("liftOffPage");
    setProperty("uiPage", "liftoff");
}

// Both forms build m_slider here; the id passed in comes back with the signals and lets OnSlider
// tell the forms apart. The slider has one stop per choice, so four choices give the range 0 to 3,
// while positions are set and reported as lift-off values through the value table.
bool CLODDlg::MakeSlider(CPngSliderBar& slider, const QRect& rect, int notifyId) {
    const int count = int(m_choices.size());
    // One choice leaves nothing to choose (and no even spacing to compute): no slider.
    if (count < 2) return false;
    if (!slider.CreateSliderFromSkin(PageBackground(), rect, m_thumb, "bar.png", "bar-ov.png",
                                     std::nullopt, this, 0, count - 1, 104, notifyId, rect))
        return false;
    std::array<int32_t, kSliderTableSize> scale{};
    average_scale_on_bar(rect.width(), 10, count, scale.data());
    slider.SetScalePos(count, scale.data());
    slider.SetNotifyThroughThumb(false);
    slider.SetValueTable(count, m_choices.data());
    // Index 1 exists because fewer than two choices returned above. This is only a starting
    // position; RefreshFromProfile puts the profile's value in its place.
    slider.SetPosition(m_choices[1], false);
    slider.setObjectName(notifyId == kBarSliderId ? "lodBarSlider" : "lodLevelSlider");
    slider.Thumb().setObjectName(notifyId == kBarSliderId ? "lodBarThumb" : "lodLevelThumb");
    // A drag reports here and only changes what is shown; the store and the apply wait for
    // valueCommitted.
    connect(&slider, &CPngSliderBar::valueChanging, this,
            [this](int value, int id) { OnSlider(value, id, false); });
    connect(&slider, &CPngSliderBar::valueCommitted, this,
            [this](int value, int id) { OnSlider(value, id, true); });
    return true;
}

void CLODDlg::Create() {
    const MouseDesc& ms = gVar.ms;
    m_barForm = ms.nLODBar != 0;
    m_thumb = LoadSkinImage("slider.png");
    for (uint8_t v : ms.aLODSet) {
        if (v == 0) break;
        m_choices.push_back(v);
    }
    if (!m_choices.empty()) {
        m_minText = MmText(m_choices.front());
        m_maxText = MmText(m_choices.back());
    }
    m_reset.setObjectName("lodReset");
    if (m_reset.CreatePngBtn(this, "reset_nr.png", "reset_ov.png", "reset_ov.png", 996, 6,
                             PageBackground(), CPngBtn::kPush, gVar.nBtnTips != 0, ""))
        connect(&m_reset, &CPngBtn::clicked, this, &CLODDlg::OnReset);
    DescribeButton(m_reset, "tc_ms13");

    // A track picture narrower than the slider's place sets the slider's length.
    const int track = LoadSkinImage("bar.png").width();
    auto fit = [track](QRect rect) {
        if (track > 0 && track < rect.width()) rect.setWidth(track);
        return rect;
    };
    if (m_barForm) {
        QRect rect = fit(Rc(48, 114, 438, 129));
        if (m_choices.size() <= 3) rect.setWidth(std::min(rect.width(), 230));
        m_hasSlider = MakeSlider(m_slider, rect, kBarSliderId);
        m_rcValue = Rc(438 + 18, 112, 438 + 78, 129);
        m_created = true;
        return;
    }
    // The list offers at most as many levels as there are boxes.
    m_levelsOffered = std::clamp(ms.nLOD & 0xFF, 1, kBoxes);
    m_count.setObjectName("lodCount");
    if (m_count.CreatePngBtn(this, "levels_nr.png", "levels_ov.png", "levels_ov.png", kListRect.x(),
                             kListRect.y(), PageBackground(), CPngBtn::kPush, gVar.nBtnTips != 0,
                             "")) {
        m_count.SetCaptionLeft(15);
        for (int i = 1; i <= m_levelsOffered; ++i) m_count.AppendEntry(0, i, std::to_string(i));
        connect(&m_count, &CComboBtn::chosen, this, &CLODDlg::OnCount);
    }
    m_switch.setObjectName("lodSwitch");
    const QRect sw = Rc(kListRect.right() + 1 + 58, kListRect.top(), kListRect.right() + 1 + 111,
                        kListRect.top() + 20);
    if (m_switch.CreatePngBtn(this, "sw_on.png", "sw_on.png", "sw_off.png", sw.x(), sw.y(),
                              PageBackground(), CPngBtn::kCheck, gVar.nBtnTips != 0, ""))
        connect(&m_switch, &CPngBtn::clicked, this, &CLODDlg::OnSwitch);
    DescribeButton(m_switch, "tc_hw4");
    m_hasSlider = MakeSlider(m_slider, fit(kLevelSliderRect), kLevelSliderId);
    const int gap = (ms.nLOD >> 16) & 0xFF;
    int x = 40;
    for (int i = 0; i < kBoxes; ++i) {
        CDpiGridDlg& box = m_boxes[size_t(i)];
        box.setParent(this);
        box.setObjectName(QString("lodBox%1").arg(i));
        box.LoadImages();
        box.SetIndex(i);
        box.SetDecimalMode(true);
        box.setGeometry(Rc(x, 112, x + 57, 135));
        box.SetXYLayout(false);
        box.SetBackgroundPiece(BackgroundPieceAt(box.geometry()));
        box.setVisible(i < m_levelsOffered);
        connect(&box, &CDpiGridDlg::pressed, this, &CLODDlg::OnBoxPressed);
        x += 57 + gap;
    }
    m_created = true;
}

CPngSliderBar* CLODDlg::ActiveSlider() {
    return m_hasSlider ? &m_slider : nullptr;
}

int CLODDlg::SelectedLevel() const {
    for (int i = 0; i < kBoxes; ++i)
        if (m_boxes[size_t(i)].IsSelected()) return i;
    return -1;
}

uint32_t CLODDlg::ApplyFlags() const {
    return ProtocolVariant(gVar.nMsFw) == 4 ? 0x20 : 0x02;
}

// Bar form: the distance text follows the slider, but only with more than three choices, the same
// limit that RefreshFromProfile and paintEvent use. Level form: the value goes into the selected
// box, from which StoreToProfile takes it.
void CLODDlg::OnSlider(int value, int id, bool committed) {
    if (id == kBarSliderId) {
        if (m_choices.size() > 3) {
            m_valueText = MmText(value);
            update(m_rcValue);
        }
        // Has to come before Commit, because StoreToProfile asks the binding whether it may store.
        if (committed) m_barBinding.UserMoved();
    } else {
        const int selected = SelectedLevel();
        // The level slider edits the selected box; with none selected it edits nothing.
        if (selected < 0) return;
        m_boxes[size_t(selected)].SetDecimalValue(value);
    }
    if (committed) Commit();
}

// Stores first, so that the profile already holds the edit when the apply is requested.
void CLODDlg::Commit() {
    StoreToProfile(CurrentProfile());
    QuickApply(ApplyFlags());
}

void CLODDlg::OnBoxPressed(bool, int index) {
    // Compared with "none" when no box is selected, so that box 0 can be chosen then too.
    if (index >= 0 && index != SelectedLevel()) SelectLevel(index);
}

// Leaves exactly one box selected and moves the slider to that box's value. An index out of range
// changes nothing, so the earlier selection stays.
void CLODDlg::SelectLevel(int index) {
    if (m_barForm || index < 0 || index >= kBoxes) return;
    for (int i = 0; i < kBoxes; ++i) m_boxes[size_t(i)].SetSelected(i == index);
    if (m_hasSlider) m_slider.SetPosition(m_boxes[size_t(index)].DecimalValue(), false);
}

// The device mark is separate from the selection: the user can edit one level while another stays
// marked.
void CLODDlg::MarkDeviceLevel(int index) {
    if (m_barForm || index < 0 || index >= kBoxes) return;
    for (int i = 0; i < kBoxes; ++i) m_boxes[size_t(i)].SetDeviceMark(i == index);
    m_deviceLevel = index;
}

void CLODDlg::ShowCount(int count) {
    m_count.SelectById(count);
    for (int i = 0; i < kBoxes; ++i) m_boxes[size_t(i)].setVisible(i < count);
}

// The selected box may just have been hidden by a smaller count. Box 0 is shown for every count in
// the list, so the selection moves there before the store.
void CLODDlg::OnCount(int id) {
    ShowCount(id);
    SelectLevel(0);
    Commit();
}

void CLODDlg::OnSwitch() {
    m_switch.SetCheck(!m_switch.GetCheck());
    Commit();
}

void CLODDlg::OnReset() {
    ProfileRecord* profile = CurrentProfile();
    CHidDev* device = MouseDevice();
    if (!profile || !device) return;
    {
        // The block ends the lock before Commit, since StoreToProfile takes the lock itself. The
        // mask has one bit per mode: mode index 2 gives 4.
        auto lock = LockProfile();
        device->ResetLiftOff(*profile, 1u << profile->Ms().ModeIndex());
    }
    RefreshFromProfile(profile);
    Commit();
}

// Loads the controls from the profile's current mode without storing. The bar form needs only
// lift-off value 0; the level form fills the count, all eight values, the marks and the switch.
void CLODDlg::RefreshFromProfile(ProfileRecord* profile) {
    if (!profile || !m_created) return;
    const size_t m = profile->Ms().ModeIndex();
    const ConstMouseMode mode = static_cast<const ProfileRecord*>(profile)->Ms().Mode(m);
    if (m_barForm) {
        if (m_hasSlider) m_barBinding.Load(m_slider, mode.LodValue(0));
        m_valueText = m_choices.size() >= 4 ? MmText(mode.LodValue(0)) : QString();
        update();
        return;
    }
    // A count outside the list (an imported or damaged profile) shows the nearest one; the
    // next store writes what is shown.
    ShowCount(std::clamp<int>(mode.LodCount(), 1, m_levelsOffered));
    for (int i = 0; i < kBoxes; ++i) m_boxes[size_t(i)].SetDecimalValue(mode.LodValue(size_t(i)));
    // A level outside 0 to 7 leaves mark and selection as they were.
    const int level = g_nCurLODLevel[m];
    if (level >= 0 && level <= 7) {
        MarkDeviceLevel(level);
        SelectLevel(level);
    }
    m_switch.SetCheck(mode.LodFlag() != 0);
    update();
}

// A page that is not on screen stores nothing; isVisible is also false when a parent widget is
// hidden.
void CLODDlg::StoreToProfile(ProfileRecord* profile) {
    if (!profile || !m_created || !isVisible()) return;
    auto lock = LockProfile();
    const MouseMode mode = profile->Ms().Mode(profile->Ms().ModeIndex());
    if (m_barForm) {
        if (m_hasSlider && m_barBinding.MayStore())
            mode.SetLodValue(0, uint8_t(m_slider.GetValue()));
        return;
    }
    // Without a valid choice in the list the count and mask in the profile stay untouched, while
    // values and switch are still written.
    const int count = int(m_count.SelectedId());
    if (count >= 1) {
        mode.SetLod(MouseMode::kLodCountAt, uint8_t(count));
        // A set bit stands for a level beyond the count: with count 5, bits 5, 6 and 7 are set and
        // the mask is 0xE0; with count 8 it is 0.
        uint8_t mask = 0;
        for (int i = count; i < kBoxes; ++i) mask |= uint8_t(1u << i);
        mode.SetLod(MouseMode::kLodMaskAt, mask);
    }
    // Hidden boxes are stored too, so their values are still there when the count is raised again.
    for (int i = 0; i < kBoxes; ++i)
        mode.SetLodValue(size_t(i), uint8_t(m_boxes[size_t(i)].DecimalValue()));
    mode.SetLod(MouseMode::kLodFlagAt, m_switch.GetCheck() ? 1 : 0);
}

void CLODDlg::paintEvent(QPaintEvent* event) {
    CPageDlg::paintEvent(event);
    QPainter p(this);
    p.setFont(PageFont());
    DrawLabel(p, Rc(36, 5, 186, 23), QString("LOD"));
    if (!m_barForm && m_count.isVisibleTo(this))
        DrawLabel(p,
                  Rc(kListRect.left() - 100, kListRect.top(), kListRect.left() - 15,
                     kListRect.bottom() + 1),
                  Tc("tc_adv_str10"), Qt::AlignRight);
    if (!m_hasSlider) return;
    const QRect r = m_slider.geometry();
    // QRect::right() and bottom() name the last pixel inside, so one is added to get the outer
    // edge.
    const int left = r.left(), top = r.top(), right = r.right() + 1, bottom = r.bottom() + 1;
    DrawLabel(p, Rc(left - 8, top - 45, left + 150, top - 25), Tc("tc_adv_str9"));
    p.setPen(ToQColor(0x2E2C2B));
    p.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle in each direction,
    // hence the adjustment.
    p.drawRect(Rc(left - 8, top - 20, right + 8, bottom + 24).adjusted(0, 0, -1, -1));
    const QRect minRect = Rc(left, bottom, left + 50, bottom + 16);
    const QRect maxRect = Rc(right - 50, bottom, right, bottom + 16);
    const int choices = int(m_choices.size());
    if (choices <= 3) {
        // The words replace the distances at the ends: both in one place would overlap.
        DrawLabel(p, minRect, Tc("tc_adv_str13"));
        DrawLabel(p, maxRect, Tc("tc_adv_str15"), Qt::AlignRight);
        if (choices == 3) {
            // Centres a 50-pixel label under the bar, two pixels to the right: edges 100 and 400
            // give x = 227.
            const int x = (right - left - 50) / 2 + left + 2;
            DrawLabel(p, Rc(x, bottom, x + 50, bottom + 16), Tc("tc_adv_str14"), Qt::AlignHCenter);
        }
        return;
    }
    // From four choices on, the level form shows the distances at both ends, and the bar form
    // shows the current distance beside the slider.
    if (!m_barForm) {
        DrawLabel(p, minRect, m_minText);
        DrawLabel(p, maxRect, m_maxText, Qt::AlignRight);
    } else if (!m_valueText.isEmpty()) {
        DrawLabel(p, m_rcValue, m_valueText);
    }
}
