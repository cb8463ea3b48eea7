#pragma once
// CLedPadDlg_Std: the pad lighting page. The effect menu lists the pad's eleven effects that the
// PAD section's LedMask does not hide; the chosen effect decides which controls show (speed and
// brightness sliders, the left and right direction buttons, up to seven swatches). The colour
// panel gives the selected swatch its colour. Every edit stores into the pad settings record of
// the current profile, rebuilds the pad picture's animation and, with ApplyNow, asks the pad
// worker to write the pad.
#include <array>
#include <vector>

#include "core/Geometry.h"
#include "ui/colour/ClrPanelDlg.h"
#include "ui/colour/ColorBtnDlg.h"
#include "ui/controls/ComboBtn.h"
#include "ui/controls/PngBtn.h"
#include "ui/controls/PngSlider.h"
#include "ui/controls/SliderBinding.h"
#include "ui/pages/LedDlg.h"
#include "ui/pages/PadPreview.h"

class CPadMarkDlg;

class CLedPadDlg_Std : public CLedDlg {
    Q_OBJECT
public:
    static constexpr int kEffects = 11;
    static constexpr int kSwatches = 7;
    static constexpr int kSpeedId = 148;
    static constexpr int kBrightnessId = 149;
    static constexpr std::array<int32_t, 4> kBrightnessValues{0x20, 0x50, 0x70, 0x100};
    // What every swatch shows after an effect is chosen.
    static constexpr std::array<Colour, kSwatches> kStartColours{
        0x000000FF, 0x00FF0000, 0x0000FF00, 0x00FF0080, 0x0003C6FA, 0x006A03FA, 0x00FFFFFF};

    explicit CLedPadDlg_Std(QWidget* parent = nullptr);
    void Create() override;
    void ReloadEffectNames() override;
    void RefreshFromProfile(ProfileRecord* profile) override;
    void StoreToProfile(ProfileRecord* profile) override;

    // The picture that shows the animation (may stay null: no picture).
    void SetPicture(CPadMarkDlg* picture) { m_picture = picture; }
    // The animation of what the page shows; nothing without ShowEffect.
    std::optional<PadPreviewDesc> BuildPreview() const;

    const std::vector<int>& Effects() const { return m_effects; }
    int CurrentEffect() const { return m_effect; }
    int SelectedSwatch() const;
    std::vector<Colour> ShownColours() const;
    bool LeftDirection() const { return m_left.GetCheck(); }

    CComboBtn& EffectMenu() { return m_menu; }
    CPngSliderBar& SpeedSlider() { return m_speed; }
    CPngSliderBar& BrightnessSlider() { return m_brightness; }
    CColorBtnDlg& Swatch(int i) { return m_swatches[size_t(i)]; }
    CPngBtn& LeftButton() { return m_left; }
    CPngBtn& RightButton() { return m_right; }
    CPngBtn& ExtraBox() { return m_extra; }
    CPngBtn& ResetButton() { return m_reset; }
    CClrPanelDlg& ColourPanel() { return m_panel; }
    QString SliderText(int id) const { return id == kSpeedId ? m_speedText : m_brightText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool MakeSlider(CPngSliderBar& slider, const QRect& rect, int id, int count);
    void SelectEffect(int effect);
    void UpdateTexts();
    void UpdateAnimation();
    void Commit(uint32_t flags);
    void OnMenu(int effect);
    void OnSlider(int value, int id);
    void OnSwatch(bool wasNotSelected, int index);
    void SetPadColour(Colour colour);
    void OnDirection(bool left);
    void OnExtra();
    void OnReset();

    std::vector<int> m_effects;
    int m_effect = -1;
    bool m_created = false;
    bool m_hasPanel = false;
    QImage m_thumb;
    CComboBtn m_menu;
    CPngSliderBar m_speed, m_brightness;
    SliderBinding m_speedBinding, m_brightBinding;
    std::array<CColorBtnDlg, kSwatches> m_swatches;
    CPngBtn m_left, m_right, m_extra, m_reset;
    CClrPanelDlg m_panel;
    QString m_speedText, m_brightText;
    CPadMarkDlg* m_picture = nullptr;
};

// Brightness values as the pad page shows them: "%x%%" (0x50 -> "50%").
QString PadBrightnessText(int32_t value);
