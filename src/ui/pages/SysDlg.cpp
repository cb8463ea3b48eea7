/*
 * Builds a page of image sliders and check boxes from the positions and value tables in the global
 * configuration, and keeps them in step with the current mode of a profile. RefreshFromProfile
 * moves stored values into the controls; a drag only updates the text beside the bar, while a
 * commit or a click stores the controls and then asks for a quick apply. Sliders live in a fixed
 * array whose order the texts and painted captions share. Create has to run first, because
 * refreshing and storing do nothing until it has finished.
 */
#include "ui/pages/SysDlg.h"

#include <QPainter>

#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "device/HidDev.h"
#include "device/mouse/GeneralData.h"
#include "profile/ProfileRecord.h"
#include "text/Catalogue.h"
#include "ui/skin/SkinImage.h"

namespace {

// One entry per slider position from 1 to 11, so position 6 stands for 10. The first step is 1,
// all later ones are 2.
constexpr std::array<int32_t, 11> kSpeeds{1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
// Falls by 70 per position, from 900 at position 1 to 200 at position 11, so moving right shortens
// the double-click time.
constexpr std::array<int32_t, 11> kDoubleClicks{900, 830, 760, 690, 620, 550,
                                                480, 410, 340, 270, 200};
constexpr int kSliderWidth = 288;
constexpr int kSliderHeight = 13;
// Indices for SysValue and SetSysValue in the profile's mode. Their order differs from the slider
// order of IndexOf, so the two must not be interchanged.
constexpr size_t kSysLines = 0, kSysDoubleClick = 1, kSysSpeed = 2, kSysPrecision = 3;
// Captions of controls the desktop cannot apply.
constexpr qreal kUnofferedOpacity = 0.45;

// Gives the index into both m_sliders and m_texts. It must agree with the id list in the
// constructor and the labels array in paintEvent. An id without a case falls through to 0 and
// would act on the speed slot, so a new slider needs its own case here.
size_t IndexOf(CSysDlg::SliderId id) {
    switch (id) {
        case CSysDlg::kSpeed:
            return 0;
        case CSysDlg::kScroll:
            return 1;
        case CSysDlg::kDoubleClick:
            return 2;
        case CSysDlg::kRate:
            return 3;
        case CSysDlg::kDebounce:
            return 4;
        case CSysDlg::kLiftOff:
            return 5;
    }
    return 0;
}

// The sensor's non-zero rates, in order.
std::vector<int32_t> SensorRates() {
    std::vector<int32_t> rates;
    // With no current sensor the list stays empty, and Create then makes no rate slider.
    if (const SensorCfg* sensor = CurrentSensorCfg())
        for (int32_t r : sensor->aRate)
            if (r != 0) rates.push_back(r);
    return rates;
}

// Zeros are skipped rather than ending the list, unlike in LiftOffChoices: bytes 4, 0, 8 give 4
// and 8 here, but only 4 there.
std::vector<int32_t> DebounceValues() {
    std::vector<int32_t> values;
    for (uint8_t v : gVar.ms.aDebounceVal)
        if (v != 0) values.push_back(v);
    return values;
}

// The lift-off choices: the leading non-zero LODSet bytes.
std::vector<int32_t> LiftOffChoices() {
    std::vector<int32_t> values;
    for (uint8_t v : gVar.ms.aLODSet) {
        if (v == 0) break;
        values.push_back(v);
    }
    return values;
}

// The point (0, 0) marks a control the configuration does not place. A point with just one zero
// coordinate still counts as placed.
bool IsPlaced(const Point& p) {
    return !(p.x == 0 && p.y == 0);
}

}  // namespace

CSysDlg::CSysDlg(QWidget* parent) : CPageDlg(parent) {
    setObjectName("settingsPage");
    setProperty("uiPage", "settings");
    const SliderId ids[] = {kSpeed, kScroll, kDoubleClick, kRate, kDebounce, kLiftOff};
    for (size_t i = 0; i < m_sliders.size(); ++i) m_sliders[i].id = ids[i];
}

CSysDlg::SliderSlot* CSysDlg::Slot(SliderId id) {
    return &m_sliders[IndexOf(id)];
}

const CSysDlg::SliderSlot* CSysDlg::Slot(SliderId id) const {
    return &m_sliders[IndexOf(id)];
}

CPngSliderBar* CSysDlg::Slider(SliderId id) {
    SliderSlot* slot = Slot(id);
    // Null until MakeSlider has succeeded for this id, so callers must check the result.
    return slot->present ? &slot->bar : nullptr;
}

QString CSysDlg::SliderText(SliderId id) const {
    return m_texts[IndexOf(id)];
}

bool CSysDlg::MakeSlider(SliderSlot& slot, const Point& at, int width, int minimum, int maximum,
                         std::span<const int32_t> values, const std::string& fill, int controlId,
                         int thumbLength) {
    const int count = maximum - minimum + 1;
    // A slider needs at least two positions, so a sensor with one rate (0 to 0, count 1) gets
    // none. The table must hold at least count entries, because SetValueTable receives only a bare
    // pointer and that count.
    if (count < 2 || int(values.size()) < count) return false;
    const QRect rect(at.x, at.y, width, kSliderHeight);
    const QImage background = PageBackground();
    if (!slot.bar.CreateSliderFromSkin(background, rect, m_thumb, "bar.png", fill, std::nullopt,
                                       this, minimum, maximum, controlId, slot.id, rect))
        return false;
    std::array<int32_t, kSliderTableSize> scale{};
    average_scale_on_bar(width, thumbLength, count, scale.data());
    slot.bar.SetScalePos(count, scale.data());
    slot.bar.SetValueTable(count, values.data());
    slot.bar.setObjectName(QString("sysSlider%1").arg(slot.id));
    slot.bar.Thumb().setObjectName(QString("sysThumb%1").arg(slot.id));
    // Connected after the scale and value tables are in place, so nothing the bar emits during
    // set-up reaches the handlers.
    connect(&slot.bar, &CPngSliderBar::valueChanging, this, &CSysDlg::OnChanging);
    connect(&slot.bar, &CPngSliderBar::valueCommitted, this, &CSysDlg::OnCommitted);
    // Set only at the very end: a slot whose creation failed stays absent, and loading, storing
    // and painting skip it.
    slot.present = true;
    return true;
}

void CSysDlg::MakeCheck(CPngBtn& box, const QRect& rect, const char* name) {
    box.setObjectName(name);
    const QImage background = PageBackground();
    if (!box.CreatePngBtn(this, "check_nr.png", "check_ov.png", "check_dn.png", rect.x(), rect.y(),
                          background, CPngBtn::kCheck, gVar.nBtnTips != 0, ""))
        return;
    box.setGeometry(rect);
    // The lambda keeps a reference to the box, which is valid because the boxes passed in are
    // members of this page.
    connect(&box, &CPngBtn::clicked, this, [this, &box] { OnCheck(&box); });
}

void CSysDlg::Create() {
    m_thumb = LoadSkinImage("slider.png");
    const MouseDesc& ms = gVar.ms;

    // Positions start at 1 for speed, scroll lines and double-click (their tables begin there).
    std::array<int32_t, 10> lines{};
    for (size_t i = 0; i < lines.size(); ++i) lines[i] = int32_t(i + 1);
    // The precision box is made only when the speed slider was, since it hangs below that bar.
    // QRect::bottom() is the last row inside, hence the extra 1: a bar covering rows 100 to 112
    // puts the box at 123, leaving 10 free rows.
    if (IsPlaced(ms.ptSensitivity) && MakeSlider(*Slot(kSpeed), ms.ptSensitivity, kSliderWidth, 1,
                                                 11, kSpeeds, "bar_ov.png", 104, 18)) {
        const QRect r = Slot(kSpeed)->bar.geometry();
        MakeCheck(m_precision, QRect(r.left(), r.bottom() + 1 + 10, 18, 18), "sysPrecision");
    }
    if (IsPlaced(ms.ptScrollLine) && MakeSlider(*Slot(kScroll), ms.ptScrollLine, kSliderWidth, 1,
                                                10, lines, "bar_ov.png", 104, 18)) {
        const QRect r = Slot(kScroll)->bar.geometry();
        MakeCheck(m_oneScreen, QRect(r.left(), r.bottom() + 1 + 10, 18, 18), "sysOneScreen");
    }
    if (IsPlaced(ms.ptDBClickSpeed))
        MakeSlider(*Slot(kDoubleClick), ms.ptDBClickSpeed, kSliderWidth, 1, 11, kDoubleClicks,
                   "bar_ov.png", 104, 18);
    const std::vector<int32_t> rates = SensorRates();
    // Positions start at 0 here: three rates give the range 0 to 2.
    if (IsPlaced(ms.ptUsbRate) && !rates.empty())
        MakeSlider(*Slot(kRate), ms.ptUsbRate, kSliderWidth, 0, int(rates.size()) - 1, rates,
                   "bar_ov.png", 104, 18);
    const std::vector<int32_t> debounce = DebounceValues();
    if (ms.nShowDebounce != 0 && !debounce.empty())
        MakeSlider(*Slot(kDebounce), ms.ptDebounce, kSliderWidth, 1, int(debounce.size()), debounce,
                   "bar_ov.png", 132, 18);
    if (ms.nFixLine1 != 0)
        MakeCheck(m_angleSnap, QRect(ms.nFixLine2, ms.nFixLine3, 18, 18), "sysAngleSnap");
    // The lift-off distance is edited here only when the product has no lift-off panel, and
    // only where it does not cover another slider.
    const std::vector<int32_t> choices = LiftOffChoices();
    m_lodChoices = int(choices.size());
    if (ms.nShowLOD == 0 && m_lodChoices >= 2) {
        // Gives 200 pixels for two or three choices and 288 for more.
        const int width = (m_lodChoices <= 3 ? 350 : 438) - 150;
        const QRect want(150, 131, width, kSliderHeight);
        bool free = true;
        // Needs the other sliders to exist already, so this block must stay after them. Each bar
        // is widened by 2 rows above and below before the test: a bar on rows 117 to 129 reaches
        // row 131 and blocks the slider if they also overlap horizontally, while one a row higher
        // does not.
        for (const SliderSlot& s : m_sliders)
            if (s.present && s.bar.geometry().adjusted(0, -2, 0, 2).intersects(want)) free = false;
        if (free)
            MakeSlider(*Slot(kLiftOff), {150, 131}, width, 0, m_lodChoices - 1, choices,
                       "bar-ov.png", 104, 10);
    }
    m_reset.setObjectName("sysReset");
    if (m_reset.CreatePngBtn(this, "reset_nr.png", "reset_ov.png", "reset_ov.png", 996, 6,
                             PageBackground(), CPngBtn::kPush, gVar.nBtnTips != 0, ""))
        connect(&m_reset, &CPngBtn::clicked, this, &CSysDlg::OnReset);
    DescribeButton(m_reset, "tc_ms13");
    // Has to follow the creation of the controls, as it passes over those that do not exist.
    ShowPointerSupport();
    // Opens RefreshFromProfile and StoreToProfile, which return early before this point.
    m_created = true;
}

void CSysDlg::ShowPointerSupport() {
    const PageServices* services = Services();
    // Without this information the controls keep their present enabled state and tooltips.
    if (!services || !services->pointerSupport) return;
    const PointerSupport support = *services->pointerSupport;
    const QString why = QString::fromStdString(Tc("tc_sys_nosys"));
    auto offer = [&](QWidget& control, PointerFeature feature) {
        const bool offered = support.Has(feature);
        // paintEvent reads this enabled state to decide whether to dim the caption, so no separate
        // flag is kept.
        control.setEnabled(offered);
        control.setToolTip(offered ? QString() : why);
    };
    if (Slot(kSpeed)->present) offer(Slot(kSpeed)->bar, PointerFeature::Speed);
    if (Slot(kScroll)->present) offer(Slot(kScroll)->bar, PointerFeature::WheelLines);
    if (Slot(kDoubleClick)->present)
        offer(Slot(kDoubleClick)->bar, PointerFeature::DoubleClickTime);
    if (m_precision.IsCreated()) offer(m_precision, PointerFeature::Precision);
    if (m_oneScreen.IsCreated()) offer(m_oneScreen, PointerFeature::WheelOneScreen);
}

void CSysDlg::ReloadTexts() {
    // Run again because the tooltip holds a copy of the catalogue text; the painted captions are
    // looked up at each paint and need only the update below.
    ShowPointerSupport();
    RedescribeButtons();
    update();
}

void CSysDlg::UpdateText(SliderId id, int32_t value) {
    QString text;
    switch (id) {
        case kRate:
            // Rate codes carry their decimal digits in hexadecimal, so %x is what makes them
            // readable: 0x500 prints as 500, where %d would print 1280.
            text = QString::asprintf("%x ", unsigned(value)) + QString::fromStdString(Tc("tc_hz"));
            break;
        case kSpeed:
        case kDoubleClick:
        case kScroll:
            text = QString::number(value);
            break;
        case kDebounce:
            // The stored debounce value counts units of 2 ms: 4 is shown as "8 ms".
            text = QString::asprintf("%d ms", value * 2);
            break;
        case kLiftOff:
            // The lift-off slider has no text beside it; paintEvent draws captions below it
            // instead.
            return;
    }
    m_texts[IndexOf(id)] = text;
    if (const SliderSlot* slot = Slot(id); slot->present) {
        const QRect r = slot->bar.geometry();
        // The same rectangle in which paintEvent draws the text, 10 to 70 pixels right of the bar.
        // Change both together, or stale digits may remain.
        update(Rc(r.right() + 1 + 10, r.top(), r.right() + 1 + 70, r.bottom() + 1));
    }
}

void CSysDlg::OnChanging(int value, int id) {
    // Only the text follows a drag; storing and applying wait for the commit.
    UpdateText(SliderId(id), value);
}

uint32_t CSysDlg::LiftOffFlags() const {
    // Lift-off travels by its own command only on protocol variant 4; elsewhere in the
    // general block.
    return ProtocolVariant(gVar.nMsFw) == 4 ? 0x20 : 0x02;
}

void CSysDlg::OnCommitted(int value, int id) {
    const SliderId slider = SliderId(id);
    // Must come before Store, which asks the binding's MayStore before writing this slider's
    // value.
    if (SliderSlot* slot = Slot(slider); slot->present) slot->binding.UserMoved();
    UpdateText(slider, value);
    Store();
    switch (slider) {
        case kRate:
            QuickApply(0x02);
            break;
        case kDebounce:
            QuickApply(0x40);
            break;
        case kLiftOff:
            QuickApply(LiftOffFlags());
            break;
        default:
            QuickApply(0x08);
            break;
    }
}

void CSysDlg::OnCheck(CPngBtn* box) {
    // The box is toggled here, and before Store, which reads the new state through GetCheck.
    box->SetCheck(!box->GetCheck());
    Store();
    QuickApply(box == &m_angleSnap ? LiftOffFlags() : 0x08);
}

void CSysDlg::OnReset() {
    ProfileRecord* profile = CurrentProfile();
    CHidDev* device = MouseDevice();
    if (!profile || !device) return;
    {
        auto lock = LockProfile();
        // The mask selects the current mode alone: mode index 2 gives 4. The lock ends with this
        // block, and Store takes it again further down.
        device->ResetMsParam(*profile, 1u << profile->Ms().ModeIndex());
    }
    // The controls must take over the reset values first; otherwise Store would write their old
    // values back over them.
    RefreshFromProfile(profile);
    Store();
    // Combines the flags used by the single controls: 0x40 + 0x20 + 0x08 + 0x02.
    QuickApply(0x6A);
}

void CSysDlg::Store() {
    StoreToProfile(CurrentProfile());
}

void CSysDlg::RefreshFromProfile(ProfileRecord* profile) {
    if (!profile || !m_created) return;
    const ConstMouseMode mode =
        static_cast<const ProfileRecord*>(profile)->Ms().Mode(profile->Ms().ModeIndex());
    // A line count of -1 stands for one screen at a time.
    const int32_t lines = mode.SysValue(kSysLines);
    m_precision.SetCheck(mode.SysValue(kSysPrecision) != 0);
    m_oneScreen.SetCheck(lines == -1);
    auto load = [this](SliderId id, int32_t value) {
        SliderSlot* slot = Slot(id);
        if (!slot->present) return;
        slot->binding.Load(slot->bar, value);
        // The text is taken from the bar after loading, not from the stored value, so it agrees
        // with what the slider reports.
        UpdateText(id, slot->bar.GetValue());
    };
    load(kSpeed, mode.SysValue(kSysSpeed));
    // With one screen at a time the slider shows the default; unchecking the box stores it.
    load(kScroll, lines == -1 ? 3 : lines);
    load(kDoubleClick, mode.SysValue(kSysDoubleClick));
    load(kRate, mode.ReportRate());
    load(kDebounce, gVar.nDebounce);
    load(kLiftOff, mode.LodValue(0));
    m_angleSnap.SetCheck(mode.AngleSnap() != 0);
    update();
}

void CSysDlg::StoreToProfile(ProfileRecord* profile) {
    if (!profile || !m_created) return;
    auto lock = LockProfile();
    const MouseMode mode = profile->Ms().Mode(profile->Ms().ModeIndex());
    // A control that was not created leaves the profile's value untouched; the same holds for the
    // sliders below.
    if (m_angleSnap.IsCreated()) mode.SetAngleSnap(m_angleSnap.GetCheck() ? 1 : 0);
    if (m_precision.IsCreated()) mode.SetSysValue(kSysPrecision, m_precision.GetCheck() ? 1 : 0);
    auto store = [this](SliderId id, auto&& write) {
        SliderSlot* slot = Slot(id);
        // Besides being present, a slider needs its binding's consent, so storing one control does
        // not necessarily write the value of every other.
        if (slot->present && slot->binding.MayStore()) write(slot->bar.GetValue());
    };
    store(kSpeed, [&](int32_t v) { mode.SetSysValue(kSysSpeed, v); });
    store(kDoubleClick, [&](int32_t v) { mode.SetSysValue(kSysDoubleClick, v); });
    // The box takes precedence over the slider: with the slider at 5, a checked box stores -1, and
    // an unchecked one stores 5 if the binding permits.
    if (m_oneScreen.IsCreated() && m_oneScreen.GetCheck())
        mode.SetSysValue(kSysLines, -1);
    else
        store(kScroll, [&](int32_t v) { mode.SetSysValue(kSysLines, v); });
    store(kRate, [&](int32_t v) { mode.SetReportRate(v); });
    store(kDebounce, [&](int32_t v) { gVar.nDebounce = v; });
    // The narrowing loses nothing for table values, which came from bytes in LiftOffChoices.
    store(kLiftOff, [&](int32_t v) { mode.SetLodValue(0, uint8_t(v)); });
}

void CSysDlg::ShowDeviceRate(int k) {
    static constexpr int32_t kCodes[] = {0x125, 0x250, 0x500, 0x1000};
    // Other numbers are ignored, which also keeps the index in range. For example, k = 3 picks
    // 0x500, shown as 500.
    if (k < 1 || k > 4) return;
    const int32_t code = kCodes[k - 1];
    SliderSlot* slot = Slot(kRate);
    if (!slot->present) return;
    slot->binding.Load(slot->bar, code);
    UpdateText(kRate, code);
}

void CSysDlg::paintEvent(QPaintEvent* event) {
    CPageDlg::paintEvent(event);
    QPainter p(this);
    p.setFont(PageFont());
    DrawLabel(p, Rc(36, 5, 186, 23), Tc("tc_ms4"));
    // In slot order, as it is indexed with the slot's i. The last entry is empty because the
    // lift-off branch draws its own caption and continues before the lookup.
    const char* labels[] = {"tc_sys_str1", "tc_sys_str3", "tc_sys_str5", "tc_ms5", "tc_ms8", ""};
    for (size_t i = 0; i < m_sliders.size(); ++i) {
        const SliderSlot& slot = m_sliders[i];
        if (!slot.present || !slot.bar.isVisibleTo(this)) continue;
        const QRect r = slot.bar.geometry();
        // QRect's right() and bottom() lie inside the rectangle; adding 1 gives the outer edges
        // that the offsets below count from.
        const int left = r.left(), top = r.top(), right = r.right() + 1, bottom = r.bottom() + 1;
        if (slot.id == kLiftOff) {
            DrawLabel(p, Rc(left - 140, top - 2, left - 15, bottom), QString("LOD"),
                      Qt::AlignRight);
            if (m_lodChoices <= 3) {
                DrawLabel(p, Rc(left, bottom, left + 50, bottom + 16), Tc("tc_adv_str13"));
                DrawLabel(p, Rc(right - 50, bottom, right, bottom + 16), Tc("tc_adv_str15"),
                          Qt::AlignRight);
                if (m_lodChoices == 3) {
                    // Centres a 50-pixel box under the bar, shifted 2 to the right: a bar from 150
                    // to 350 gives x = 227.
                    const int x = (right - left - 50) / 2 + left + 2;
                    DrawLabel(p, Rc(x, bottom, x + 50, bottom + 16), Tc("tc_adv_str14"),
                              Qt::AlignHCenter);
                }
            }
            continue;
        }
        // Captions of a control the desktop cannot apply are dimmed with it.
        auto dimUnless = [&p](const QWidget& control) {
            p.setOpacity(control.isEnabled() ? 1.0 : kUnofferedOpacity);
        };
        dimUnless(slot.bar);
        DrawLabel(p, Rc(left - 140, top - 2, left - 15, bottom), Tc(labels[i]), Qt::AlignRight);
        DrawLabel(p, Rc(right + 10, top, right + 70, bottom), m_texts[i]);
        if (slot.id == kSpeed && m_precision.IsCreated()) {
            const QRect b = m_precision.geometry();
            // Dimmed by its own state, as the desktop may offer the speed but not the precision
            // setting, or the reverse.
            dimUnless(m_precision);
            DrawLabel(p, Rc(b.right() + 1 + 6, b.top() + 2, b.right() + 1 + 200, b.bottom() + 1),
                      Tc("tc_sys_str2"));
        }
        if (slot.id == kScroll && m_oneScreen.IsCreated()) {
            const QRect b = m_oneScreen.geometry();
            dimUnless(m_oneScreen);
            DrawLabel(p, Rc(b.right() + 1 + 6, b.top() + 2, b.right() + 1 + 200, b.bottom() + 1),
                      Tc("tc_sys_str4"));
        }
        if (slot.id == kDoubleClick) {
            DrawLabel(p, Rc(left, bottom + 4, left + 80, bottom + 20), Tc("tc_adv_str2"));
            DrawLabel(p, Rc(right - 80, bottom + 4, right, bottom + 20), Tc("tc_adv_str3"),
                      Qt::AlignRight);
        }
        // Opacity stays set on the painter, so it is restored here for the debounce note and for
        // the angle snapping caption after the loop.
        p.setOpacity(1.0);
        if (slot.id == kDebounce) {
            const QString note = QString::fromStdString(Tc("tc_debounce"));
            if (!note.isEmpty()) {
                p.setPen(ToQColor(gVar.clrTxt));
                p.drawText(Rc(left, bottom + 10, right + 45, bottom + 44),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, note);
            }
        }
    }
    // Drawn outside the loop because this box belongs to no slider; its caption stands to its
    // left.
    if (m_angleSnap.IsCreated()) {
        const QRect b = m_angleSnap.geometry();
        DrawLabel(p, Rc(b.left() - 100, b.top() + 2, b.left() - 8, b.bottom() + 1),
                  Tc("tc_fixline"), Qt::AlignRight);
    }
}
