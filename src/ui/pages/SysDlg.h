#pragma once
// CSysDlg: the settings panel of the mouse container. It edits, for the current mode of the
// current profile, the desktop's pointer settings that Apply writes (pointer speed, enhanced
// precision, wheel lines or one screen at a time, double-click time), the report rate, angle
// snapping and, when the product has no lift-off panel, the first lift-off distance; and the
// mouse's debounce time, which is global (not in the profile).
//
// Quick Apply flags: rate 0x02; pointer settings 0x08; debounce 0x40; angle snapping and the
// lift-off slider by command on protocol variant 4 (0x20), in the general block otherwise
// (0x02); Reset 0x6A.
//
// A pointer setting the desktop does not offer (PageServices::pointerSupport) keeps its control
// but disabled, its caption dimmed, with a tooltip that says why: Apply leaves it alone.
#include <array>
#include <memory>
#include <span>

#include "ui/controls/PngBtn.h"
#include "ui/controls/PngSlider.h"
#include "ui/controls/SliderBinding.h"
#include "ui/pages/PageDlg.h"

class CSysDlg : public CPageDlg {
    Q_OBJECT
public:
    // Notification identifiers of the sliders.
    enum SliderId {
        kRate = 128,
        kSpeed = 129,
        kDoubleClick = 130,
        kScroll = 131,
        kDebounce = 132,
        kLiftOff = 290
    };

    explicit CSysDlg(QWidget* parent = nullptr);
    // Builds the controls over the page's background (set before).
    void Create();

    void RefreshFromProfile(ProfileRecord* profile) override;
    void StoreToProfile(ProfileRecord* profile) override;
    void ReloadTexts() override;
    // The device reports rate k (1 to 4): the current mode's rate becomes its code.
    void ShowDeviceRate(int k);

    CPngSliderBar* Slider(SliderId id);
    CPngBtn& PrecisionBox() { return m_precision; }
    CPngBtn& OneScreenBox() { return m_oneScreen; }
    CPngBtn& AngleSnapBox() { return m_angleSnap; }
    CPngBtn& ResetButton() { return m_reset; }
    // The text shown beside a slider ("" when it has none).
    QString SliderText(SliderId id) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct SliderSlot {
        SliderId id = kSpeed;
        CPngSliderBar bar;
        SliderBinding binding;
        bool present = false;
    };
    SliderSlot* Slot(SliderId id);
    const SliderSlot* Slot(SliderId id) const;
    bool MakeSlider(SliderSlot& slot, const Point& at, int width, int minimum, int maximum,
                    std::span<const int32_t> values, const std::string& fill, int controlId,
                    int thumbLength);
    void MakeCheck(CPngBtn& box, const QRect& rect, const char* name);
    void OnChanging(int value, int id);
    void OnCommitted(int value, int id);
    void OnCheck(CPngBtn* box);
    void OnReset();
    void Store();
    void UpdateText(SliderId id, int32_t value);
    uint32_t LiftOffFlags() const;
    // Disables the pointer controls of settings the desktop does not offer.
    void ShowPointerSupport();

    QImage m_thumb;
    // In painting order: speed, scroll lines, double-click, rate, debounce, lift-off.
    std::array<SliderSlot, 6> m_sliders;
    std::array<QString, 6> m_texts;
    CPngBtn m_precision, m_oneScreen, m_angleSnap, m_reset;
    int m_lodChoices = 0;
    bool m_created = false;
};
